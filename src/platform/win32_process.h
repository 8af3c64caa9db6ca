// The Windows host's process part: the start, the console, the console events
// and the commands run at the pause. win32.cpp puts them behind the platform
// interface.
#pragma once

#include <cstddef>

#include "platform/platform.h"

namespace platform::win32 {

// Made safe before anything else happens: standard handles that are missing
// are filled.
void start_process();

void install_console_handler(void (*on_event)(ConsoleEvent));
[[noreturn]] void end_for_event(ConsoleEvent event);
bool run_command(const char* line, std::size_t unread_input);

// A handle of a console window (not a file, a pipe or the null device).
bool is_console(Handle h);
// Once a console event is being handled, every thread but the handler's
// stops here, for good: the handler ends the process.
void hold_if_ending();

}  // namespace platform::win32
