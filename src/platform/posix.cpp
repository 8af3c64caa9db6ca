// The platform layer on POSIX systems.
//
// Console events are signals: Ctrl+C is SIGINT, Ctrl+Break is SIGQUIT (the
// terminal's Ctrl+\), a closed terminal is SIGHUP. A run they end reports
// failure the conventional way: death by SIGINT or SIGHUP (a shell shows 130
// and 129), and status 131 for SIGQUIT, without the core file its default
// action would leave in the user's directory.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/charset.h"
#include "platform/open_error.h"
#include "platform/platform.h"
#include "platform/system.h"

namespace platform {

namespace {

int fd(Handle h) {
  return static_cast<int>(h);
}

void (*g_on_event)(ConsoleEvent) = nullptr;

[[noreturn]] void end_for_event(ConsoleEvent event);

// The command running at the pause, ended with the program: its process id,
// or minus its process group when it runs in a group of its own.
volatile sig_atomic_t g_command = 0;

void on_signal(int sig) {
  pid_t command = g_command;
  if (command != 0) kill(command, SIGKILL);
  ConsoleEvent event = sig == SIGINT    ? ConsoleEvent::ControlC
                       : sig == SIGQUIT ? ConsoleEvent::ControlBreak
                                        : ConsoleEvent::WindowClose;
  if (g_on_event != nullptr) g_on_event(event);
  end_for_event(event);
}

Handle standard_input() {
  return 0;
}
Handle standard_output() {
  return 1;
}
Handle standard_error() {
  return 2;
}

OpenResult open_file(const char* name) {
  OpenResult result;
  if (name == nullptr || *name == '\0') {
    result.error = OpenError::NameError;
    return result;
  }
  constexpr int kFlags = O_CLOEXEC | O_NOCTTY;
  int h;
  do {
    h = ::open(name, O_RDWR | O_CREAT | kFlags, 0666);
  } while (h < 0 && errno == EINTR);
  if (h >= 0) {
    result.handle = h;
    return result;
  }
  int first_error = errno;
  if (first_error == EACCES || first_error == EPERM || first_error == EROFS ||
      first_error == ETXTBSY) {
    do {
      h = ::open(name, O_RDONLY | kFlags);
    } while (h < 0 && errno == EINTR);
    if (h >= 0) {
      result.handle = h;
      result.read_only = true;
      return result;
    }
    // Neither opened nor created: the refusal to create is the cause.
    if (errno != ENOENT) first_error = errno;
  }
  result.error = open_error(first_error);
  return result;
}

long read(Handle h, char* buffer, std::size_t n) {
  ssize_t got;
  do {
    got = ::read(fd(h), buffer, n);
  } while (got < 0 && errno == EINTR);
  return got < 0 ? -1 : static_cast<long>(got);
}

bool write_raw(Handle h, const char* bytes, std::size_t n) {
  while (n > 0) {
    ssize_t put = ::write(fd(h), bytes, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (put == 0) return false;
    bytes += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

// Standard output is a terminal whose character set is UTF-8: decided once,
// from the locale's environment (a static program has no locale files).
int g_utf8_terminal = -1;  // not yet decided
bool utf8_terminal() {
  if (g_utf8_terminal < 0) {
    g_utf8_terminal = isatty(STDOUT_FILENO) == 1 && utf8_codeset(ctype_locale()) ? 1 : 0;
  }
  return g_utf8_terminal == 1;
}

bool write_all(Handle h, const char* bytes, std::size_t n) {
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

bool truncate_here(Handle h) {
  struct stat st;
  if (fstat(fd(h), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  off_t at = lseek(fd(h), 0, SEEK_CUR);
  if (at < 0) return false;
  while (ftruncate(fd(h), at) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void close(Handle h) {
  if (h != kNoHandle) ::close(fd(h));
}

[[noreturn]] void exit_process(std::uint32_t status) {
  _exit(static_cast<int>(status & 0xFFu));
}

void install_console_handler(void (*on_event)(ConsoleEvent)) {
  g_on_event = on_event;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  // While one event is being reported, the others wait.
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGQUIT);
  sigaddset(&action.sa_mask, SIGHUP);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGQUIT, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

[[noreturn]] void end_for_event(ConsoleEvent event) {
  if (event == ConsoleEvent::ControlBreak) _exit(128 + SIGQUIT);
  int sig = event == ConsoleEvent::ControlC ? SIGINT : SIGHUP;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(sig, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void run_command(const char* line) {
  // At a terminal the command shares the program's process group, so that it
  // keeps the terminal for its own input and the terminal's Ctrl+C reaches
  // both. Elsewhere (input from a file or a pipe) it gets a group of its own,
  // so that an event sent to the program alone ends everything the command
  // started, not only its shell.
  const bool own_group = isatty(STDIN_FILENO) == 0;
  pid_t child = fork();
  if (child < 0) return;
  if (child == 0) {
    if (own_group) setpgid(0, 0);
#if defined(__linux__)
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGPIPE}) sigaction(sig, &fallback, nullptr);
    execl("/bin/sh", "sh", "-c", line, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (own_group) setpgid(child, child);
  g_command = own_group ? -child : child;
  int status;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  g_command = 0;
}

// The new files of the replacements under way, by descriptor; at most the
// two file units write at once.
struct Pending {
  int fd = -1;
  char path[PATH_MAX + 16] = {};
};
Pending g_pending[4];

Pending* pending(int descriptor) {
  for (Pending& p : g_pending) {
    if (p.fd == descriptor) return &p;
  }
  return nullptr;
}

bool begin_replacement(Handle connected, const char* name, Replacement& out) {
  struct stat st;
  if (fstat(fd(connected), &st) != 0) return false;
  // Devices, pipes and sockets are written in place.
  out = {connected, true};
  if (!S_ISREG(st.st_mode)) return true;
  Pending* slot = pending(-1);
  if (slot == nullptr) return true;
  // Beside the file itself: a symbolic link stays a link, and its target
  // gets the new content.
  char target[PATH_MAX];
  struct stat link;
  const char* where = name;
  if (lstat(name, &link) == 0 && S_ISLNK(link.st_mode)) {
    if (realpath(name, target) == nullptr) return true;
    where = target;
  }
  const char* slash = std::strrchr(where, '/');
  const std::size_t folder = slash == nullptr ? 0 : static_cast<std::size_t>(slash - where) + 1;
  const char* base = where + folder;
  if (folder + std::strlen(base) + 10 >= sizeof slot->path) return true;
  std::memcpy(slot->path, where, folder);
  std::size_t at = folder;
  slot->path[at++] = '.';
  std::memcpy(slot->path + at, base, std::strlen(base));
  at += std::strlen(base);
  std::memcpy(slot->path + at, ".XXXXXX", 8);
  int fresh;
  do {
    fresh = mkostemp(slot->path, O_CLOEXEC);
  } while (fresh < 0 && errno == EINTR);
  // Where nothing can be created beside the file, it is written in place.
  if (fresh < 0) return true;
  // The new file takes the old one's permissions, and its owner when allowed.
  if (fchmod(fresh, st.st_mode & 07777) != 0 ||
      (st.st_uid != geteuid() && fchown(fresh, st.st_uid, st.st_gid) != 0)) {
    // The file still gets the content, with the new file's owner and the
    // permissions that could be set.
  }
  slot->fd = fresh;
  out = {fresh, false};
  return true;
}

bool commit_replacement(const Replacement& replacement, const char* name) {
  Pending* slot = pending(fd(replacement.handle));
  if (slot == nullptr) return false;
  const int fresh = slot->fd;
  slot->fd = -1;
  bool ok = true;
  while (fsync(fresh) != 0) {
    if (errno != EINTR) {
      ok = errno == EINVAL || errno == EROFS;  // no way to sync this file: not an error
      break;
    }
  }
  // The target of a link, or the name itself.
  char target[PATH_MAX];
  struct stat link;
  const char* where = name;
  if (lstat(name, &link) == 0 && S_ISLNK(link.st_mode) && realpath(name, target) != nullptr) {
    where = target;
  }
  if (ok && std::rename(slot->path, where) != 0) ok = false;
  if (!ok) unlink(slot->path);
  ::close(fresh);
  return ok;
}

void discard_replacement(const Replacement& replacement) {
  Pending* slot = pending(fd(replacement.handle));
  if (slot == nullptr) return;
  const int fresh = slot->fd;
  slot->fd = -1;
  unlink(slot->path);
  ::close(fresh);
}

class PosixPlatform final : public Platform {
 public:
  Handle standard_input() override { return platform::standard_input(); }
  Handle standard_output() override { return platform::standard_output(); }
  Handle standard_error() override { return platform::standard_error(); }
  OpenResult open_file(const char* name) override { return platform::open_file(name); }
  long read(Handle h, char* buffer, std::size_t n) override { return platform::read(h, buffer, n); }
  bool write_all(Handle h, const char* bytes, std::size_t n) override {
    return platform::write_all(h, bytes, n);
  }
  bool begin_replacement(Handle connected, const char* name, Replacement& out) override {
    return platform::begin_replacement(connected, name, out);
  }
  bool commit_replacement(const Replacement& replacement, const char* name) override {
    return platform::commit_replacement(replacement, name);
  }
  void discard_replacement(const Replacement& replacement) override {
    platform::discard_replacement(replacement);
  }
  bool truncate_here(Handle h) override { return platform::truncate_here(h); }
  void close(Handle h) override { platform::close(h); }
  [[noreturn]] void exit_process(std::uint32_t status) override { platform::exit_process(status); }
  void install_console_handler(void (*on_event)(ConsoleEvent)) override {
    platform::install_console_handler(on_event);
  }
  [[noreturn]] void end_for_event(ConsoleEvent event) override { platform::end_for_event(event); }
  void run_command(const char* line) override { platform::run_command(line); }
};

PosixPlatform g_system;

}  // namespace

Platform& system() {
  return g_system;
}

}  // namespace platform
