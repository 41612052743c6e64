// marlix serve CATALOG [--port N]: the template author's loop. Generates the store, serves it on
// 127.0.0.1, and generates it again whenever the catalog's info, its data/ or the template
// package changes; open pages then reload themselves. Ctrl+C stops.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "CliCommand.h"
#include "FolderWatcher.h"
#include "PreviewServer.h"
#include "TerminalGeneration.h"
#include "catalog/ActivityFlags.h"
#include "catalog/MXCatalog.h"
#include "generator/TemplateLibrary.h"

namespace {

int RunServe(const CliContext& context, const std::vector<std::string>& args);

const CliCommand kServe{
    "serve",
    "serve CATALOG [--port N]",
    "generate the store and serve it on 127.0.0.1, generating again after each change",
    RunServe,
    "--port=",
    "--port N listens on port N (default 8080; 0 takes a free one). The catalog's info,\n"
    "its data/ folder and the template package are watched; after a change the store is\n"
    "generated again and open pages reload. Only 127.0.0.1 is served. Ctrl+C stops.\n"};
const CliCommandRegistration registration(kServe);

constexpr uint16_t kDefaultPort = 8080;
// Changes closer together than this are one change (an editor writes a file in several steps).
constexpr int kSettleMs = 200;

ActivityFlags flags;
int stopPipe[2] = {-1, -1};

extern "C" void StopServing(int) {
    flags.Running.store(false);  // cancels a run in progress
    const char stop = 's';
    [[maybe_unused]] ssize_t written = ::write(stopPipe[1], &stop, 1);
}

std::vector<FolderWatcher::Watch> WatchesFor(const CliContext& context, const MXCatalog& catalog) {
    std::vector<FolderWatcher::Watch> watches = {{catalog.CatalogFolder, {"info"}},
                                                 {catalog.CatalogFolder + "/data", {}}};
    if (!catalog.Template.empty())
        watches.push_back({templateFolder(context.home, catalog.Template), {}});
    return watches;
}

// Waits until nothing has changed for a moment, or until Ctrl+C; false on Ctrl+C.
bool Settle(FolderWatcher& watcher) {
    pollfd waits[2] = {{watcher.Descriptor(), POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
    while (::poll(waits, 2, kSettleMs) > 0) {
        if (waits[1].revents) return false;
        watcher.ReadChanges();
    }
    return true;
}

// One generation at a time, on its own thread, so that the watch goes on meanwhile: a change
// cancels the run in progress (a script may never end) before the next one starts.
class BackgroundGeneration {
public:
    BackgroundGeneration(const CliContext& context, PreviewServer& server)
        : context_(context), server_(server) {}
    ~BackgroundGeneration() { Cancel(); }

    void Start(const MXCatalog& catalog) {
        Cancel();
        catalog_ = catalog;
        ended_.store(false);
        worker_ = std::thread([this] {
            {
                std::unique_lock hold(server_.OutputLock());
                GenerateOnTerminal(context_, catalog_, flags);
                server_.StoreChanged();
            }
            ended_.store(true);
        });
    }
    // Stops the run in progress and waits for its thread. The flag is cleared until the thread
    // ends: a run that was only about to start sets it once more.
    void Cancel() {
        if (!worker_.joinable()) return;
        while (!ended_.load()) {
            flags.Running.store(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        worker_.join();
    }

private:
    const CliContext& context_;
    PreviewServer& server_;
    MXCatalog catalog_;
    std::thread worker_;
    std::atomic<bool> ended_{true};
};

int RunServe(const CliContext& context, const std::vector<std::string>& args) {
    CliArguments arguments;
    SplitArguments(kServe, args, arguments, nullptr);  // checked before the command runs
    if (arguments.words.size() != 1) return UsageError(kServe, "serve takes one catalog folder");
    uint16_t port = kDefaultPort;
    if (arguments.has("--port")) {
        const std::string text = arguments.value("--port");
        const char* end = text.data() + text.size();
        if (auto [at, ec] = std::from_chars(text.data(), end, port); ec != std::errc() || at != end)
            return UsageError(kServe, "--port takes a number from 0 to 65535");
    }
    const std::string folder = arguments.words[0];
    MXCatalog catalog;
    if (!LoadCatalogFolder(context, folder, catalog)) return kCatalogLoadFailed;

    if (::pipe2(stopPipe, O_CLOEXEC) != 0) return 1;
    struct sigaction action {};
    action.sa_handler = StopServing;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    PreviewServer server(catalog.CatalogFolder + "/output");
    std::string error;
    if (!server.Start(port, &error)) {
        std::fprintf(stderr, "marlix: %s\n", error.c_str());
        return 1;
    }
    FolderWatcher watcher;
    watcher.WatchOnly(WatchesFor(context, catalog));
    std::printf("Serving %s at http://127.0.0.1:%u/ (Ctrl+C stops)\n",
                std::filesystem::path(catalog.CatalogFolder + "/output").lexically_normal().c_str(),
                server.Port());
    std::fflush(stdout);
    BackgroundGeneration generation(context, server);
    generation.Start(catalog);

    pollfd waits[2] = {{watcher.Descriptor(), POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
    for (;;) {
        waits[0].revents = waits[1].revents = 0;
        if (::poll(waits, 2, -1) < 0 && errno != EINTR) break;
        if (waits[1].revents) break;
        if (!waits[0].revents || !watcher.ReadChanges()) continue;
        if (!Settle(watcher)) break;
        std::printf("Change seen: generating again.\n");
        std::fflush(stdout);
        MXCatalog changed;
        if (!LoadCatalogFolder(context, folder, changed)) continue;  // kept until the next change
        catalog = std::move(changed);
        watcher.WatchOnly(WatchesFor(context, catalog));
        generation.Start(catalog);
    }
    generation.Cancel();
    std::printf("Stopped serving.\n");
    return 0;
}

}  // namespace
