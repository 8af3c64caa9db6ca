// What the Windows host's parts share: the system's header and the host's
// handles, which are the system's own HANDLE values.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/platform.h"

namespace platform::win32 {

inline HANDLE win(Handle h) {
  return reinterpret_cast<HANDLE>(h);
}

inline Handle ours(HANDLE h) {
  return reinterpret_cast<Handle>(h);
}

}  // namespace platform::win32
