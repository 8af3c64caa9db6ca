// Console events: Ctrl+C, Ctrl+Break and a closed console window end the run
// at once, from outside its flow, with the error report 200 ("control-C",
// "control-BREAK", "window-CLOSE") alone on standard error. Every save under
// way is dropped (each file keeps its earlier content), and the host ends
// the process the way the event asks (status 130, 131 or 129 on POSIX
// systems; 0, 1 or 2 on Windows).
#pragma once

namespace runtime {

// Hands the run's event handler to the host. Also makes a write to a closed
// pipe fail instead of ending the process silently.
void install_console_events();

}  // namespace runtime
