#include "runtime/units.h"

#include <cstring>

#include "run_state.h"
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

// Disconnects the unit, if connected, and ends its save: kept (keep_new),
// the lines are synced, a file written in place is cut after the last of
// them, and a new file takes the file's place; dropped, a new file goes.
// False when the lines could not be kept: a new file then leaves the file
// its earlier content.
//
// A console event can come at any call here; its handler disconnects the
// unit again, dropping the save, and never returns. So the unit is marked
// disconnected only once its connection is closed, and its save ended only
// once the new file is in place or dropped.
bool close_and_end_save(FileUnit& u, bool keep_new) {
  platform::Platform& p = host();
  const bool saving = u.writing;
  bool kept = true;
  if (u.handle != platform::kNoHandle) {
    if (saving && keep_new) {
      if (u.save.in_place) kept = p.truncate_here(u.save.handle);
      kept = kept && p.sync(u.save.handle);
    }
    // The connection goes first: some systems put no file in the place of
    // one that is still open.
    p.close(u.handle);
    u.handle = platform::kNoHandle;
    u.stream.handle = platform::kNoHandle;
  }
  if (!saving) return kept;
  if (!u.save.in_place) {
    if (keep_new && kept) {
      kept = p.commit_save(u.save, u.name);
    } else {
      p.discard_save(u.save);
    }
  }
  u.writing = false;
  return kept;
}

}  // namespace

long HostStream::read(char* buffer, std::size_t n) {
  return handle == platform::kNoHandle ? 0 : host().read(handle, buffer, n);
}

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
  u->save = {};
  u->stream.handle = opened.handle;
  u->lines.reset(&u->stream);
  return true;
}

void close_unit(int unit) {
  FileUnit* u = file_unit(unit);
  if (u != nullptr && !close_and_end_save(*u, /*keep_new=*/true)) fail(Failure::WriteError, unit);
}

void close_all_units(Ending ending, int failed_unit) {
  Run& run = current();
  if (run.host == nullptr) return;
  for (FileUnit* u : {&run.data, &run.answer}) {
    const bool keep_new =
        ending == Ending::Normal || (ending == Ending::Failure && u->unit != failed_unit);
    close_and_end_save(*u, keep_new);
  }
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
    if (!p.begin_save(u->handle, u->name, u->save)) fail(Failure::WriteError, unit);
    u->writing = true;
  }
  if (!p.write_all(u->save.handle, bytes, n)) fail(Failure::WriteError, unit);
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

}  // namespace runtime
