// The platform layer on POSIX systems.
//
// Console events are signals: Ctrl+C is SIGINT, Ctrl+Break is SIGQUIT (the
// terminal's Ctrl+\), a closed terminal is SIGHUP, and so is a terminal found
// hung up when the program reads or writes it. A run they end reports failure
// the conventional way: death by SIGINT or SIGHUP (a shell shows 130 and 129),
// and status 131 for SIGQUIT, without the core file its default action would
// leave in the user's directory. An event the program was started with
// ignored (nohup, a background job of a shell without job control) stays
// ignored, for the program and for the commands it runs.
//
// A command typed at the pause runs as a shell runs a job: in a process group
// of its own, which is the terminal's foreground group while it runs when the
// program has the terminal; afterwards the program takes the terminal back
// with its settings. The group's first process stands for the program: it
// passes on to the program the events the terminal sends the group, and the
// program ends the whole group and itself. A command the job-control
// signals stop (Ctrl+Z, or the terminal refused to a background group) stops
// the program with it, and goes on when the program is continued.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "platform/charset.h"
#include "platform/open_error.h"
#include "platform/os.h"
#include "platform/platform.h"

namespace platform::os {

int fd(Handle h) {
  return static_cast<int>(h);
}

void (*g_on_event)(ConsoleEvent) = nullptr;

[[noreturn]] void end_for_event(ConsoleEvent event);
void drop_pending_replacements();

// ---------------------------------------------------------------- the start

// The signals whose dispositions the program may change, as they were when it
// started; a command at the pause gets them back, with the signal mask.
constexpr int kKeptSignals[] = {SIGINT,  SIGQUIT, SIGHUP,  SIGPIPE, SIGXFSZ,
                                SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD};
struct sigaction g_initial_actions[std::size(kKeptSignals)];
sigset_t g_initial_mask;

bool ignored_at_start(int sig) {
  for (std::size_t i = 0; i < std::size(kKeptSignals); ++i) {
    if (kKeptSignals[i] == sig) return g_initial_actions[i].sa_handler == SIG_IGN;
  }
  return false;
}

// A standard descriptor closed at the start is filled with the null device,
// opened the wrong way round (standard input for writing only, standard
// output and error for reading only): it fails every read or write with
// EBADF, as the closed one did, and no file opened later can take its number,
// so neither a failure report nor a console line ever goes into a data file.
void fill_closed_standard_descriptors() {
  for (int slot = 0; slot <= 2; ++slot) {
    if (fcntl(slot, F_GETFD) != -1 || errno != EBADF) continue;
    int filler = ::open("/dev/null", (slot == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (filler < 0) {
      // Without a null device, the right end of a pipe does the same.
      int ends[2];
      if (pipe(ends) != 0) continue;
      filler = slot == 0 ? ends[1] : ends[0];
      ::close(slot == 0 ? ends[0] : ends[1]);
    }
    if (filler != slot) {
      dup2(filler, slot);
      ::close(filler);
    }
  }
}

void start_process() {
  fill_closed_standard_descriptors();
  for (std::size_t i = 0; i < std::size(kKeptSignals); ++i) {
    sigaction(kKeptSignals[i], nullptr, &g_initial_actions[i]);
  }
  sigprocmask(SIG_SETMASK, nullptr, &g_initial_mask);
}

// In a child about to start the interpreter: the start's dispositions and mask.
void restore_initial_signals() {
  for (std::size_t i = 0; i < std::size(kKeptSignals); ++i) {
    sigaction(kKeptSignals[i], &g_initial_actions[i], nullptr);
  }
  sigprocmask(SIG_SETMASK, &g_initial_mask, nullptr);
}

// ---------------------------------------------------------------- the terminal

// While a command at the pause has the terminal: the descriptor of the
// terminal and the program's settings, to take back.
volatile sig_atomic_t g_terminal = -1;
struct termios g_program_modes;

// The command running at the pause, ended with the program: minus its process
// group.
volatile sig_atomic_t g_command = 0;

// Runs with the signals held back (blocked). With SIGTTOU held, a process
// that is not in the terminal's foreground may change the terminal's
// foreground and settings; with the console events held, what the block
// changes, the handler of an event sees either before or after.
class SignalsHeld {
 public:
  explicit SignalsHeld(std::initializer_list<int> signals) {
    sigset_t block;
    sigemptyset(&block);
    for (int sig : signals) sigaddset(&block, sig);
    sigprocmask(SIG_BLOCK, &block, &saved_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

class TerminalAccess final : public SignalsHeld {
 public:
  TerminalAccess() : SignalsHeld{SIGTTOU} {}
};

class EventsHeld final : public SignalsHeld {
 public:
  EventsHeld() : SignalsHeld{SIGINT, SIGQUIT, SIGHUP} {}
};

// The program's foreground and settings back. Async-signal-safe.
void take_back_terminal() {
  const int tty = g_terminal;
  if (tty < 0) return;
  g_terminal = -1;
  TerminalAccess access;
  tcsetpgrp(tty, getpgrp());
  tcsetattr(tty, TCSANOW, &g_program_modes);
}

// A terminal or one that has hung up (its requests then fail with EIO).
bool terminal(int descriptor) {
  struct termios modes;
  return tcgetattr(descriptor, &modes) == 0 || errno == EIO;
}

// A terminal whose other side has gone: the window holding it was closed.
bool hung_up(int descriptor) {
  if (!terminal(descriptor)) return false;
  pollfd p{descriptor, POLLIN, 0};
  while (poll(&p, 1, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return (p.revents & POLLHUP) != 0;
}

// A hung-up terminal is a closed console window, unless that event is ignored.
void closed_window() {
  raise(SIGHUP);
}

void on_signal(int sig) {
  const pid_t command = g_command;
  if (command != 0) kill(command, SIGKILL);
  take_back_terminal();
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

// ---------------------------------------------------------------- files

constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY;

int open_retrying(const char* name, int flags, mode_t mode = 0) {
  int h;
  do {
    h = ::open(name, flags, mode);
  } while (h < 0 && errno == EINTR);
  return h;
}

bool set_blocking(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  return flags != -1 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

bool is_fifo(int descriptor) {
  struct stat st;
  return fstat(descriptor, &st) == 0 && S_ISFIFO(st.st_mode);
}

// A named pipe is opened for reading only: opened for writing too, the
// program would be a writer of its own and its reads would never meet the
// end. The open does not wait for a writer; a read then waits for the
// writers' bytes and meets the end once they have gone, at once when there are
// none. The first write opens the pipe for writing (begin_replacement). -1
// when the name is no named pipe (any longer).
int open_fifo(const char* name, OpenResult& result) {
  const int h = open_retrying(name, O_RDONLY | O_NONBLOCK | kOpenFlags);
  if (h < 0) {
    result.error = open_error(errno);
    return -2;
  }
  if (!is_fifo(h) || !set_blocking(h)) {
    ::close(h);
    return -1;
  }
  result.handle = h;
  result.read_only = faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0;
  return h;
}

OpenResult open_file(const char* name) {
  OpenResult result;
  if (name == nullptr || *name == '\0') {
    result.error = OpenError::NameError;
    return result;
  }
  struct stat st;
  if (::stat(name, &st) == 0 && S_ISFIFO(st.st_mode) && open_fifo(name, result) != -1) {
    return result;
  }
  int h = open_retrying(name, O_RDWR | O_CREAT | kOpenFlags, 0666);
  if (h >= 0) {
    if (is_fifo(h)) {
      // It became a named pipe meanwhile.
      OpenResult fifo;
      const int reader = open_fifo(name, fifo);
      ::close(h);
      if (reader == -1) fifo.error = OpenError::Other;
      return fifo;
    }
    result.handle = h;
    return result;
  }
  int first_error = errno;
  if (first_error == EACCES || first_error == EPERM || first_error == EROFS ||
      first_error == ETXTBSY) {
    h = open_retrying(name, O_RDONLY | kOpenFlags);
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

// Waits until the descriptor is ready for the request; false when it cannot
// be waited for.
bool wait_ready(int descriptor, short events) {
  pollfd p{descriptor, events, 0};
  while (poll(&p, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

long read(Handle h, char* buffer, std::size_t n) {
  while (true) {
    const ssize_t got = ::read(fd(h), buffer, n);
    if (got > 0) return static_cast<long>(got);
    if (got < 0 && errno == EINTR) continue;
    // A stream left non-blocking by whoever started the program.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_ready(fd(h), POLLIN)) {
      continue;
    }
    if (h == standard_input() && hung_up(fd(h))) closed_window();
    return got < 0 ? -1 : 0;
  }
}

bool write_raw(Handle h, const char* bytes, std::size_t n) {
  while (n > 0) {
    const ssize_t put = ::write(fd(h), bytes, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_ready(fd(h), POLLOUT)) continue;
      if (h == standard_output() && errno == EIO && hung_up(fd(h))) closed_window();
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
  for (int sig : {SIGINT, SIGQUIT, SIGHUP}) {
    if (!ignored_at_start(sig)) sigaction(sig, &action, nullptr);
  }

  // A write to a closed pipe, or beyond the limit of a file's size, fails
  // (EPIPE, EFBIG) and is reported; the signal would end the run silently.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

[[noreturn]] void end_for_event(ConsoleEvent event) {
  // No new file is put in place; one the run-time has not reached yet (its
  // save was just starting or ending) is dropped here.
  drop_pending_replacements();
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

// ---------------------------------------------------------------- commands

// In the first process of a command's group: the program to pass events on to.
volatile sig_atomic_t g_program = 0;

void pass_on(int sig) {
  kill(g_program, sig);
}

// The first process of a command's group: takes the terminal for the group
// when the program has handed it over, passes the terminal's events on to the
// program, starts the interpreter and ends when it ends. Starts with the
// events blocked.
[[noreturn]] void lead_command(const char* line, int tty, pid_t program) {
  setpgid(0, 0);
  if (tty >= 0) {
    TerminalAccess access;
    tcsetpgrp(tty, getpid());
  }
#if defined(__linux__)
  prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
  if (getppid() != program) _exit(127);  // the program has gone already
  g_program = program;
  struct sigaction forward {};
  forward.sa_handler = pass_on;
  sigemptyset(&forward.sa_mask);
  for (int sig : {SIGINT, SIGQUIT, SIGHUP}) {
    if (!ignored_at_start(sig)) sigaction(sig, &forward, nullptr);
  }
  const pid_t shell = fork();
  if (shell == 0) {
#if defined(__linux__)
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    restore_initial_signals();
    execl("/bin/sh", "sh", "-c", line, static_cast<char*>(nullptr));
    _exit(127);
  }
  sigset_t events;
  sigemptyset(&events);
  for (int sig : {SIGINT, SIGQUIT, SIGHUP}) sigaddset(&events, sig);
  sigprocmask(SIG_UNBLOCK, &events, nullptr);
  if (shell < 0) _exit(127);
  int status = 0;
  while (waitpid(shell, &status, 0) < 0) {
    if (errno != EINTR) _exit(127);
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// Set when the program is continued after it has stopped.
volatile sig_atomic_t g_continued = 0;

void on_continue(int) {
  g_continued = 1;
}

// The command's group was stopped by `sig`: the program takes the terminal
// back and stops too, with its own process group (the job the user's shell
// sees, the program's parent in it when a script ran the program); when it is
// continued it gives
// the terminal back if it is the terminal's foreground again, and continues
// the group. Where the program is not stopped (its group is orphaned, and the
// system drops the signal), the command's group is treated as the system
// treats an orphaned stopped group: hung up and continued.
void on_command_stopped(pid_t leader, int sig, int tty) {
  struct termios command_modes;
  const bool had_terminal = g_terminal >= 0 && tcgetattr(tty, &command_modes) == 0;
  take_back_terminal();
  struct sigaction seen {
  }, before{};
  seen.sa_handler = on_continue;
  sigemptyset(&seen.sa_mask);
  sigaction(SIGCONT, &seen, &before);
  g_continued = 0;
  struct sigaction current {};
  sigaction(sig, nullptr, &current);
  if (current.sa_handler == SIG_DFL) kill(0, sig);
  sigaction(SIGCONT, &before, nullptr);
  if (g_continued == 0) {
    kill(-leader, SIGHUP);
    kill(-leader, SIGCONT);
    return;
  }
  if (tty >= 0 && tcgetpgrp(tty) == getpgrp() && tcgetattr(tty, &g_program_modes) == 0) {
    TerminalAccess access;
    if (had_terminal) tcsetattr(tty, TCSADRAIN, &command_modes);
    tcsetpgrp(tty, leader);
    g_terminal = tty;
  }
  kill(-leader, SIGCONT);
}

bool run_command(const char* line, std::size_t unread_input) {
  // Standard input positioned at the first byte the run has not consumed.
  const bool handed_over = lseek(STDIN_FILENO, -static_cast<off_t>(unread_input), SEEK_CUR) >= 0;

  // The controlling terminal, when the program is its foreground.
  int tty = open_retrying("/dev/tty", O_RDWR | kOpenFlags);
  const bool foreground =
      tty >= 0 && tcgetpgrp(tty) == getpgrp() && tcgetattr(tty, &g_program_modes) == 0;

  sigset_t block, saved;
  sigemptyset(&block);
  for (int sig : {SIGINT, SIGQUIT, SIGHUP}) sigaddset(&block, sig);
  sigprocmask(SIG_BLOCK, &block, &saved);
  const pid_t program = getpid();
  const pid_t leader = fork();
  if (leader == 0) lead_command(line, foreground ? tty : -1, program);
  if (leader > 0) {
    setpgid(leader, leader);
    if (foreground) {
      // Whichever of the two gives the group the terminal first; the
      // program takes it back in any case.
      TerminalAccess access;
      tcsetpgrp(tty, leader);
      g_terminal = tty;
    }
    g_command = -leader;
  }
  sigprocmask(SIG_SETMASK, &saved, nullptr);

  while (leader > 0) {
    int status = 0;
    if (waitpid(leader, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (!WIFSTOPPED(status)) break;
    const int sig = WSTOPSIG(status);
    if (sig == SIGTSTP || sig == SIGTTIN || sig == SIGTTOU) {
      sigprocmask(SIG_BLOCK, &block, nullptr);
      on_command_stopped(leader, sig, tty);
      sigprocmask(SIG_SETMASK, &saved, nullptr);
    }
  }

  sigprocmask(SIG_BLOCK, &block, nullptr);
  take_back_terminal();
  g_command = 0;
  sigprocmask(SIG_SETMASK, &saved, nullptr);
  if (tty >= 0) ::close(tty);
  return handed_over;
}

// ---------------------------------------------------------------- replacements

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

// The connection to a named pipe becomes its writer: the pipe is opened
// again for writing (the program is its reader until then, so the open does
// not wait) and the new descriptor takes the connection's number. With no
// other reader the writes then fail (EPIPE): nothing reads what was written.
bool become_fifo_writer(int connected, const char* name) {
  char path[32] = "/proc/self/fd/";
  std::size_t at = std::strlen(path);
  char digits[12];
  int n = 0;
  for (unsigned v = static_cast<unsigned>(connected); n == 0 || v != 0; v /= 10) {
    digits[n++] = static_cast<char>('0' + v % 10);
  }
  while (n > 0) path[at++] = digits[--n];
  path[at] = '\0';
  int writer = open_retrying(path, O_WRONLY | O_NONBLOCK | kOpenFlags);
  if (writer < 0) writer = open_retrying(name, O_WRONLY | O_NONBLOCK | kOpenFlags);
  if (writer < 0) return false;
  const bool ok = set_blocking(writer) && dup2(writer, connected) == connected &&
                  fcntl(connected, F_SETFD, FD_CLOEXEC) != -1;
  ::close(writer);
  return ok;
}

bool begin_replacement(Handle connected, const char* name, Replacement& out) {
  struct stat st;
  if (fstat(fd(connected), &st) != 0) return false;
  // Devices, pipes and sockets are written in place.
  out = {connected, true};
  if (S_ISFIFO(st.st_mode)) return become_fifo_writer(fd(connected), name);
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
  {
    // The new file is known as soon as it exists, so that an event drops it.
    EventsHeld held;
    do {
      fresh = mkostemp(slot->path, O_CLOEXEC);
    } while (fresh < 0 && errno == EINTR);
    if (fresh >= 0) slot->fd = fresh;
  }
  // Where nothing can be created beside the file, it is written in place.
  if (fresh < 0) return true;
  // The new file takes the old one's permissions, and its owner when allowed.
  if (fchmod(fresh, st.st_mode & 07777) != 0 ||
      (st.st_uid != geteuid() && fchown(fresh, st.st_uid, st.st_gid) != 0)) {
    // The file still gets the content, with the new file's owner and the
    // permissions that could be set.
  }
  out = {fresh, false};
  return true;
}

bool commit_replacement(const Replacement& replacement, const char* name) {
  Pending* slot = pending(fd(replacement.handle));
  if (slot == nullptr) return false;
  const int fresh = slot->fd;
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
  {
    // Until the new file is in place an event drops it; afterwards it is the file.
    EventsHeld held;
    if (ok && std::rename(slot->path, where) != 0) ok = false;
    if (!ok) unlink(slot->path);
    slot->fd = -1;
  }
  ::close(fresh);
  return ok;
}

void discard_replacement(const Replacement& replacement) {
  Pending* slot = pending(fd(replacement.handle));
  if (slot == nullptr) return;
  const int fresh = slot->fd;
  {
    EventsHeld held;
    unlink(slot->path);
    slot->fd = -1;
  }
  ::close(fresh);
}

// Async-signal-safe.
void drop_pending_replacements() {
  for (Pending& p : g_pending) {
    if (p.fd < 0) continue;
    unlink(p.path);
    p.fd = -1;
  }
}

}  // namespace platform::os
