/*
 * Starts a private lighttpd for the WebDAV tests. It writes a user file and a configuration into a
 * temporary folder, then creates the read-only and plain-site folders with a welcome page. Finally
 * it launches the server in the foreground and waits up to 20 seconds for it to accept connections
 * on the chosen loopback port. If it does not, the reason is kept for StartFailure.
 */
#include "WebDavServer.h"

#include <filesystem>
#include <fstream>

WebDavServer::WebDavServer() {
    std::filesystem::create_directories(Root());
    // Plain user file for auth.backend.plain: one user "shop" with the password "secret".
    std::ofstream(folder_ / "users") << "shop:secret\n";
    // The port is chosen before writing the configuration, because both the server.port line and
    // the redirect target contain it.
    port_ = UnusedPort();
    std::ofstream(folder_ / "lighttpd.conf")
        << "server.document-root = \"" << Root() << "\"\n"
        << "server.bind = \"127.0.0.1\"\n"
        << "server.port = " << port_ << "\n"
        << "server.modules = (\"mod_webdav\", \"mod_auth\", \"mod_authn_file\", "
           "\"mod_redirect\")\n"
        << "server.errorlog = \"" << (folder_ / "error.log") << "\"\n"
        << "webdav.activate = \"enable\"\n"
        << "webdav.is-readonly = \"disable\"\n"
        << "auth.backend = \"plain\"\n"
        << "auth.backend.plain.userfile = \"" << (folder_ / "users") << "\"\n"
        << "auth.require = (\"\" => (\"method\" => \"basic\", \"realm\" => \"shop\", "
           "\"require\" => \"valid-user\"))\n"
        << "$HTTP[\"url\"] =~ \"^/readonly/\" { webdav.is-readonly = \"enable\" }\n"
        << "$HTTP[\"url\"] =~ \"^/site/\" { webdav.activate = \"disable\" }\n"
        << "url.redirect = (\"^/moved/(.*)$\" => \"http://localhost:" << port_ << "/shop/$1\")\n";
    for (const char* folder : {"readonly", "site"})
        std::filesystem::create_directories(Root() + "/" + folder);
    std::ofstream(Root() + "/site/index.html") << "<!DOCTYPE html><p>Welcome</p>\n";
    // "-D" keeps lighttpd in the foreground, so the launched process is the server itself and Stop
    // can signal and reap it.
    running_ = process_.StartListeningOn(
        {"/usr/sbin/lighttpd", "-D", "-f", folder_ / "lighttpd.conf"}, port_, 20000);
    if (!running_)
        failure_ = "lighttpd did not start (are lighttpd and lighttpd-mod-webdav installed?)";
}
