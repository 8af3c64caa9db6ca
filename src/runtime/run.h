// A run of the program on a host, and all the driver needs to begin one.
// One run at a time: start() begins it with every unit closed and no routine
// active; its statements, pause and stop then act on it (statements.h,
// pause.h, stop.h), and a failure report or a console event ends it
// (failure.h, console_events.h). What a run holds stays inside the run-time.
//
//   runtime::start(host);
//   runtime::install_console_events();
//   runtime::write_edited(runtime::kConsole, kBanner);
#pragma once

#include "platform/platform.h"

namespace runtime {

// Starts a new run on this host: every unit closed, no routine active.
void start(platform::Platform& host);

}  // namespace runtime
