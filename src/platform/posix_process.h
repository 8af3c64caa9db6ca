// The POSIX host's process part: the start, the terminal, the console events
// (signals) and the commands run at the pause. posix.cpp puts them behind the
// platform interface.
#pragma once

#include <cstddef>

#include "platform/platform.h"

namespace platform::posix {

// Made safe before anything else happens: standard descriptors that are
// missing are filled, the dispositions the process started with are noted.
void start_process();

void install_console_handler(void (*on_event)(ConsoleEvent));
[[noreturn]] void end_for_event(ConsoleEvent event);
bool run_command(const char* line, std::size_t unread_input);

// A terminal whose other side has gone: the window holding it was closed.
bool hung_up(int descriptor);
// Ends the run as a closed console window does, unless that event is ignored.
void closed_window();

}  // namespace platform::posix
