#include "DesktopProgram.h"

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
#include <cstdio>
#include <memory>

#include "ProgramIcon.h"
#include "TFormMain.h"
#include "TSplashScreen.h"

namespace {

const char kRaiseRequest[] = "raise";

// Asks the running program to bring its window forward; false when it does not answer.
bool CallRunningProgram(const QString& serverName) {
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(2000)) return false;
    socket.write(kRaiseRequest);
    return socket.waitForBytesWritten(2000);
}

void BringForward(QWidget* window) {
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

int RunDesktopProgram(int argc, char** argv, const std::string& startupFolder) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Zelmo Krant");
    QApplication::setApplicationName("Zelmo Marlix");
    QApplication::setWindowIcon(QIcon(ProgramIcon(64)));

    // One desktop program per user at a time; a second start brings the first one's window
    // forward and ends.
    const QString name = QString("marlix-desktop-%1").arg(getuid());
    QLockFile instance(QDir::temp().filePath(name + ".lock"));
    instance.setStaleLockTime(0);
    if (!instance.tryLock()) {
        if (CallRunningProgram(name)) {
            std::fprintf(stderr,
                         "marlix: the desktop program is already running; its window was "
                         "brought forward\n");
            return 0;
        }
        std::fprintf(stderr, "marlix: the desktop program is already running\n");
        return 1;
    }
    QLocalServer::removeServer(name);  // left behind by a program that crashed
    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    server.listen(name);

    (new TSplashScreen)->show();
    std::unique_ptr<TFormMain> window;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* caller = server.nextPendingConnection()) {
            QObject::connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            if (window) BringForward(window.get());
        }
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
    });
    const int status = app.exec();
    if (window) settings.setValue("window/geometry", window->saveGeometry());
    return status;
}
