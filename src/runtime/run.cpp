#include "runtime/run.h"

#include <cstdlib>

#include "run_state.h"
#include "runtime/failure.h"
#include "runtime/units.h"

namespace runtime {

namespace {

// The one run of the process; start() sets it anew as a whole.
Run g_run;

void on_console_event(platform::ConsoleEvent event) {
  const char* name = event == platform::ConsoleEvent::ControlC       ? "control-C"
                     : event == platform::ConsoleEvent::ControlBreak ? "control-BREAK"
                                                                     : "window-CLOSE";
  report_event(name);
  close_all_units(Ending::Event);
  g_run.host->end_for_event(event);
}

}  // namespace

void start(platform::Platform& host) {
  g_run = Run();
  g_run.host = &host;
  g_run.data.unit = kDataFile;
  g_run.answer.unit = kAnswerFile;
}

void install_console_events() {
  g_run.host->install_console_handler(on_console_event);
}

void stop() {
  close_all_units(Ending::Normal);
  end_run(0);
}

Run& current() {
  return g_run;
}

platform::Platform& host() {
  return *g_run.host;
}

FileUnit* file_unit(int unit) {
  if (unit == kDataFile) return &g_run.data;
  if (unit == kAnswerFile) return &g_run.answer;
  return nullptr;
}

const char* unit_name(int unit) {
  if (unit == kKeyboard) return "CONIN$";
  if (unit == kConsole) return "CONOUT$";
  if (FileUnit* u = file_unit(unit)) return u->name;
  return "";
}

void end_run(std::uint32_t status) {
  // Standard input, where it can be positioned, is left at the first byte
  // the run has not consumed: what follows is for whoever reads it next.
  if (g_run.keyboard_connected) g_run.host->return_unread_input(g_run.keyboard.buffered());
  g_run.host->exit_process(status);
  std::abort();  // a host's end never returns
}

void end_failed_run(std::uint32_t status, int failed_unit) {
  close_all_units(Ending::Failure, failed_unit);
  end_run(status);
}

}  // namespace runtime
