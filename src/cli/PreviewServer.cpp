/*
 * Serves the output folder over HTTP on the loopback address through libmicrohttpd. HandleRequest
 * runs on the daemon's thread: it checks the Host header, passes GET and HEAD to Answer, and turns
 * every Reply into a response marked no-store. Answer resolves the path inside the folder with
 * ResolvePath and adds the reload script to HTML pages. It shares outputLock_ with a generation
 * and version_ with StoreChanged, so a page is either read whole or answered with 503, and open
 * pages reload when the version moves.
 */
#include "PreviewServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "catalog/ContentTypes.h"
#include "catalog/FileHelpers.h"

namespace fs = std::filesystem;

namespace {

// WithReloadScript fills in both placeholders. The page polls every 1000 ms without the cache and
// reloads when the text differs; failed fetches are ignored, so a stopped server does not make
// pages reload.
const char kReloadScript[] =
    "<script>(function(){var v=\"%VERSION%\";setInterval(function(){"
    "fetch(\"%PATH%\",{cache:\"no-store\"}).then(function(r){return r.text();})"
    ".then(function(t){if(t!==v)location.reload();}).catch(function(){});},1000);})();"
    "</script>\n";

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// `server` is the `this` that Start passed to MHD_start_daemon.
MHD_Result HandleRequest(void* server, MHD_Connection* connection, const char* url,
                         const char* method, const char*, const char*, size_t*, void**) {
    PreviewServer::Reply reply;
    auto* preview = static_cast<PreviewServer*>(server);
    // A request without a Host header gets a null here and is refused with 403.
    if (!preview->HostAllowed(
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST))) {
        reply.status = MHD_HTTP_FORBIDDEN;
        reply.body = "Forbidden: only 127.0.0.1 and localhost are served";
    } else if (std::strcmp(method, "GET") == 0 || std::strcmp(method, "HEAD") == 0) {
        reply = preview->Answer(url);
    } else {
        reply.status = MHD_HTTP_METHOD_NOT_ALLOWED;
        reply.body = "Method Not Allowed";
    }
    // MUST_COPY makes libmicrohttpd keep its own copy, because `reply` is gone once this function
    // returns.
    MHD_Response* response = MHD_create_response_from_buffer(reply.body.size(), reply.body.data(),
                                                             MHD_RESPMEM_MUST_COPY);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    // Retry-After tells clients to try again after one second while a generation holds the lock.
    if (reply.status == MHD_HTTP_SERVICE_UNAVAILABLE)
        MHD_add_response_header(response, MHD_HTTP_HEADER_RETRY_AFTER, "1");
    const MHD_Result result = MHD_queue_response(connection, reply.status, response);
    // Destroying the response right after queuing it is allowed: queuing keeps its own reference
    // until the response is sent.
    MHD_destroy_response(response);
    return result;
}

}  // namespace

PreviewServer::PreviewServer(std::string outputFolder) : outputFolder_(std::move(outputFolder)) {}

PreviewServer::~PreviewServer() {
    if (daemon_) MHD_stop_daemon(daemon_);
}

bool PreviewServer::Start(uint16_t port, std::string* error) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from other machines
    // epoll where there is one: select() fails past 1024 open connections.
    daemon_ = MHD_start_daemon(MHD_USE_AUTO_INTERNAL_THREAD, port, nullptr, nullptr, &HandleRequest,
                               this, MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_CONNECTION_TIMEOUT,
                               kIdleSeconds, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
                               kConnectionsPerClient, MHD_OPTION_END);
    // errno is read straight after the failure; `error` may be null when the caller wants no
    // reason.
    if (!daemon_ && error)
        *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    return daemon_ != nullptr;
}

// When Start was given port 0, the port that was actually bound is read from the daemon. The
// result is 0 before Start or after it fails.
uint16_t PreviewServer::Port() const {
    const MHD_DaemonInfo* info =
        daemon_ ? MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT) : nullptr;
    return info ? info->port : 0;
}

std::string PreviewServer::ResolvePath(const std::string& outputFolder,
                                       const std::string& urlPath) {
    // No step may climb, whatever the request's spelling; a link inside the folder may not lead
    // out of it either.
    if (urlPath.find('\0') != std::string::npos) return {};
    // Any ".." step, as in "/a/../../x", is refused before the disk is touched.
    for (const auto& step : fs::path(urlPath))
        if (step == "..") return {};
    std::error_code ec;
    const fs::path root = fs::canonical(outputFolder, ec);
    if (ec) return {};
    // relative_path drops the leading "/", so "/shop/a.html" becomes root/shop/a.html instead of
    // replacing root. weakly_canonical accepts paths that do not exist.
    fs::path file = fs::weakly_canonical(root / fs::path(urlPath).relative_path(), ec);
    if (ec) return {};
    // "/" and any other folder are served as their index.html.
    if (fs::is_directory(file, ec)) file /= "index.html";
    // canonical resolves links and fails on a missing file, which gives the empty result.
    const fs::path real = fs::canonical(file, ec);
    if (ec || !fs::is_regular_file(real, ec)) return {};
    // The comparison is made step by step: root "/s/out" against "/s/output/x" differs at "out"
    // versus "output" and is refused, where a plain string prefix test would have passed it.
    const auto [rootEnd, inside] =
        std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (rootEnd != root.end()) return {};
    return real.string();
}

bool PreviewServer::HostAllowed(const char* host) const {
    if (host == nullptr) return false;
    // Port() is read on every request, so the Host header must carry the bound port, as in
    // "localhost:8080"; a Host without a port is refused.
    const std::string port = ":" + std::to_string(Port());
    const std::string name(host);
    // Only "localhost" is compared without regard to case; the address must match exactly.
    return name == "127.0.0.1" + port || Lowered(name) == "localhost" + port;
}

std::string PreviewServer::WithReloadScript(const std::string& page, uint64_t version) {
    std::string script = kReloadScript;
    // 9 and 6 are the lengths of "%VERSION%" and "%PATH%", each of which occurs once in the
    // script.
    script.replace(script.find("%VERSION%"), 9, std::to_string(version));
    script.replace(script.find("%PATH%"), 6, kVersionPath);
    std::string result = page;
    // The lowered copy also finds "</BODY>"; lowering keeps every length, so the index fits the
    // original page. rfind takes the last closing tag.
    const size_t body = Lowered(page).rfind("</body");
    result.insert(body == std::string::npos ? result.size() : body, script);
    return result;
}

PreviewServer::Reply PreviewServer::Answer(const std::string& urlPath) {
    Reply reply;
    // The version is answered before the lock is taken, so pages keep polling during a generation.
    if (urlPath == kVersionPath) {
        reply = {200, "text/plain", std::to_string(version_.load())};
        return reply;
    }
    // The generation holds the lock: answer at once rather than hold up the server's thread.
    std::shared_lock hold(outputLock_, std::try_to_lock);
    // A shared lock lets many requests read at once; try_to_lock refuses at once instead of
    // waiting for the generation.
    if (!hold.owns_lock()) return {503, "text/plain", "Generating the store; try again shortly"};
    const std::string file = ResolvePath(outputFolder_, urlPath);
    std::string bytes;
    // The reply still holds its defaults, a 404 "Not Found".
    if (file.empty() || !ReadWholeFile(file, bytes)) return reply;
    reply.status = 200;
    reply.contentType = ContentTypeOf(file);
    // A prefix match also covers types such as "text/html; charset=utf-8".
    reply.body = reply.contentType.rfind("text/html", 0) == 0
                     ? WithReloadScript(bytes, version_.load())
                     : std::move(bytes);
    return reply;
}
