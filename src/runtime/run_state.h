// The state of one run, private to the run-time: the host it runs on, its
// four units (5 the keyboard, 6 the console, 10 Angles.txt or Tensor.txt, 11
// answer.txt) and the routines active in it. All of it is fixed-size,
// statically allocated, and set anew as one value by start() (run.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "text/linesource.h"

namespace runtime {

// A stream of bytes read through the host.
class HostStream final : public text::ByteStream {
 public:
  long read(char* buffer, std::size_t n) override;
  platform::Handle handle = platform::kNoHandle;
};

// A file unit: connected by an open, disconnected by a close. Its
// connection is the handle of the file as opened.
struct FileUnit {
  int unit = 0;
  platform::Handle handle = platform::kNoHandle;
  bool read_only = false;
  bool writing = false;  // the first line written has started the save
  platform::Save save;
  char name[64] = {};
  HostStream stream;
  text::LineSource lines;
};

struct Frame {
  const char* routine;
  const char* source;
};

struct Run {
  static constexpr int kMaxFrames = 16;
  platform::Platform* host = nullptr;
  FileUnit data;
  FileUnit answer;
  HostStream keyboard_stream;
  text::LineSource keyboard;
  bool keyboard_connected = false;
  Frame frames[kMaxFrames] = {};
  int depth = 0;
};

// The current run, and its host.
Run& current();
platform::Platform& host();

// The file unit 10 or 11, or nullptr for any other number.
FileUnit* file_unit(int unit);

// The name failure reports show: "CONIN$", "CONOUT$" or the file name as opened.
const char* unit_name(int unit);

// Ends the run through its host with this exit status.
[[noreturn]] void end_run(std::uint32_t status);

// Ends a run that a failure report ends: closes every open file unit, each
// new file put in place but the failed unit's, then ends with this status.
[[noreturn]] void end_failed_run(std::uint32_t status, int failed_unit);

}  // namespace runtime
