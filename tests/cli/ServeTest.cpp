// `marlix serve`, run as an author runs it: fetched over HTTP while the catalog changes.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ServerProcess.h"
#include "TempFolder.h"
#include "catalog/MXCatalog.h"

namespace fs = std::filesystem;

namespace {

struct Reply {
    int status = 0;
    std::string body;
};

// A connected socket to the preview server; -1 when it cannot connect.
int Connect(int port) {
    Reply reply;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One HTTP/1.0 GET with the path sent exactly as given (no client tidies "..") and the Host
// header given ("127.0.0.1:PORT" when empty; none for "-").
Reply Get(int port, const std::string& path, std::string host = "") {
    Reply reply;
    const int fd = Connect(port);
    if (fd < 0) return reply;
    if (host.empty()) host = "127.0.0.1:" + std::to_string(port);
    const std::string request =
        "GET " + path + " HTTP/1.0\r\n" + (host == "-" ? "" : "Host: " + host + "\r\n") + "\r\n";
    if (::write(fd, request.data(), request.size()) < 0) return reply;
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(fd);
    if (text.rfind("HTTP/1.", 0) == 0) reply.status = std::atoi(text.c_str() + 9);
    const size_t body = text.find("\r\n\r\n");
    if (body != std::string::npos) reply.body = text.substr(body + 4);
    return reply;
}

// The preview server as a child process, found by the address it prints.
class Preview {
public:
    Preview(const std::string& home, const std::string& catalog) {
        process_.StartPrintingPort({MARLIX_BIN, "--home", home, "serve", catalog, "--port", "0"},
                                   60000, "at http://127\\.0\\.0\\.1:([0-9]+)/");
    }
    // The port, or 0.
    int WaitForPort() const { return process_.Port(); }
    // Ctrl+C; the exit status.
    int Stop() { return process_.Stop(SIGINT); }
    const std::string& Output() const { return process_.Output(); }

private:
    ServerProcess process_;
};

}  // namespace

TEST(Serve, ServesTheStoreRegeneratesAfterAChangeAndKeepsToTheOutputFolder) {
    TempFolder home;
    WriteFileBytes(home / "Templates/t/mxinfo.dat", "main:index:html\n");
    WriteFileBytes(home / "Templates/t/index.html", "<html><body>!!storename!!</body></html>\n");
    MXCatalog catalog;
    catalog.CatalogFolder = home / "Shop";
    fs::create_directories(catalog.CatalogFolder);
    catalog.Template = "t";
    catalog.StoreName = "First";
    ASSERT_TRUE(catalog.Save());

    Preview preview(home.path(), catalog.CatalogFolder);
    const int port = preview.WaitForPort();
    ASSERT_GT(port, 0) << preview.Output();

    // The address is printed before the first generation ends: until then pages get 503.
    Reply page;
    for (int tries = 0; tries < 100 && page.status != 200; ++tries) {
        page = Get(port, "/");
        if (page.status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body.rfind("<html><body>First<script>", 0), 0) << page.body;
    EXPECT_NE(page.body.find("</script>\n</body></html>\n"), std::string::npos) << page.body;
    // The file itself stays as generated.
    EXPECT_EQ(ReadFileBytes(catalog.CatalogFolder + "/output/index.html"),
              "<html><body>First</body></html>\n");

    for (const char* outside :
         {"/../info", "/%2e%2e/info", "/%2E%2E/%2e%2e/Shop/info", "/..%2finfo", "/nothing.html"})
        EXPECT_EQ(Get(port, outside).status, 404) << outside;

    const std::string version = Get(port, "/.marlix-preview-version").body;
    catalog.StoreName = "Second";
    ASSERT_TRUE(catalog.Save());
    for (int tries = 0; tries < 100; ++tries) {
        page = Get(port, "/index.html");
        if (page.body.find("Second") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(page.body.rfind("<html><body>Second<script>", 0), 0) << page.body;
    EXPECT_NE(Get(port, "/.marlix-preview-version").body, version);

    EXPECT_EQ(preview.Stop(), 0);
}

// A script that never ends holds up neither the requests nor its own fix; the server answers only
// requests made for 127.0.0.1 or localhost, and closes idle connections.
TEST(Serve, AnEndlessScriptBlocksNothingAndOnlyTheLocalNameIsAnswered) {
    TempFolder home;
    WriteFileBytes(home / "Templates/t/mxinfo.dat", "main:index:html\n");
    WriteFileBytes(home / "Templates/t/index.html",
                   "<!-- BEGINKALO WHILE 1 < 2 DO [ SET %I := 1 ] ENDKALO -->\n");
    MXCatalog catalog;
    catalog.CatalogFolder = home / "Shop";
    fs::create_directories(catalog.CatalogFolder);
    catalog.Template = "t";
    ASSERT_TRUE(catalog.Save());

    Preview preview(home.path(), catalog.CatalogFolder);
    const int port = preview.WaitForPort();
    ASSERT_GT(port, 0) << preview.Output();
    // Once the endless page has begun, the store is answered at once: unavailable for now.
    Reply page;
    for (int tries = 0; tries < 100 && page.status != 503; ++tries) {
        page = Get(port, "/");
        if (page.status != 503) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(page.status, 503);

    // The fix cancels the endless run, and the store made from it is served.
    WriteFileBytes(home / "Templates/t/index.html", "<html><body>Fixed</body></html>\n");
    for (int tries = 0; tries < 200; ++tries) {
        page = Get(port, "/");
        if (page.body.find("Fixed") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body.rfind("<html><body>Fixed<script>", 0), 0) << page.body;

    const std::string at = ":" + std::to_string(port);
    const struct {
        std::string host;
        int status;
    } hosts[] = {
        {"127.0.0.1" + at, 200},
        {"localhost" + at, 200},
        {"LocalHost" + at, 200},
        {"shop.example" + at, 403},
        {"127.0.0.1", 403},
        {"127.0.0.1:1", 403},
        {"-", 403},
    };
    for (const auto& h : hosts) EXPECT_EQ(Get(port, "/", h.host).status, h.status) << h.host;

    // A connection that never finishes its request is closed after a while.
    const int idle = Connect(port);
    ASSERT_GE(idle, 0);
    ASSERT_EQ(::write(idle, "GET / HTTP/1.1\r\n", 16), 16);
    timeval wait{60, 0};
    ::setsockopt(idle, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char byte;
    EXPECT_GE(::read(idle, &byte, 1), 0);  // closed by the server, not timed out here
    ::close(idle);

    EXPECT_EQ(preview.Stop(), 0);
}
