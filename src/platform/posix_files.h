// The POSIX host's files part: opening a file by name, the saves that put a
// new file in the old one's place, the cut after the last line, the close.
// posix.cpp puts them behind the platform interface.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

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

}  // namespace platform::posix
