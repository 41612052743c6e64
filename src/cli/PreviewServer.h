#pragma once

#include <atomic>
#include <cstdint>
#include <shared_mutex>
#include <string>

struct MHD_Daemon;

// Serves a generated store on 127.0.0.1 for `marlix serve`. Pages get a small script that
// reloads them once the store has been generated again; the files on disk stay as generated.
// Anything outside the output folder is answered with 404. A request never waits for a
// generation: while one runs, the store is answered with 503. Only requests naming the server as
// 127.0.0.1:PORT or localhost:PORT in their Host header are answered (a web page whose name was
// made to resolve to 127.0.0.1 gets 403), and idle or too many connections are closed.
class PreviewServer {
public:
    explicit PreviewServer(std::string outputFolder);
    ~PreviewServer();
    PreviewServer(const PreviewServer&) = delete;
    PreviewServer& operator=(const PreviewServer&) = delete;

    // Listens on 127.0.0.1:port (0: a free port); false with the reason in `error`.
    bool Start(uint16_t port, std::string* error);
    uint16_t Port() const;

    // Held while the store is generated again, so that no page is served half-written.
    std::shared_mutex& OutputLock() { return outputLock_; }
    // Seconds a connection may stay idle, and connections one client may hold at once.
    static constexpr unsigned kIdleSeconds = 10;
    static constexpr unsigned kConnectionsPerClient = 32;
    // Makes open pages reload.
    void StoreChanged() { ++version_; }

    // The file below `outputFolder` that a decoded request path names ("index.html" for a
    // folder); empty when it does not exist or would lie outside the folder.
    static std::string ResolvePath(const std::string& outputFolder, const std::string& urlPath);
    // The page with the reload script before its closing body tag (at its end when it has
    // none). The script asks kVersionPath for the store's version and reloads on a change.
    static std::string WithReloadScript(const std::string& page, uint64_t version);
    static constexpr const char* kVersionPath = "/.marlix-preview-version";

    struct Reply {
        unsigned status = 404;
        std::string contentType = "text/plain";
        std::string body = "Not Found";
    };
    // The answer to a GET or HEAD of a decoded request path.
    Reply Answer(const std::string& urlPath);
    // True for a Host header that names this server ("127.0.0.1:PORT" or "localhost:PORT").
    bool HostAllowed(const char* host) const;

private:
    std::string outputFolder_;
    MHD_Daemon* daemon_ = nullptr;
    std::shared_mutex outputLock_;
    std::atomic<uint64_t> version_{1};
};
