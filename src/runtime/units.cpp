#include "runtime/units.h"

#include <cstring>

#include "runtime/failure.h"

namespace runtime {

namespace {

Failure open_failure(platform::OpenError error) {
  switch (error) {
    case platform::OpenError::NotFound:
      return Failure::FileNotFound;
    case platform::OpenError::PermissionDenied:
      return Failure::PermissionDenied;
    case platform::OpenError::NameError:
      return Failure::FileNameError;
    default:
      return Failure::OpenFailure;
  }
}

}  // namespace

bool open_unknown(int unit, const char* name, bool failure_branch) {
  FileUnit* u = file_unit(unit);
  if (u == nullptr) return false;
  if (u->handle != platform::kNoHandle) close_unit(unit);
  std::size_t n = std::strlen(name);
  if (n >= sizeof u->name) n = sizeof u->name - 1;
  std::memcpy(u->name, name, n);
  u->name[n] = '\0';
  platform::OpenResult opened = host().open_file(name);
  if (opened.handle == platform::kNoHandle) {
    if (failure_branch) return false;
    fail(open_failure(opened.error), unit);
  }
  u->handle = opened.handle;
  u->read_only = opened.read_only;
  u->writing = false;
  u->truncated = false;
  u->replacement = {};
  u->stream.handle = opened.handle;
  u->lines.reset(&u->stream);
  return true;
}

void close_unit(int unit) {
  FileUnit* u = file_unit(unit);
  if (u != nullptr && !close_file_unit(*u, /*keep_new=*/true)) fail(Failure::WriteError, unit);
}

void write_bytes(int unit, const char* bytes, std::size_t n) {
  platform::Platform& p = host();
  if (unit == kConsole) {
    if (!p.write_all(p.standard_output(), bytes, n)) fail(Failure::WriteError, unit);
    return;
  }
  FileUnit* u = file_unit(unit);
  if (u == nullptr || u->handle == platform::kNoHandle) fail(Failure::WriteError, unit);
  if (u->read_only) fail(Failure::WriteReadOnly, unit);
  if (!u->writing) {
    if (!p.begin_replacement(u->handle, u->name, u->replacement)) fail(Failure::WriteError, unit);
    u->writing = true;
  }
  if (!p.write_all(u->replacement.handle, bytes, n)) fail(Failure::WriteError, unit);
  // Written in place, the first line ends the file right after it.
  if (u->replacement.in_place && !u->truncated) {
    u->truncated = true;
    if (!p.truncate_here(u->replacement.handle)) fail(Failure::WriteError, unit);
  }
}

void write_record(int unit, text::Record& record) {
  std::size_t n = record.size <= text::Record::kCapacity ? record.size : text::Record::kCapacity;
  record.bytes[n] = '\r';
  record.bytes[n + 1] = '\n';
  write_bytes(unit, record.bytes, n + 2);
}

text::LineSource& line_source(int unit) {
  if (FileUnit* u = file_unit(unit)) return u->lines;
  Run& run = current();
  if (!run.keyboard_connected) {
    run.keyboard_connected = true;
    run.keyboard_stream.handle = host().standard_input();
    run.keyboard.reset(&run.keyboard_stream);
  }
  return run.keyboard;
}

void close_all_channels() {
  close_all_units(Ending::Normal);
}

}  // namespace runtime
