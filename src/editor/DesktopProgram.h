#pragma once

#include <QtGlobal>
#include <string>

// Runs the desktop program until Exit; returns the process's exit status. `startupFolder`
// holds Templates/ and Help/.
int RunDesktopProgram(int argc, char** argv, const std::string& startupFolder);

// The folder for the single-instance lock and socket, which no other user may enter (or else one
// could take the name first and keep the program from starting): XDG_RUNTIME_DIR when it is
// this user's folder closed to others, else `marlix-runtime` in the user's cache folder, made or
// closed to others (0700). Empty, with the reason in `why`, when neither can be had.
std::string InstanceFolder(std::string* why);

// The user ID of the process at the other end of a connected local socket; -1 when the system
// does not tell.
long PeerUserId(qintptr descriptor);
