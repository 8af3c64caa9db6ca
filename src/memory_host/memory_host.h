// A host held in memory: standard input is a string, files are a map of
// names to contents with attributes, standard output and standard error are
// captured, and the end of a run is recorded instead of ending the process.
// Tests and fuzzers run the whole program in-process on it (the program
// itself never links it):
//
//   platform::MemoryPlatform host;
//   host.input = "N\n30\n45\n60\nS\n...";
//   host.files["Tensor.txt"] = {"2\n10 2 3\n2 20 4\n3 4 30\n"};
//   int status = driver::run(host);     // host.out, host.err, host.files
//
// Its calls can be made to fail, the run killed or interrupted at any
// of them (fault_injector.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "memory_host/fault_injector.h"
#include "platform/platform.h"

namespace platform {

class MemoryPlatform final : public Platform, public FaultInjector {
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
    // What the user set up on it (links, owner, access lists) a new file
    // would not keep: it is saved in place.
    bool saved_in_place = false;
  };

  // --- The world before the run.
  std::string input;                  // bytes of standard input
  std::map<std::string, File> files;  // the working directory
  bool folder_writable = true;        // false: no file can be created in it
  // Hand out standard input one line per read, as a terminal does, so that
  // the run waits once for every line.
  bool input_lines = false;
  // Standard input is a file, so it can be positioned: a command at the pause
  // is handed the input from the first byte the run has not consumed.
  bool input_seekable = false;
  // What a command at the pause reads of standard input: given the line and
  // the input it finds, the number of bytes it consumes (none when unset).
  std::function<std::size_t(const std::string& line, std::string_view input)> command_reads;

  // --- What the run did.
  std::string out;                       // standard output
  std::string err;                       // standard error
  std::optional<std::uint32_t> status;   // exit status of a run that ended
  std::optional<ConsoleEvent> ended_by;  // the event that ended it
  std::vector<std::string> commands;     // lines handed to the interpreter
  // Connections and new files still open.
  int open_handles() const;
  // The content of a file, or nullopt when it does not exist.
  std::optional<std::string> content(const std::string& name) const;

  // Makes the host what a new one is, no fault set, keeping the memory its
  // strings and tables hold: a fuzzer runs one input after another on one host.
  void reset();

  // --- The interface.
  Handle standard_input() override { return 0; }
  Handle standard_output() override { return 1; }
  Handle standard_error() override { return 2; }
  long read(Handle h, char* buffer, std::size_t n) override;
  bool write_all(Handle h, const char* bytes, std::size_t n) override;
  OpenResult open_file(const char* name) override;
  bool begin_save(Handle connected, const char* name, Save& out) override;
  bool sync(Handle h) override;
  bool commit_save(const Save& save, const char* name) override;
  void discard_save(const Save& save) override;
  bool truncate_here(Handle h) override;
  void close(Handle h) override;
  void return_unread_input(std::size_t unread_input) override;
  [[noreturn]] void exit_process(std::uint32_t status) override;
  void install_console_handler(void (*on_event)(ConsoleEvent)) override { on_event_ = on_event; }
  [[noreturn]] void end_for_event(ConsoleEvent event) override;
  bool run_command(const char* line, std::size_t unread_input) override;

  // The name under which a save's new file sits beside `name`.
  static std::string save_name(const std::string& name) { return name + ".new~"; }

 private:
  struct Open {
    std::string name;
    std::size_t position = 0;
    bool writable = false;
    bool live = false;
  };

  [[noreturn]] void kill_now() override;
  const std::string& handle_name(Handle h) const;

  std::vector<Open> open_;  // handle h >= 3 is open_[h - 3]
  std::size_t input_at_ = 0;
};

}  // namespace platform
