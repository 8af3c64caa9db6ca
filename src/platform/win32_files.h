// The Windows host's files part: opening a file by name, the saves that put a
// new file in the old one's place, the cut after the last line, the close.
// win32.cpp puts them behind the platform interface.
#pragma once

#include "platform/platform.h"

namespace platform::win32 {

OpenResult open_file(const char* name);
bool begin_save(Handle connected, const char* name, Save& out);
bool sync(Handle h);
bool commit_save(const Save& save, const char* name);
void discard_save(const Save& save);
bool truncate_here(Handle h);
void close(Handle h);

// Drops the new files of the saves under way; an event's end calls it.
void drop_pending_saves();

}  // namespace platform::win32
