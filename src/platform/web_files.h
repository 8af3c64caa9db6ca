// The web host's files part: opening a file by name in Emscripten's file
// system, the saves that put a new file in the old one's place, the cut after
// the last line, the close, and the browser's storage kept up to date around
// them. web.cpp puts them behind the platform interface.
#pragma once

#include "platform/platform.h"

namespace platform::web {

OpenResult open_file(const char* name);
bool begin_save(Handle connected, const char* name, Save& out);
bool sync(Handle h);
bool commit_save(const Save& save, const char* name);
void discard_save(const Save& save);
bool truncate_here(Handle h);
void close(Handle h);

}  // namespace platform::web
