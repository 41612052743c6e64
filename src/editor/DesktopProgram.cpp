#include "DesktopProgram.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ProgramIcon.h"
#include "TFormMain.h"
#include "TSplashScreen.h"

namespace {

// A call is "raise", or "open " and the catalog folder; the caller then hangs up.
const char kRaiseRequest[] = "raise";
const char kOpenRequest[] = "open ";

void BringForward(QWidget* window) {
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

// An existing folder owned by this user that no one else may enter, reached without a link.
bool PrivateFolder(const std::string& path, std::string* why) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        *why = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        *why = path + ": not a folder of this user's closed to others";
        return false;
    }
    return true;
}

}  // namespace

std::string InstanceFolder(std::string* why) {
    std::string reason;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime == '/' && PrivateFolder(runtime, &reason))
        return runtime;
    std::string cache;
    if (const char* xdgCache = std::getenv("XDG_CACHE_HOME"); xdgCache && *xdgCache == '/')
        cache = xdgCache;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        cache = std::string(home) + "/.cache";
    if (cache.empty()) {
        if (why) *why = "neither XDG_RUNTIME_DIR nor HOME names a usable folder";
        return {};
    }
    const std::string own = cache + "/marlix-runtime";
    ::mkdir(cache.c_str(), 0700);
    ::mkdir(own.c_str(), 0700);
    // A folder of ours that others may enter is closed; one that is not ours is never used.
    struct stat info;
    if (::lstat(own.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid())
        ::chmod(own.c_str(), 0700);
    if (!PrivateFolder(own, &reason)) {
        if (why) *why = reason;
        return {};
    }
    return own;
}

long PeerUserId(qintptr descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (descriptor < 0 ||
        ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return -1;
    return static_cast<long>(peer.uid);
}

bool CallRunningProgram(const QString& serverName, const std::string& catalogFolder) {
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(2000)) return false;
    if (PeerUserId(socket.socketDescriptor()) != static_cast<long>(::getuid())) return false;
    socket.write(catalogFolder.empty() ? QByteArray(kRaiseRequest)
                                       : kOpenRequest + QByteArray::fromStdString(catalogFolder));
    if (!socket.waitForBytesWritten(2000)) return false;
    socket.disconnectFromServer();
    return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(2000);
}

void AnswerCalls(QLocalServer& server, std::function<void(const std::string&)> called) {
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&server, called] {
        while (QLocalSocket* caller = server.nextPendingConnection()) {
            if (PeerUserId(caller->socketDescriptor()) != static_cast<long>(::getuid())) {
                caller->abort();  // only this user's own second start may call
                caller->deleteLater();
                continue;
            }
            // The request is whole once the caller hangs up.
            QObject::connect(caller, &QLocalSocket::disconnected, caller, [caller, called] {
                const QByteArray request = caller->readAll();
                caller->deleteLater();
                if (request.startsWith(kOpenRequest))
                    called(request.mid(int(std::strlen(kOpenRequest))).toStdString());
                else
                    called({});
            });
        }
    });
}

int RunDesktopProgram(int argc, char** argv, const std::string& startupFolder,
                      const std::string& catalogFolder) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Zelmo Krant");
    QApplication::setApplicationName("Zelmo Marlix");
    QApplication::setWindowIcon(QIcon(ProgramIcon(64)));

    // One desktop program per user at a time; a second start brings the first one's window
    // forward and ends. Lock and socket live in a folder only this user can enter.
    std::string why;
    const std::string folder = InstanceFolder(&why);
    const QString base = QString::fromStdString(folder) + "/marlix-desktop";
    QLockFile instance(base + ".lock");
    QLocalServer server;
    if (folder.empty()) {
        std::fprintf(stderr, "marlix: no private folder for the single-instance lock (%s)\n",
                     why.c_str());
    } else {
        const QString name = base + ".socket";
        instance.setStaleLockTime(0);
        if (!instance.tryLock()) {
            if (CallRunningProgram(name, catalogFolder)) {
                std::fprintf(stderr,
                             catalogFolder.empty()
                                 ? "marlix: the desktop program is already running; its window "
                                   "was brought forward\n"
                                 : "marlix: the desktop program is already running; its window "
                                   "was brought forward to open the catalog\n");
                return 0;
            }
            std::fprintf(stderr, "marlix: the desktop program is already running\n");
            return 1;
        }
        QLocalServer::removeServer(name);  // left behind by a program that crashed
        server.setSocketOptions(QLocalServer::UserAccessOption);
        server.listen(name);
    }

    (new TSplashScreen)->show();
    std::unique_ptr<TFormMain> window;
    AnswerCalls(server, [&](const std::string& folder) {
        if (!window) return;
        BringForward(window.get());
        // After the call's own handling, as the question about unsaved changes may wait.
        if (!folder.empty())
            QTimer::singleShot(0, window.get(), [&window, folder] { window->OpenCatalog(folder); });
    });
    // The main window follows the splash screen after a moment, without holding up its painting.
    // It comes back where and as large as it was left.
    QSettings settings;
    QTimer::singleShot(1500, [&] {
        window = std::make_unique<TFormMain>(MainWindowOptions{startupFolder});
        if (!window->restoreGeometry(settings.value("window/geometry").toByteArray())) {
            const QRect screen = window->screen()->availableGeometry();
            window->resize(window->size().boundedTo(screen.size()));
            window->move(screen.center() - window->rect().center());
        }
        window->show();
        if (!catalogFolder.empty()) window->OpenCatalog(catalogFolder);
    });
    const int status = app.exec();
    if (window) settings.setValue("window/geometry", window->saveGeometry());
    return status;
}
