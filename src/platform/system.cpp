// The host of the process: the operating system's calls (os.h) behind the
// platform interface.
#include "platform/system.h"

#include "platform/os.h"

namespace platform {

namespace {

class SystemHost final : public Platform {
 public:
  SystemHost() { os::start_process(); }
  Handle standard_input() override { return os::standard_input(); }
  Handle standard_output() override { return os::standard_output(); }
  Handle standard_error() override { return os::standard_error(); }
  OpenResult open_file(const char* name) override { return os::open_file(name); }
  long read(Handle h, char* buffer, std::size_t n) override { return os::read(h, buffer, n); }
  bool write_all(Handle h, const char* bytes, std::size_t n) override {
    return os::write_all(h, bytes, n);
  }
  bool begin_replacement(Handle connected, const char* name, Replacement& out) override {
    return os::begin_replacement(connected, name, out);
  }
  bool commit_replacement(const Replacement& replacement, const char* name) override {
    return os::commit_replacement(replacement, name);
  }
  void discard_replacement(const Replacement& replacement) override {
    os::discard_replacement(replacement);
  }
  bool truncate_here(Handle h) override { return os::truncate_here(h); }
  void close(Handle h) override { os::close(h); }
  [[noreturn]] void exit_process(std::uint32_t status) override { os::exit_process(status); }
  void install_console_handler(void (*on_event)(ConsoleEvent)) override {
    os::install_console_handler(on_event);
  }
  [[noreturn]] void end_for_event(ConsoleEvent event) override { os::end_for_event(event); }
  bool run_command(const char* line, std::size_t unread_input) override {
    return os::run_command(line, unread_input);
  }
};

}  // namespace

Platform& system() {
  // Made on the first call, which the program makes before anything else:
  // the standard streams are safe and the start's signal dispositions known
  // before the run opens a file or changes a disposition.
  static SystemHost host;
  return host;
}

}  // namespace platform
