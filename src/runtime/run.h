// A run of the program on a host, from its start to its end, and all the
// driver needs to begin and end one. One run at a time: start() begins it
// with every unit closed and no routine active; its statements and pause act
// on it (statements.h, pause.h), and it ends in one of three ways: stop()
// after the pause, a failure report (failure.h), or a console event.
//
// The host is handed in once, here: main() passes the operating system's
// host to driver::run(), which starts the run on it; every unit, statement
// and report of the run then reaches the outside through that host alone.
//
//   runtime::start(host);
//   runtime::install_console_events();
//   runtime::write_edited(runtime::kConsole, kBanner);
//   ...
//   runtime::pause();
//   runtime::stop();
#pragma once

#include "platform/platform.h"

namespace runtime {

// Starts a new run on this host: every unit closed, no routine active.
void start(platform::Platform& host);

// Console events: Ctrl+C, Ctrl+Break and a closed console window end the run
// at once, from outside its flow, with the error report 200 ("control-C",
// "control-BREAK", "window-CLOSE") alone on standard error. Every save under
// way is dropped (each file keeps its earlier content), and the host ends
// the process the way the event asks (status 130, 131 or 129 on POSIX
// systems; 0, 1 or 2 on Windows).
//
// Hands the run's event handler to the host. Also makes a write to a closed
// pipe fail instead of ending the process silently.
void install_console_events();

// The normal end, after the pause: writes nothing, closes every open file
// (each new file put in place) and ends the run with status 0.
[[noreturn]] void stop();

}  // namespace runtime
