/*
 * Ends the run on a console event: the installed handler reports the event, closes the units, then
 * hands the ending to the host.
 */
#include "runtime/console_events.h"

#include "platform/platform.h"
#include "run_state.h"
#include "runtime/failure.h"
#include "runtime/units.h"

namespace runtime {

namespace {

void on_console_event(platform::ConsoleEvent event) {
  // An event that is neither of the two tested is reported as "window-CLOSE".
  const char* name = event == platform::ConsoleEvent::ControlC       ? "control-C"
                     : event == platform::ConsoleEvent::ControlBreak ? "control-BREAK"
                                                                     : "window-CLOSE";
  report_event(name);
  // Comes before end_for_event, which ends the process.
  close_all_units(Ending::Event);
  host().end_for_event(event);
}

}  // namespace

void install_console_events() {
  host().install_console_handler(on_console_event);
}

}  // namespace runtime
