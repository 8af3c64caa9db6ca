// The host on POSIX systems: the process's own standard streams, its working
// directory, its signals and the system's command interpreter. The files part
// (posix_files.cpp) opens, saves and cuts files; the process part
// (posix_process.cpp) has the start, the terminal, the console events and the
// commands; the console's character set is posix_charset.cpp's.
#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/system.h"
#include "posix_charset.h"
#include "posix_files.h"
#include "posix_process.h"

namespace platform {

namespace {

int fd(Handle h) {
  return static_cast<int>(h);
}

// Waits until the descriptor is ready for the request; false when it cannot
// be waited for.
bool wait_ready(int descriptor, short events) {
  pollfd p{descriptor, events, 0};
  while (poll(&p, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool write_raw(Handle h, const char* bytes, std::size_t n) {
  while (n > 0) {
    const ssize_t put = ::write(fd(h), bytes, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_ready(fd(h), POLLOUT)) continue;
      if (h == STDOUT_FILENO && errno == EIO && posix::hung_up(fd(h))) posix::closed_window();
      return false;
    }
    if (put == 0) return false;
    bytes += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

class PosixPlatform final : public Platform {
 public:
  // Made on the first call of system(), before anything else happens.
  PosixPlatform() { posix::start_process(); }

  // The standard streams.
  Handle standard_input() override { return STDIN_FILENO; }
  Handle standard_output() override { return STDOUT_FILENO; }
  Handle standard_error() override { return STDERR_FILENO; }
  long read(Handle h, char* buffer, std::size_t n) override;
  bool write_all(Handle h, const char* bytes, std::size_t n) override;

  // Files and saves (posix_files.cpp).
  OpenResult open_file(const char* name) override { return posix::open_file(name); }
  bool begin_save(Handle connected, const char* name, Save& out) override {
    return posix::begin_save(connected, name, out);
  }
  bool sync(Handle h) override { return posix::sync(h); }
  bool commit_save(const Save& save, const char* name) override {
    return posix::commit_save(save, name);
  }
  void discard_save(const Save& save) override { posix::discard_save(save); }
  bool truncate_here(Handle h) override { return posix::truncate_here(h); }
  void close(Handle h) override { posix::close(h); }

  // The process: its end, its console events and the commands at the pause
  // (posix_process.cpp).
  void return_unread_input(std::size_t unread_input) override;
  [[noreturn]] void exit_process(std::uint32_t status) override {
    _exit(static_cast<int>(status & 0xFFu));
  }
  void install_console_handler(void (*on_event)(ConsoleEvent)) override {
    posix::install_console_handler(on_event);
  }
  [[noreturn]] void end_for_event(ConsoleEvent event) override { posix::end_for_event(event); }
  bool run_command(const char* line, std::size_t unread_input) override {
    return posix::run_command(line, unread_input);
  }

 private:
  // Standard output is a terminal whose character set is UTF-8: decided once,
  // from the locale's environment (a static program has no locale files).
  bool utf8_terminal() {
    if (utf8_terminal_ < 0) {
      utf8_terminal_ = isatty(STDOUT_FILENO) == 1 && utf8_codeset(ctype_locale()) ? 1 : 0;
    }
    return utf8_terminal_ == 1;
  }

  // Standard input cannot be positioned and is no terminal (a pipe, a
  // socket): decided at the first read.
  bool input_unpositionable() {
    if (input_unpositionable_ < 0) {
      input_unpositionable_ =
          lseek(STDIN_FILENO, 0, SEEK_CUR) < 0 && errno == ESPIPE && isatty(STDIN_FILENO) != 1;
    }
    return input_unpositionable_ == 1;
  }

  int utf8_terminal_ = -1;         // not yet decided
  int input_unpositionable_ = -1;  // not yet decided
};

long PosixPlatform::read(Handle h, char* buffer, std::size_t n) {
  // A byte at a time from a pipe; a terminal gives a line a read anyway.
  if (h == STDIN_FILENO && n > 1 && input_unpositionable()) n = 1;
  while (true) {
    const ssize_t got = ::read(fd(h), buffer, n);
    if (got > 0) return static_cast<long>(got);
    if (got < 0 && errno == EINTR) continue;
    // A stream left non-blocking by whoever started the program.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_ready(fd(h), POLLIN)) {
      continue;
    }
    if (h == STDIN_FILENO && posix::hung_up(fd(h))) posix::closed_window();
    return got < 0 ? -1 : 0;
  }
}

bool PosixPlatform::write_all(Handle h, const char* bytes, std::size_t n) {
  if (h != STDOUT_FILENO || !utf8_terminal()) return write_raw(h, bytes, n);
  // Each record still goes out in one write, in its UTF-8 form.
  char converted[4096];
  while (n > 0) {
    const std::size_t piece = n < sizeof converted / 2 ? n : sizeof converted / 2;
    if (!write_raw(h, converted, latin1_to_utf8(bytes, piece, converted))) return false;
    bytes += piece;
    n -= piece;
  }
  return true;
}

void PosixPlatform::return_unread_input(std::size_t unread_input) {
  if (unread_input > 0) lseek(STDIN_FILENO, -static_cast<off_t>(unread_input), SEEK_CUR);
}

}  // namespace

Platform& system() {
  // Made on the first call, which the program makes before anything else:
  // the standard streams are safe and the start's signal dispositions known
  // before the run opens a file or changes a disposition.
  static PosixPlatform host;
  return host;
}

}  // namespace platform
