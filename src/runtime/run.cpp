#include "runtime/run.h"

#include <cstdlib>

namespace runtime {

namespace {

Run g_run;

}  // namespace

bool close_file_unit(FileUnit& u, bool keep_new) {
  platform::Handle h = u.handle;
  if (h == platform::kNoHandle) return true;
  platform::Platform& p = *g_run.host;
  u.handle = platform::kNoHandle;
  u.stream.handle = platform::kNoHandle;
  const bool replacing = u.writing && !u.replacement.in_place;
  u.writing = false;
  // The connection goes first: some systems put no file in the place of one
  // that is still open.
  p.close(h);
  if (!replacing) return true;
  if (keep_new) return p.commit_replacement(u.replacement, u.name);
  p.discard_replacement(u.replacement);
  return true;
}

long HostStream::read(char* buffer, std::size_t n) {
  return handle == platform::kNoHandle ? 0 : host().read(handle, buffer, n);
}

void start(platform::Platform& host) {
  Run& r = g_run;
  r.host = &host;
  for (FileUnit* u : {&r.data, &r.answer}) {
    u->handle = platform::kNoHandle;
    u->read_only = false;
    u->writing = false;
    u->truncated = false;
    u->replacement = {};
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
  g_run.host->exit_process(status);
  std::abort();  // a host's end never returns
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

void close_all_units(Ending ending, int failed_unit) {
  if (g_run.host == nullptr) return;
  for (FileUnit* u : {&g_run.data, &g_run.answer}) {
    const bool keep_new =
        ending == Ending::Normal || (ending == Ending::Failure && u->unit != failed_unit);
    close_file_unit(*u, keep_new);
  }
}

}  // namespace runtime
