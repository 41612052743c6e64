#include "WebDavServer.h"

#include <filesystem>
#include <fstream>

WebDavServer::WebDavServer() {
    std::filesystem::create_directories(Root());
    std::ofstream(folder_ / "users") << "shop:secret\n";
    port_ = UnusedPort();
    std::ofstream(folder_ / "lighttpd.conf")
        << "server.document-root = \"" << Root() << "\"\n"
        << "server.bind = \"127.0.0.1\"\n"
        << "server.port = " << port_ << "\n"
        << "server.modules = (\"mod_webdav\", \"mod_auth\", \"mod_authn_file\")\n"
        << "server.errorlog = \"" << (folder_ / "error.log") << "\"\n"
        << "webdav.activate = \"enable\"\n"
        << "webdav.is-readonly = \"disable\"\n"
        << "auth.backend = \"plain\"\n"
        << "auth.backend.plain.userfile = \"" << (folder_ / "users") << "\"\n"
        << "auth.require = (\"\" => (\"method\" => \"basic\", \"realm\" => \"shop\", "
           "\"require\" => \"valid-user\"))\n";
    running_ = process_.StartListeningOn(
        {"/usr/sbin/lighttpd", "-D", "-f", folder_ / "lighttpd.conf"}, port_, 20000);
    if (!running_)
        failure_ = "lighttpd did not start (are lighttpd and lighttpd-mod-webdav installed?)";
}
