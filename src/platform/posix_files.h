// The POSIX host's files part: opening a file by name, the saves that put a
// new file in the old one's place, the cut after the last line, the close.
// posix.cpp puts them behind the platform interface.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>

#include "platform/platform.h"

namespace platform::posix {

// Every descriptor the host opens: not passed on to commands, never a
// controlling terminal.
inline constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY;

// Opened with a retry when a signal breaks the open off.
int open_retrying(const char* name, int flags, mode_t mode = 0);

OpenResult open_file(const char* name);
bool begin_save(Handle connected, const char* name, Save& out);
bool sync(Handle h);
bool commit_save(const Save& save, const char* name);
void discard_save(const Save& save);
bool truncate_here(Handle h);
void close(Handle h);

// Drops the new files of the saves under way; an event's end calls it.
// Async-signal-safe.
void drop_pending_saves();

// The system calls of the saves that decide a file's fate, in one table, as
// SQLite's POSIX layer keeps its own: each entry starts as the system's call,
// and a test of this host may put another in its place to fail the real
// host in-process (and must put the system's back). Nothing else writes it.
struct SaveCalls {
  int (*fchmod)(int descriptor, mode_t mode);
  int (*renameat)(int from_folder, const char* from, int to_folder, const char* to);
  // The extended attributes' (Linux): set and remove one.
  int (*fsetxattr)(int descriptor, const char* name, const void* value, std::size_t size,
                   int flags);
  int (*fremovexattr)(int descriptor, const char* name);
};
SaveCalls& save_calls();

}  // namespace platform::posix
