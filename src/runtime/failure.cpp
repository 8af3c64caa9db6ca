#include "runtime/failure.h"

#include <cstddef>
#include <cstring>

#include "platform/platform.h"
#include "run_state.h"

namespace runtime {

namespace {

// The tag of every report line: this program's run-time support.
constexpr const char kTag[] = "viraxial-rt";
constexpr const char kImage[] = "viraxial";

struct Message {
  Failure failure;
  const char* text;  // "%d" takes the unit, "%s" its name
};

constexpr Message kMessages[] = {
    {Failure::EndOfFile, "end-of-file during read, unit %d, file %s"},
    {Failure::SyntaxError, "list-directed I/O syntax error, unit %d, file %s"},
    {Failure::ConversionError, "input conversion error, unit %d, file %s"},
    {Failure::ReadError, "error during read, unit %d, file %s"},
    {Failure::WriteError, "error during write, unit %d, file %s"},
    {Failure::WriteReadOnly, "write to READONLY file, unit %d, file %s"},
    {Failure::FileNotFound, "file not found, unit %d, file %s"},
    {Failure::PermissionDenied, "permission to access file denied, unit %d, file %s"},
    {Failure::OpenFailure, "open failure, unit %d, file %s"},
    {Failure::FileNameError, "file name specification error, unit %d, file %s"},
};

// A report line composed in a fixed buffer, with no allocation and no library
// formatting, so that the console-event path can use it too.
class Line {
 public:
  Line& add(const char* s) { return add(s, std::strlen(s)); }
  Line& add(const char* s, std::size_t n) {
    if (n > kCapacity - size_) n = kCapacity - size_;
    std::memcpy(bytes_ + size_, s, n);
    size_ += n;
    return *this;
  }
  Line& add(int v) {
    char digits[12];
    int n = 0;
    unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (v < 0 && size_ < kCapacity) bytes_[size_++] = '-';
    while (n > 0 && size_ < kCapacity) bytes_[size_++] = digits[--n];
    return *this;
  }
  // Pads with blanks up to the column.
  Line& column(std::size_t at) {
    const std::size_t to = (at < kCapacity ? at : kCapacity - 1) + 1;
    if (size_ < to) {
      std::memset(bytes_ + size_, ' ', to - size_);
      size_ = to;
    } else if (size_ < kCapacity) {
      bytes_[size_++] = ' ';
    }
    return *this;
  }
  // Writes the line and its line end with one write; a standard error that
  // cannot be written loses the report, the exit status still tells.
  void put() {
    bytes_[size_++] = '\n';
    platform::Platform& p = host();
    p.write_all(p.standard_error(), bytes_, size_);
  }

 private:
  static constexpr std::size_t kCapacity = 254;
  char bytes_[kCapacity + 1];
  std::size_t size_ = 0;
};

// The report's message, with "%d" for the unit and "%s" for its name.
const char* message(Failure failure) {
  for (const Message& m : kMessages) {
    if (m.failure == failure) return m.text;
  }
  return "";
}

void put_message(Line& line, const char* text, int unit) {
  const char* run = text;  // the text since the last placeholder
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] != '%' || (p[1] != 'd' && p[1] != 's')) continue;
    line.add(run, static_cast<std::size_t>(p - run));
    if (p[1] == 'd') {
      line.add(unit);
    } else {
      line.add(unit_name(unit));
    }
    ++p;
    run = p + 1;
  }
  line.add(run);
}

void put_listing() {
  Line heading;
  heading.add("Image").column(18).add("PC").column(37).add("Routine").column(56).add("Line").column(
      68);
  heading.add("Source").put();
  const Run& run = current();
  int shown = run.depth < Run::kMaxFrames ? run.depth : Run::kMaxFrames;
  for (int i = shown - 1; i >= 0; --i) {
    Line row;
    row.add(kImage).column(18).add("Unknown").column(37).add(run.frames[i].routine).column(56);
    row.add("Unknown").column(68).add(run.frames[i].source).put();
  }
}

}  // namespace

void fail(Failure failure, int unit) {
  const char* text = message(failure);
  int number = static_cast<int>(failure);
  Line line;
  line.add(kTag).add(": severe (").add(number).add("): ");
  put_message(line, text, unit);
  line.put();
  put_listing();
  end_failed_run(0xC0000000u + static_cast<unsigned>(number), unit);
}

RoutineScope::RoutineScope(const char* routine, const char* source) {
  Run& run = current();
  if (run.depth < Run::kMaxFrames) run.frames[run.depth] = {routine, source};
  ++run.depth;
}

RoutineScope::~RoutineScope() {
  --current().depth;
}

void report_event(const char* name) {
  Line line;
  line.add(kTag).add(": error (200): program aborting due to ").add(name).add(" event").put();
}

}  // namespace runtime
