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

#include <initializer_list>

#include "textio/platform/platform.h"

namespace textio::platform {

namespace {

int fd(Handle h) {
  return static_cast<int>(h);
}

void (*g_on_event)(ConsoleEvent) = nullptr;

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

OpenError classify(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return OpenError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return OpenError::PermissionDenied;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return OpenError::NameError;
    default:
      return OpenError::Other;
  }
}

}  // namespace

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
  result.error = classify(first_error);
  return result;
}

long read(Handle h, char* buffer, std::size_t n) {
  ssize_t got;
  do {
    got = ::read(fd(h), buffer, n);
  } while (got < 0 && errno == EINTR);
  return got < 0 ? -1 : static_cast<long>(got);
}

bool write_all(Handle h, const char* bytes, std::size_t n) {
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

void truncate_here(Handle h) {
  struct stat st;
  if (fstat(fd(h), &st) != 0 || !S_ISREG(st.st_mode)) return;
  off_t at = lseek(fd(h), 0, SEEK_CUR);
  if (at >= 0) {
    while (ftruncate(fd(h), at) != 0 && errno == EINTR) {
    }
  }
}

void close(Handle h) {
  if (h != kNoHandle) ::close(fd(h));
}

void exit_process(std::uint32_t status) {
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

void end_for_event(ConsoleEvent event) {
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

}  // namespace textio::platform
