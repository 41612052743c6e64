#pragma once

#include <QtGlobal>
#include <functional>
#include <string>

class QLocalServer;
class QString;

// Runs the desktop program until Exit; returns the process's exit status. `startupFolder`
// holds Templates/ and Help/; `catalogFolder`, unless empty, is opened as Open does. When the
// program already runs, its window comes forward and opens `catalogFolder` instead.
int RunDesktopProgram(int argc, char** argv, const std::string& startupFolder,
                      const std::string& catalogFolder = {});

// A second start's call to the running program at `serverName`: bring the window forward and,
// unless `catalogFolder` is empty, open that catalog. False when nothing answers, or when what
// answers is not this user's.
bool CallRunningProgram(const QString& serverName, const std::string& catalogFolder);
// The running program's side: `called` runs for each call of this user's, with the catalog
// folder it asks to open (empty: none).
void AnswerCalls(QLocalServer& server, std::function<void(const std::string&)> called);

// The folder for the single-instance lock and socket, which no other user may enter (or else one
// could take the name first and keep the program from starting): XDG_RUNTIME_DIR when it is
// this user's folder closed to others, else `marlix-runtime` in the user's cache folder, made or
// closed to others (0700). Empty, with the reason in `why`, when neither can be had.
std::string InstanceFolder(std::string* why);

// The user ID of the process at the other end of a connected local socket; -1 when the system
// does not tell.
long PeerUserId(qintptr descriptor);
