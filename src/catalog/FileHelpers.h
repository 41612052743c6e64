#pragma once

#include <sys/types.h>

#include <string>

// General file helpers: tests on paths, whole-file reading, safe replacing and copying.

bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);
// A regular file that is not a symbolic link itself (IsRegularFile follows links).
bool IsPlainFile(const std::string& path);

// True when both texts name the same folder on disk (or are the same text).
bool SameFolder(const std::string& a, const std::string& b);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// The mode of a file that may hold passwords (`info`): readable by its owner only.
inline constexpr mode_t kOwnerOnlyFileMode = 0600;

// Replaces `path` by a file holding `bytes`: the bytes go to a new file in the same folder, which
// is flushed to disk and then renamed over `path`. On any failure `path` is left as it was and
// the new file is removed. The file keeps the mode `path` had (an owner's chmod survives); a new
// one gets `newFileMode` less the umask.
bool ReplaceFileAtomically(const std::string& path, const std::string& bytes,
                           mode_t newFileMode = 0666);

// How copying one file went. Only a regular file is read: a symbolic link could lead anywhere
// (its target would be copied into the catalog or published), and a FIFO would block the reader.
enum class CopyResult { Copied, Link, NotAFile, Failed };

// Copies the regular file `from` to `to`. The copy is written beside `to` and renamed over it, so
// a symbolic link at `to` is replaced, never written through, and a failed copy leaves `to` as it
// was; a replaced `to` keeps its mode. On Failed, `error` (when given) holds the system's reason.
CopyResult CopyPlainFile(const std::string& from, const std::string& to, std::string* error);

// The status line for a file a copy passed over: "Skipped File: NAME (link)" or "(not a file)".
std::string SkippedFileLine(const std::string& name, CopyResult result);
