// What the Windows host's parts share: the system's header, the host's
// handles (the system's own HANDLE values) and text in the system's wide
// form, in which every path and command line goes to the system.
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

// The wide form of text in the code page: a file name of the program (ANSI,
// as the system's narrow calls take it), a line typed at the pause. False
// when it does not fit in `capacity` characters with its end.
inline bool widen(const char* text, UINT code_page, wchar_t* out, int capacity) {
  const int n = MultiByteToWideChar(code_page, 0, text, -1, out, capacity);
  return n > 0;
}

}  // namespace platform::win32
