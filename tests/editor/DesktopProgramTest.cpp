// The desktop program's single-instance lock, which another local user must not be able to take.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLockFile>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "SourcePath.h"
#include "TempFolder.h"
#include "editor/DesktopProgram.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object (unset when `value` is nothing).
class ScopedVariable {
public:
    // The old value is saved before the change so the destructor can put it back; when the
    // variable was unset, old_ stays empty and the destructor unsets it again.
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as the string literals used
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

// Returns the permission and special bits of the path itself (lstat reports a link, not its
// target), or 0 when the path can't be read.
unsigned Mode(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace

TEST(DesktopProgram, InstanceFolderIsClosedToOtherUsers) {
    TempFolder tmp;
    const std::string run = tmp / "run", open = tmp / "open",
                      own = tmp / "home/.cache/marlix-runtime";
    fs::create_directories(run);
    fs::create_directories(open);
    fs::create_directories(tmp / "home");
    ::chmod(run.c_str(), 0700);
    ::chmod(open.c_str(), 0755);
    // With HOME moved and XDG_CACHE_HOME unset, the fallback folder is HOME/.cache/marlix-runtime,
    // which is `own`.
    ScopedVariable home("HOME", tmp / "home"), cache("XDG_CACHE_HOME", std::nullopt);
    struct Case {
        const char* name;
        std::optional<std::string> runtime;  // XDG_RUNTIME_DIR
        std::function<void()> prepare;
        std::string folder;  // empty: none may be used
    } cases[] = {
        {"a private runtime folder", run, [] {}, run},
        {"a runtime folder open to others", open, [] {}, own},
        {"no runtime folder", std::nullopt, [] {}, own},
        {"our own folder left open", std::nullopt, [&] { ::chmod(own.c_str(), 0755); }, own},
        {"our own folder is a link", std::nullopt,
         [&] {
             fs::remove(own);
             // The link points to the private run folder, yet it must still be refused: a link is
             // never used as the instance folder.
             fs::create_directory_symlink(run, own);
         },
         ""},
    };
    // The cases run in order and share `own`. The earlier ones leave it in place, the fourth opens
    // it up, and the fifth replaces it with a link; the 0700 expected after the fourth shows that
    // its mode is set back.
    for (const Case& c : cases) {
        ScopedVariable runtime("XDG_RUNTIME_DIR", c.runtime);
        c.prepare();
        std::string why;
        EXPECT_EQ(InstanceFolder(&why), c.folder) << c.name;
        if (!c.folder.empty()) {
            EXPECT_EQ(Mode(c.folder), 0700u) << c.name;
        }
        // A reason is given exactly when no folder is returned.
        EXPECT_EQ(why.empty(), !c.folder.empty()) << c.name << ": " << why;
    }

    int pair[2];
    // Both ends of a socket pair belong to this process, so the peer's user id must be our own.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(PeerUserId(pair[0]), static_cast<long>(::getuid()));
    ::close(pair[0]);
    ::close(pair[1]);
}

TEST(DesktopProgram, ALockInTheSharedTemporaryFolderCannotKeepItFromStarting) {
    TempFolder tmp, runtime;
    // What another user could leave where the lock used to be, under its predictable name.
    QLockFile squatter(
        QString::fromStdString(tmp / ("marlix-desktop-" + std::to_string(::getuid()) + ".lock")));
    // The lock is held in the TMPDIR that the child will see, under the name it would predict.
    ASSERT_TRUE(squatter.tryLock());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", QString::fromStdString(tmp.path()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path()));
    environment.insert("HOME", QString::fromStdString(tmp / "home"));
    environment.remove("XDG_CONFIG_HOME");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // The vendor address points at a local port, so the program contacts no outside host.
    environment.insert("MARLIX_VENDOR_URL", "http://127.0.0.1:9");
    auto start = [&](QProcess& program) {
        program.setProcessEnvironment(environment);
        program.start(MARLIX_BIN, {"--home", QString::fromStdString(SourceRoot())});
    };

    QProcess first;
    start(first);
    const std::string socket = runtime / "marlix-desktop.socket";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return fs::exists(socket) || first.state() == QProcess::NotRunning; }, 20000));
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();

    // A second start finds the first through the private folder.
    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardError().toStdString(),
              "marlix: the desktop program is already running; its window was brought forward\n");

    first.terminate();
    // Escalates to kill if the program ignores terminate for five seconds, then waits again so the
    // process is reaped.
    if (!first.waitForFinished(5000)) first.kill();
    first.waitForFinished(5000);
}
