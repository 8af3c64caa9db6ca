// A host held in memory: standard input is a string, files are a map of
// names to contents with attributes, standard output and standard error are
// captured, and the end of a run is recorded instead of ending the process.
// Tests and fuzzers run the whole program in-process on it:
//
//   platform::MemoryPlatform host;
//   host.input = "N\n30\n45\n60\nS\n...";
//   host.files["Tensor.txt"] = {"2\n10 2 3\n2 20 4\n3 4 30\n"};
//   int status = driver::run(host);     // host.out, host.err, host.files
//
// Faults are injected as SQLite tests its I/O: the Nth call of one kind
// (open, read, write, truncate, rename, close) fails with a chosen error; the
// run stops dead before its Nth call of any kind, as a kill would, leaving the
// files as they are at that instant; a console event arrives at the Nth wait
// (a read of standard input, or a command at the pause), or before any call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace platform {

class MemoryPlatform final : public Platform {
 public:
  enum class Kind {
    Regular,
    Directory,   // the open fails: "open failure"
    FullDevice,  // reads give nothing, every write fails (like /dev/full)
  };
  struct File {
    std::string content;
    Kind kind = Kind::Regular;
    bool read_only = false;  // opened for reading only; writing it is refused
  };

  // The kinds of call that can be made to fail. Opening the new file of a
  // replacement counts as an open, putting it in place as a rename, and
  // dropping it as a close.
  enum class Op { Open, Read, Write, Truncate, Rename, Close, Command, Exit };
  static constexpr int kOps = 8;

  // What one platform call did: its kind and, for files, the name.
  struct Call {
    Op op;
    std::string name;  // "CONIN$", "CONOUT$", "stderr" or the file's name
    std::size_t bytes = 0;
  };

  // --- The world before the run.
  std::string input;                  // bytes of standard input
  std::map<std::string, File> files;  // the working directory
  bool folder_writable = true;        // false: no file can be created in it
  bool input_closed = false;          // no standard input at all: reads fail
  bool output_closed = false;         // no standard output: writes fail
  // Hand out standard input one line per read, as a terminal does, so that
  // the run waits once for every line.
  bool input_lines = false;
  // Standard input is a file, so it can be positioned: a command at the pause
  // is handed the input from the first byte the run has not consumed.
  bool input_seekable = false;
  // What a command at the pause reads of standard input: given the line and
  // the input it finds, the number of bytes it consumes (none when unset).
  std::function<std::size_t(const std::string& line, std::string_view input)> command_reads;

  // --- Faults.
  // The nth call (from 1) of this kind fails; `error` is the system's error
  // number the failure stands for (an OpenError for opens).
  void fail_nth(Op op, long n, int error = 5 /* EIO */);
  // Before its nth call of any kind the run stops dead: nothing more happens.
  void stop_at(long n) { stop_at_ = n; }
  // At the nth wait the user presses Ctrl+C (or the event given).
  void event_at_wait(long n, ConsoleEvent event = ConsoleEvent::ControlC) {
    event_wait_ = n;
    event_ = event;
  }

  // Before its nth call of any kind the user presses Ctrl+C (or the event
  // given), as a signal arrives at any instant.
  void event_at_call(long n, ConsoleEvent event = ConsoleEvent::ControlC) {
    event_call_ = n;
    event_ = event;
  }

  // --- What the run did.
  std::string out;                       // standard output
  std::string err;                       // standard error
  std::optional<std::uint32_t> status;   // exit status of a run that ended
  std::optional<ConsoleEvent> ended_by;  // the event that ended it
  bool stopped = false;                  // stopped dead by stop_at
  std::vector<std::string> commands;     // lines handed to the interpreter
  std::vector<Call> trace;               // every call, in order, when kept
  bool keep_trace = true;
  long calls() const { return calls_; }
  long waits() const { return waits_; }
  // The content of a file, or nullopt when it does not exist.
  std::optional<std::string> content(const std::string& name) const;

  // --- The interface.
  Handle standard_input() override { return 0; }
  Handle standard_output() override { return 1; }
  Handle standard_error() override { return 2; }
  OpenResult open_file(const char* name) override;
  long read(Handle h, char* buffer, std::size_t n) override;
  bool write_all(Handle h, const char* bytes, std::size_t n) override;
  bool begin_replacement(Handle connected, const char* name, Replacement& out) override;
  bool commit_replacement(const Replacement& replacement, const char* name) override;
  void discard_replacement(const Replacement& replacement) override;
  bool truncate_here(Handle h) override;
  void close(Handle h) override;
  [[noreturn]] void exit_process(std::uint32_t status) override;
  void install_console_handler(void (*on_event)(ConsoleEvent)) override { on_event_ = on_event; }
  [[noreturn]] void end_for_event(ConsoleEvent event) override;
  bool run_command(const char* line, std::size_t unread_input) override;

  // The name under which a replacement's new file sits beside `name`.
  static std::string replacement_name(const std::string& name) { return name + ".new~"; }

 private:
  struct Open {
    std::string name;
    std::size_t position = 0;
    bool writable = false;
    bool live = false;
  };

  // Counts the call; stops the run when its number has come. True when this
  // call is the one of its kind that must fail.
  bool enter(Op op, const std::string& name, std::size_t bytes = 0);
  [[noreturn]] void stop_dead();
  const std::string& handle_name(Handle h) const;
  void wait();

  std::vector<Open> open_;  // handle h >= 3 is open_[h - 3]
  std::size_t input_at_ = 0;
  long counts_[kOps] = {};
  long fail_at_[kOps] = {};
  int fail_error_[kOps] = {};
  long calls_ = 0;
  long stop_at_ = 0;
  long waits_ = 0;
  long event_wait_ = 0;
  long event_call_ = 0;
  ConsoleEvent event_ = ConsoleEvent::ControlC;
  void (*on_event_)(ConsoleEvent) = nullptr;
};

}  // namespace platform
