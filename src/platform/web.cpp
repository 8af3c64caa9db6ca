// The host in a web browser (built with Emscripten).
//
// The page (web/runs.js) hands this host an object of its own, Module.host, that
// owns the terminal and the browser's storage:
//   - Standard output and standard error go to host.writeConsole as bytes;
//     the page shows them in its terminal (Latin-1 to UTF-8) and keeps the
//     standard-output bytes as written.
//   - A read of standard input waits, through Asyncify, for host.readKeyboard:
//     the page edits the line (echo, Backspace, Enter) and hands it over with
//     its line feed. Ctrl+C is the control-C event: the read comes back as an
//     event, and the console handler reports it and ends the run.
//   - Files live in Emscripten's file system, in a folder the page keeps in
//     IndexedDB and makes the working directory. Before a file is opened the
//     folder is brought up to date from the storage (another tab may have
//     saved since), and after each close it is saved there (after a file's
//     replacement, once the new file has taken the old one's place).
//   - The end of a run throws RunEnd, so that driver::run returns the status
//     to the page, which shows it and can start another run.
//   - A browser has no command interpreter: a line typed at the pause is not
//     run, and the page says so.
// The files part (web_files.cpp) opens, saves and cuts files and keeps the
// storage up to date around them.
#include <emscripten.h>
#include <errno.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/system.h"
#include "web_files.h"

// clang-format off
EM_JS(void, viraxial_write_console, (int fd, const char* bytes, int n), {
  Module.host.writeConsole(fd, HEAPU8.slice(bytes, bytes + n));
});

// Bytes of the typed line (at most n), or -2 for the control-C event.
EM_ASYNC_JS(int, viraxial_read_keyboard, (char* buffer, int n), {
  const got = await Module.host.readKeyboard(n);
  if (got === null) return -2;
  HEAPU8.set(got, buffer);
  return got.length;
});

EM_JS(void, viraxial_refuse_command, (), {
  Module.host.refuseCommand();
});
// clang-format on

namespace platform {

namespace {

constexpr int kEventRead = -2;

int fd(Handle h) {
  return static_cast<int>(h);
}

class WebPlatform final : public Platform {
 public:
  // The standard streams.
  Handle standard_input() override { return 0; }
  Handle standard_output() override { return 1; }
  Handle standard_error() override { return 2; }
  long read(Handle h, char* buffer, std::size_t n) override;
  bool write_all(Handle h, const char* bytes, std::size_t n) override;

  // Files and saves (web_files.cpp).
  OpenResult open_file(const char* name) override { return web::open_file(name); }
  bool begin_save(Handle connected, const char* name, Save& out) override {
    return web::begin_save(connected, name, out);
  }
  bool sync(Handle h) override { return web::sync(h); }
  bool commit_save(const Save& save, const char* name) override {
    return web::commit_save(save, name);
  }
  void discard_save(const Save& save) override { web::discard_save(save); }
  bool truncate_here(Handle h) override { return web::truncate_here(h); }
  void close(Handle h) override { web::close(h); }

  // The process: its end, its console events and the commands at the pause.
  // The keyboard cannot be positioned.
  void return_unread_input(std::size_t) override {}
  [[noreturn]] void exit_process(std::uint32_t status) override { throw RunEnd{status}; }
  void install_console_handler(void (*on_event)(ConsoleEvent)) override { on_event_ = on_event; }
  // Ctrl+C 0, Ctrl+Break 1, a closed window 2, as on the console.
  [[noreturn]] void end_for_event(ConsoleEvent event) override {
    const std::uint32_t status = event == ConsoleEvent::ControlC       ? 0u
                                 : event == ConsoleEvent::ControlBreak ? 1u
                                                                       : 2u;
    throw RunEnd{status};
  }
  // The page has no command interpreter; standard input is never handed over.
  bool run_command(const char*, std::size_t) override {
    viraxial_refuse_command();
    return false;
  }

 private:
  void (*on_event_)(ConsoleEvent) = nullptr;
};

long WebPlatform::read(Handle h, char* buffer, std::size_t n) {
  if (h == 0) {
    const int limit = n > 65536 ? 65536 : static_cast<int>(n);
    const int got = viraxial_read_keyboard(buffer, limit);
    if (got == kEventRead) {
      if (on_event_ != nullptr) on_event_(ConsoleEvent::ControlC);
      end_for_event(ConsoleEvent::ControlC);
    }
    return got;
  }
  if (h <= 2) return -1;
  ssize_t got;
  do {
    got = ::read(fd(h), buffer, n);
  } while (got < 0 && errno == EINTR);
  return got < 0 ? -1 : static_cast<long>(got);
}

bool WebPlatform::write_all(Handle h, const char* bytes, std::size_t n) {
  if (h == 1 || h == 2) {
    while (n > 0) {
      const int part = n > (1u << 20) ? (1 << 20) : static_cast<int>(n);
      viraxial_write_console(static_cast<int>(h), bytes, part);
      bytes += part;
      n -= static_cast<std::size_t>(part);
    }
    return true;
  }
  if (h == 0) return false;
  while (n > 0) {
    ssize_t put = ::write(fd(h), bytes, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

Platform& system() {
  static WebPlatform host;
  return host;
}

}  // namespace platform
