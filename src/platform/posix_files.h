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
bool begin_replacement(Handle connected, const char* name, Replacement& out);
bool commit_replacement(const Replacement& replacement, const char* name);
void discard_replacement(const Replacement& replacement);
bool truncate_here(Handle h);
void close(Handle h);

// Drops the new files of the saves under way; an event's end calls it.
// Async-signal-safe.
void drop_pending_replacements();

}  // namespace platform::posix
