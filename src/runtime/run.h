// The state of one run: the host it runs on, its four units (5 the
// keyboard, 6 the console, 10 Angles.txt or Tensor.txt, 11 answer.txt) and
// the routines active in it. One run at a time; all of it is fixed-size,
// statically allocated, and set anew by start().
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "text/linesource.h"

namespace runtime {

inline constexpr int kKeyboard = 5;
inline constexpr int kConsole = 6;
inline constexpr int kDataFile = 10;
inline constexpr int kAnswerFile = 11;

// A stream of bytes read through the host.
class HostStream final : public text::ByteStream {
 public:
  long read(char* buffer, std::size_t n) override;
  platform::Handle handle = platform::kNoHandle;
};

// A file unit: connected by an open, disconnected by a close.
struct FileUnit {
  int unit = 0;
  platform::Handle handle = platform::kNoHandle;
  bool read_only = false;
  bool writing = false;  // the first line written has started the replacement
  bool truncated = false;
  platform::Replacement replacement;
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

// Starts a new run on this host: every unit closed, no routine active.
void start(platform::Platform& host);

// The current run, and its host.
Run& current();
platform::Platform& host();

// The file unit 10 or 11, or nullptr for any other number.
FileUnit* file_unit(int unit);

// The name failure reports show: "CONIN$", "CONOUT$" or the file name as opened.
const char* unit_name(int unit);

// How the units still open are closed when a run ends early.
enum class Ending {
  Normal,   // every new file is put in place
  Failure,  // the same, but for the unit whose failure ends the run
  Event,    // a console event: no new file is put in place
};

// Ends the run through its host with this exit status.
[[noreturn]] void end_run(std::uint32_t status);

// Closes the unit, if open; a new file its lines went to takes the file's
// place (keep_new) or is dropped. False when the new file could not be put
// in place: the file keeps its earlier content.
bool close_file_unit(FileUnit& u, bool keep_new);

// Closes every open file unit. Async-signal-safe on the operating systems.
void close_all_units(Ending ending, int failed_unit = 0);

}  // namespace runtime
