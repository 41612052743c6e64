/*
 * Runs a test server as a child process and waits until it can be used. Launch forks and execs the
 * program with a pipe on its standard input and, if asked, one on its standard output.
 * StartPrintingPort then reads that output until a pattern yields the port, while StartListeningOn
 * polls a loopback connection to a known port. Stop closes the input pipe, signals the child, and
 * waits about five seconds before killing it. The pid, pipes, collected output and port are shared
 * across these calls, so Stop must follow either start.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <thread>

bool ServerProcess::Launch(const std::vector<std::string>& argv, int* out) {
    int in[2], output[2] = {-1, -1};
    // Both pipes are close-on-exec; dup2 clears that flag on the copies at 0 and 1, so the child
    // keeps only its stdin and stdout ends.
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (out && pipe2(output, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    // execv needs mutable char pointers, so the strings are copied and pointed into; the copies
    // outlive the exec.
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        if (out) dup2(output[1], 1);
        // execv does not search PATH, so argv[0] must be a full path such as "/usr/sbin/lighttpd".
        execv(pointers[0], pointers.data());
        // If exec fails the child leaves with status 127 through _exit, running none of the
        // parent's exit handlers.
        _exit(127);
    }
    close(in[0]);
    // The parent keeps the write end of the child's stdin; closing it in Stop gives the child end
    // of input.
    input_ = in[1];
    if (out) {
        close(output[1]);
        *out = output[0];
    }
    return pid_ > 0;
}

bool ServerProcess::StartPrintingPort(const std::vector<std::string>& argv, int waitMs,
                                      const std::string& portPattern) {
    if (!Launch(argv, &outputPipe_)) return false;
    const std::regex pattern(portPattern);
    std::smatch match;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    pollfd ready{outputPipe_, POLLIN, 0};
    // The pattern is searched over all output gathered so far, so a port split across two reads is
    // still found.
    while (!std::regex_search(output_, match, pattern)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Stops on the deadline, a poll timeout or a poll error; each poll waits only for the time
        // still left.
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[512];
        ssize_t n = read(outputPipe_, buffer, sizeof buffer);
        if (n <= 0) break;
        output_.append(buffer, static_cast<size_t>(n));
    }
    // The port is the first capture group; atoi gives 0 for text that is not a number, which
    // counts as failure. With a pattern "port (\d+)" and output "on port 2121", the port is 2121.
    port_ = std::regex_search(output_, match, pattern) ? std::atoi(match.str(1).c_str()) : 0;
    if (port_ < 0) port_ = 0;
    return port_ > 0;
}

bool ServerProcess::StartListeningOn(const std::vector<std::string>& argv, int port, int waitMs) {
    if (!Launch(argv, nullptr)) return false;
    // Checks every 100 ms, so a wait of 20000 ms allows up to 200 tries.
    for (int waited = 0; waited < waitMs && !Listening(port); waited += 100) {
        // A child that has already exited will never listen; its pid is cleared so Stop does not
        // signal a reaped process.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    port_ = Listening(port) ? port : 0;
    return port_ > 0;
}

int ServerProcess::Stop(int endSignal) {
    if (input_ >= 0) close(input_);
    input_ = -1;
    int exitStatus = -1;
    if (pid_ > 0) {
        kill(pid_, endSignal);
        int status = 0;
        bool ended = false;
        // Up to 50 checks 100 ms apart, about five seconds, before the child is killed.
        for (int i = 0; i < 50 && !ended; ++i) {
            ended = waitpid(pid_, &status, WNOHANG) == pid_;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Only a normal exit gives a status; a child ended by a signal, or killed here, returns
        // -1.
        if (ended && WIFEXITED(status)) exitStatus = WEXITSTATUS(status);
        if (!ended) {
            kill(pid_, SIGKILL);
            // The blocking wait reaps the killed child so it is not left as a zombie.
            waitpid(pid_, nullptr, 0);
        }
    }
    if (outputPipe_ >= 0) close(outputPipe_);
    outputPipe_ = -1;
    pid_ = -1;
    port_ = 0;
    return exitStatus;
}

// Binding to port 0 lets the kernel choose a free loopback port, and getsockname reads back which
// one it chose.
int BindLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

int UnusedPort() {
    int port = 0;
    int fd = BindLoopback(port);
    // The socket is closed before returning, so the port is free again for the server to bind.
    if (fd >= 0) close(fd);
    return port;
}

bool Listening(int port) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return ok;
}
