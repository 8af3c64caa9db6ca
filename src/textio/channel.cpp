/*
 * Maps unit numbers to two static file channels and one keyboard source, and turns failed platform
 * calls into failure reports. open_unknown connects a file channel and points its line source at
 * the channel's own stream; line_source hands that source to the readers, while write_record and
 * write_bytes send output to the console or to the channel's handle. A file channel counts as
 * connected while its handle differs from kNoHandle, so opening, writing and closing test that
 * value first.
 */
#include "textio/channel.h"

#include <cstring>

#include "textio/failure.h"
#include "textio/platform/platform.h"

namespace textio {

namespace {

class HandleStream final : public ByteStream {
 public:
  long read(char* buffer, std::size_t n) override {
    // A disconnected stream reports 0 bytes, the end of input, so a source still attached to it
    // after close_unit never reaches the system with a stale handle.
    return handle == platform::kNoHandle ? 0 : platform::read(handle, buffer, n);
  }
  platform::Handle handle = platform::kNoHandle;
};

struct FileChannel {
  explicit FileChannel(int u) : unit(u) {}
  int unit;
  platform::Handle handle = platform::kNoHandle;
  bool read_only = false;
  bool written = false;  // the first line written ends the file after it
  char name[64] = {};
  HandleStream stream;
  LineSource lines;
};

FileChannel g_data(kDataFile);
FileChannel g_answer(kAnswerFile);

HandleStream g_keyboard_stream;
LineSource g_keyboard;
bool g_keyboard_connected = false;

FileChannel* file_channel(int unit) {
  if (unit == kDataFile) return &g_data;
  if (unit == kAnswerFile) return &g_answer;
  return nullptr;
}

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

const char* unit_name(int unit) {
  if (unit == kKeyboard) return "CONIN$";
  if (unit == kConsole) return "CONOUT$";
  if (FileChannel* c = file_channel(unit)) return c->name;
  return "";
}

bool open_unknown(int unit, const char* name, bool failure_branch) {
  FileChannel* c = file_channel(unit);
  if (c == nullptr) return false;
  if (c->handle != platform::kNoHandle) close_unit(unit);
  std::size_t n = std::strlen(name);
  // A name of 64 or more characters is cut to 63 for the reports, while the file itself is opened
  // by the full name. The copy is made before the open so that a failed open can be reported by
  // name.
  if (n >= sizeof c->name) n = sizeof c->name - 1;
  std::memcpy(c->name, name, n);
  c->name[n] = '\0';
  platform::OpenResult opened = platform::open_file(name);
  if (opened.handle == platform::kNoHandle) {
    if (failure_branch) return false;
    fail(open_failure(opened.error), unit);
  }
  c->handle = opened.handle;
  c->read_only = opened.read_only;
  c->written = false;
  c->stream.handle = opened.handle;
  c->lines.reset(&c->stream);
  return true;
}

void close_unit(int unit) {
  FileChannel* c = file_channel(unit);
  if (c == nullptr || c->handle == platform::kNoHandle) return;
  platform::Handle h = c->handle;
  // Cleared before the close, so that a close_all_channels interrupting at this point does not
  // close the same handle a second time.
  c->handle = platform::kNoHandle;
  c->stream.handle = platform::kNoHandle;
  platform::close(h);
}

void write_bytes(int unit, const char* bytes, std::size_t n) {
  if (unit == kConsole) {
    if (!platform::write_all(platform::standard_output(), bytes, n))
      fail(Failure::WriteError, unit);
    return;
  }
  FileChannel* c = file_channel(unit);
  if (c == nullptr || c->handle == platform::kNoHandle) fail(Failure::WriteError, unit);
  if (c->read_only) fail(Failure::WriteReadOnly, unit);
  if (!platform::write_all(c->handle, bytes, n)) fail(Failure::WriteError, unit);
  if (!c->written) {
    // The position is now just past the first line, so truncating here drops old text after it;
    // later writes extend the file.
    c->written = true;
    platform::truncate_here(c->handle);
  }
}

void write_record(int unit, Record& record) {
  // The line end goes after at most kCapacity characters, so bytes needs room for two more.
  std::size_t n = record.size <= Record::kCapacity ? record.size : Record::kCapacity;
  record.bytes[n] = '\r';
  record.bytes[n + 1] = '\n';
  write_bytes(unit, record.bytes, n + 2);
}

LineSource& line_source(int unit) {
  if (FileChannel* c = file_channel(unit)) return c->lines;
  if (!g_keyboard_connected) {
    g_keyboard_connected = true;
    g_keyboard_stream.handle = platform::standard_input();
    g_keyboard.reset(&g_keyboard_stream);
  }
  return g_keyboard;
}

void close_all_channels() {
  for (FileChannel* c : {&g_data, &g_answer}) {
    platform::Handle h = c->handle;
    c->handle = platform::kNoHandle;
    if (h != platform::kNoHandle) platform::close(h);
  }
}

}  // namespace textio
