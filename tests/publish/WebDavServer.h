#pragma once

#include <string>

#include "ServerProcess.h"
#include "TempFolder.h"

// Debian's lighttpd with mod_webdav on 127.0.0.1 and a free port, with a private configuration:
// a fresh folder, writable by the user "shop" with the password "secret" (basic authentication),
// except below /readonly/ (WebDAV that refuses writing) and /site/ (plain web pages, no WebDAV);
// /moved/... is redirected to http://localhost:PORT/shop/....
class WebDavServer {
public:
    WebDavServer();
    WebDavServer(const WebDavServer&) = delete;
    WebDavServer& operator=(const WebDavServer&) = delete;

    bool Running() const { return running_; }
    const std::string& StartFailure() const { return failure_; }
    // "http://127.0.0.1:PORT".
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Root() const { return folder_ / "root"; }

private:
    TempFolder folder_;
    ServerProcess process_;
    int port_ = 0;
    bool running_ = false;
    std::string failure_;
};
