#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

// A server program a test starts on 127.0.0.1: FTP, HTTP or SSH. Its standard input is a pipe
// that closes with this object (and with the test process in any case), so a server that reads
// it ends by itself; Stop() also ends one that does not.
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts `argv` (argv[0] is the program's full path) and waits at most `waitMs` for the port
    // it prints: what the first group of `portPattern` catches in its standard output (by
    // default a first line that holds only the port). False when none came.
    bool StartPrintingPort(const std::vector<std::string>& argv, int waitMs,
                           const std::string& portPattern = "^([0-9]+)\n");
    // Starts `argv` and waits at most `waitMs` until it accepts connections on `port`. False when
    // it ended or never listened.
    bool StartListeningOn(const std::vector<std::string>& argv, int port, int waitMs);
    // Asks the server to end (its input closes, then `endSignal`) and kills it after 5 s. Its exit
    // status, or -1 when it did not exit by itself.
    int Stop(int endSignal = SIGTERM);

    int Port() const { return port_; }
    // What it printed until its port.
    const std::string& Output() const { return output_; }

private:
    // Starts the program with pipes for its standard input and, when `out` is given, output.
    bool Launch(const std::vector<std::string>& argv, int* out);

    pid_t pid_ = -1;
    int input_ = -1;
    int outputPipe_ = -1;  // kept open while it runs: a server writing to a closed pipe would die
    int port_ = 0;
    std::string output_;
};

// A port on 127.0.0.1 that nothing listens on at the moment of the call.
int UnusedPort();
// A socket bound to 127.0.0.1 at a free port (set in `port`), not yet listening; -1 on failure.
int BindLoopback(int& port);
// True when something on 127.0.0.1 accepts a connection on `port`.
bool Listening(int port);
