#include "runtime/run.h"

#include <cstdlib>

#include "run_state.h"
#include "runtime/units.h"

namespace runtime {

namespace {

Run g_run;

}  // namespace

void start(platform::Platform& host) {
  Run& r = g_run;
  r.host = &host;
  for (FileUnit* u : {&r.data, &r.answer}) {
    u->handle = platform::kNoHandle;
    u->read_only = false;
    u->writing = false;
    u->save = {};
    u->name[0] = '\0';
    u->stream.handle = platform::kNoHandle;
    u->lines.reset(nullptr);
  }
  r.data.unit = kDataFile;
  r.answer.unit = kAnswerFile;
  r.keyboard_stream.handle = platform::kNoHandle;
  r.keyboard.reset(nullptr);
  r.keyboard_connected = false;
  r.depth = 0;
}

Run& current() {
  return g_run;
}

platform::Platform& host() {
  return *g_run.host;
}

void end_run(std::uint32_t status) {
  // Standard input, where it can be positioned, is left at the first byte
  // the run has not consumed: what follows is for whoever reads it next.
  if (g_run.keyboard_connected) g_run.host->return_unread_input(g_run.keyboard.buffered());
  g_run.host->exit_process(status);
  std::abort();  // a host's end never returns
}

}  // namespace runtime
