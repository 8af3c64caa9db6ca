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
#include <emscripten.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/open_error.h"
#include "platform/platform.h"
#include "platform/system.h"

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

// Brings the working folder up to date from the browser's storage.
EM_ASYNC_JS(void, viraxial_refresh_files, (), {
  await Module.host.refreshFiles();
});

// Saves the working folder to the browser's storage.
EM_ASYNC_JS(void, viraxial_persist_files, (), {
  await Module.host.persistFiles();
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

// The new file of a save sits beside its file as ".NAME.new"; at most
// the two file units write at once.
struct Pending {
  int fd = -1;
  char path[80] = {};
};

class WebPlatform final : public Platform {
 public:
  Handle standard_input() override { return 0; }
  Handle standard_output() override { return 1; }
  Handle standard_error() override { return 2; }

  OpenResult open_file(const char* name) override {
    OpenResult result;
    if (name == nullptr || *name == '\0') {
      result.error = OpenError::NameError;
      return result;
    }
    // While no file is open the folder can safely take what the storage holds.
    if (open_files_ == 0) viraxial_refresh_files();
    int h = ::open(name, O_RDWR | O_CREAT, 0666);
    if (h < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      const int first_error = errno;
      h = ::open(name, O_RDONLY);
      if (h < 0) {
        result.error = open_error(errno == ENOENT ? first_error : errno);
        return result;
      }
      result.read_only = true;
    } else if (h < 0) {
      result.error = open_error(errno);
      return result;
    }
    // The console's handles are 0 to 2; a file's never are.
    if (h <= 2) {
      ::close(h);
      result.error = OpenError::Other;
      return result;
    }
    ++open_files_;
    result.handle = h;
    return result;
  }

  long read(Handle h, char* buffer, std::size_t n) override {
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

  bool write_all(Handle h, const char* bytes, std::size_t n) override {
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

  bool begin_save(Handle connected, const char* name, Save& out) override {
    out = {connected, true};
    Pending* slot = pending(-1);
    const std::size_t size = std::strlen(name);
    // Only a bare name in the working folder gets a new file beside it;
    // anything else is written in place.
    if (slot == nullptr || std::strchr(name, '/') != nullptr || size + 6 >= sizeof slot->path) {
      return true;
    }
    slot->path[0] = '.';
    std::memcpy(slot->path + 1, name, size);
    std::memcpy(slot->path + 1 + size, ".new", 5);
    const int fresh = ::open(slot->path, O_RDWR | O_CREAT | O_TRUNC, 0666);
    if (fresh < 0) return true;
    slot->fd = fresh;
    ++open_files_;
    out = {fresh, false};
    return true;
  }

  // The browser's storage is saved after the close (persistFiles).
  bool sync(Handle) override { return true; }

  bool commit_save(const Save& save, const char* name) override {
    Pending* slot = pending(fd(save.handle));
    if (slot == nullptr) return false;
    const int fresh = slot->fd;
    slot->fd = -1;
    // Emscripten 3.1.6 keeps a file replaced by a rename in its table of
    // names, where it comes back once the name is removed; so the old file
    // first steps aside, the new one takes its name, and the old one goes.
    // The storage is saved from the folder after the close, so for it all
    // of this is one step.
    char old[sizeof slot->path + 4];
    std::memcpy(old, slot->path, std::strlen(slot->path) - 3);
    std::memcpy(old + std::strlen(slot->path) - 3, "old", 4);
    ::unlink(old);
    struct stat st;
    const bool existed = ::stat(name, &st) == 0;
    bool ok = !existed || ::rename(name, old) == 0;
    if (ok && ::rename(slot->path, name) != 0) {
      ok = false;
      if (existed) ::rename(old, name);
    }
    if (ok && existed) ::unlink(old);
    if (!ok) ::unlink(slot->path);
    close(fresh);
    return ok;
  }

  void discard_save(const Save& save) override {
    Pending* slot = pending(fd(save.handle));
    if (slot == nullptr) return;
    const int fresh = slot->fd;
    slot->fd = -1;
    ::unlink(slot->path);
    close(fresh);
  }

  bool truncate_here(Handle h) override {
    if (h <= 2) return true;
    const off_t at = ::lseek(fd(h), 0, SEEK_CUR);
    if (at < 0) return false;
    return ::ftruncate(fd(h), at) == 0;
  }

  // The storage is saved after every close, except while a new file waits
  // to take its file's place: the connection closes first, and saving then
  // would store the old file as if new. The storage tells a changed file by
  // its time, to the millisecond, and the new file often has the same
  // millisecond as the old one (created empty by the open), so the save after
  // the replacement would leave the old content stored.
  void close(Handle h) override {
    if (h == kNoHandle || h <= 2) return;
    ::close(fd(h));
    if (open_files_ > 0) --open_files_;
    if (!replacing()) viraxial_persist_files();
  }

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
  bool replacing() const {
    for (const Pending& p : pending_) {
      if (p.fd != -1) return true;
    }
    return false;
  }

  Pending* pending(int descriptor) {
    for (Pending& p : pending_) {
      if (p.fd == descriptor) return &p;
    }
    return nullptr;
  }

  void (*on_event_)(ConsoleEvent) = nullptr;
  Pending pending_[2];
  int open_files_ = 0;
};

WebPlatform g_system;

}  // namespace

Platform& system() {
  return g_system;
}

}  // namespace platform
