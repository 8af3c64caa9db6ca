// The POSIX host's process part: the start, the terminal, the console events
// and the commands run at the pause.
//
// Console events are signals: Ctrl+C is SIGINT, Ctrl+Break is SIGQUIT (the
// terminal's Ctrl+\), a closed terminal is SIGHUP, and so is a terminal found
// hung up when the program reads or writes it. A run they end reports failure
// the conventional way: death by SIGINT or SIGHUP (a shell shows 130 and 129),
// and status 131 for SIGQUIT, without the core file its default action would
// leave in the user's directory. An event the program was started with
// ignored (nohup, a background job of a shell without job control) stays
// ignored, for the program and for the commands it runs. SIGTERM (kill,
// timeout, a shutdown) and every other signal sent from outside whose default
// action ends a process (SIGUSR1, SIGALRM, SIGXCPU, SIGPWR, a real-time
// signal, ...) is no console event: it ends the command's group, drops the
// save under way and the program dies by it, without a report.
//
// A command typed at the pause runs as a shell runs a job: in a process group
// of its own, which is the terminal's foreground group while it runs when the
// program has the terminal; afterwards the program takes the terminal back
// with its settings. The group's first process stands for the program: it
// passes on to the program the events the terminal sends the group, and the
// program ends the whole group and itself. A command that stops (Ctrl+Z,
// the terminal refused to a background group, or a stop it sent itself)
// stops the program with it, and goes on when the program is continued;
// where the program cannot stop (an orphaned group), the command goes on. The
// program takes only its own terminal's hang-up as a closed window.
#include "posix_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <cstdlib>
#include <iterator>

#include "posix_files.h"
#include "posix_signals.h"

namespace platform::posix {

namespace {

void (*g_on_event)(ConsoleEvent) = nullptr;

// ---------------------------------------------------------------- the start

// Every signal's disposition as it was when the program started; a command at
// the pause gets them back, with the signal mask.
struct sigaction g_initial_actions[NSIG];
sigset_t g_initial_mask;

// The program handles a signal that ends it only where the start left the
// default action: one ignored at the start stays ignored, and the handler a
// sanitizer's run-time put on a fault signal before the start stays.
bool default_at_start(int sig) {
  return sig > 0 && sig < NSIG && g_initial_actions[sig].sa_handler == SIG_DFL &&
         (g_initial_actions[sig].sa_flags & SA_SIGINFO) == 0;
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

// In a child about to start the interpreter: the start's dispositions and mask.
// (SIGKILL, SIGSTOP and the signals the C library keeps for itself refuse
// the call and keep theirs.)
void restore_initial_signals() {
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &g_initial_actions[sig], nullptr);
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

class TerminalAccess final : public SignalsHeld {
 public:
  TerminalAccess() : SignalsHeld{SIGTTOU} {}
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

// The end by a signal that ends the run: the death its default action gives,
// which the program's parent sees as that signal's.
[[noreturn]] void die_by(int sig) {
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

bool console_event(int sig) {
  for (int event : kConsoleEventSignals) {
    if (event == sig) return true;
  }
  return false;
}

void on_signal(int sig) {
  const pid_t command = g_command;
  if (command != 0) kill(command, SIGKILL);
  take_back_terminal();
  if (!console_event(sig)) {
    // Ended from outside (kill, timeout, a limit, a shutdown): no report;
    // the save under way is dropped, the command's group has been ended.
    drop_pending_saves();
    die_by(sig);
  }
  ConsoleEvent event = sig == SIGINT    ? ConsoleEvent::ControlC
                       : sig == SIGQUIT ? ConsoleEvent::ControlBreak
                                        : ConsoleEvent::WindowClose;
  if (g_on_event != nullptr) g_on_event(event);
  end_for_event(event);
}

// In the first process of a command's group: the program to pass events on to.
volatile sig_atomic_t g_program = 0;

void pass_on(int sig) {
  kill(g_program, sig);
}

// The signals the first process of a command's group passes on to the
// program: those the terminal sends the group, and SIGTERM sent to it.
constexpr int kPassedOnSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

// The first process of a command's group: takes the terminal for the group
// when the program has handed it over, passes the terminal's events on to the
// program, starts the interpreter and ends when it ends. Starts with every
// ending signal blocked; the others get the start's actions back, not the
// program's handler.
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
  const sigset_t ending = ending_signals();
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sigismember(&ending, sig) == 1) sigaction(sig, &g_initial_actions[sig], nullptr);
  }
  struct sigaction forward {};
  forward.sa_handler = pass_on;
  sigemptyset(&forward.sa_mask);
  for (int sig : kPassedOnSignals) {
    if (default_at_start(sig)) sigaction(sig, &forward, nullptr);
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
  sigprocmask(SIG_UNBLOCK, &ending, nullptr);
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
// sees, the program's parent in it when a script ran the program), by the
// same signal, or by SIGTSTP for any other stop (the command stopped itself,
// `kill -STOP 0`): every stop is handled as Ctrl+Z is. When it is continued
// it gives the terminal back if it is the terminal's foreground again, and
// continues the group. Where the program cannot stop (its group is orphaned,
// as when a window was started on the program, and the system drops the
// signal), the command goes on with the terminal as before; one stopped for
// the terminal it can never have is ended.
void on_command_stopped(pid_t leader, int sig, int tty) {
  struct termios command_modes;
  const bool had_terminal = g_terminal >= 0 && tcgetattr(tty, &command_modes) == 0;
  take_back_terminal();
  const int stop = sig == SIGTTIN || sig == SIGTTOU ? sig : SIGTSTP;
  struct sigaction seen {
  }, before{};
  seen.sa_handler = on_continue;
  sigemptyset(&seen.sa_mask);
  sigaction(SIGCONT, &seen, &before);
  g_continued = 0;
  struct sigaction current {};
  sigaction(stop, nullptr, &current);
  if (current.sa_handler == SIG_DFL) kill(0, stop);
  sigaction(SIGCONT, &before, nullptr);
  if (g_continued == 0 && !had_terminal && stop != SIGTSTP) {
    kill(-leader, SIGKILL);
    return;
  }
  const bool give_back = g_continued != 0 || had_terminal;
  if (give_back && tty >= 0 && tcgetpgrp(tty) == getpgrp() &&
      tcgetattr(tty, &g_program_modes) == 0) {
    TerminalAccess access;
    if (had_terminal) tcsetattr(tty, TCSADRAIN, &command_modes);
    tcsetpgrp(tty, leader);
    g_terminal = tty;
  }
  kill(-leader, SIGCONT);
}

}  // namespace

void start_process() {
  fill_closed_standard_descriptors();
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, nullptr, &g_initial_actions[sig]);
  sigprocmask(SIG_SETMASK, nullptr, &g_initial_mask);
  // A write to a closed pipe, or beyond the limit of a file's size, fails
  // (EPIPE, EFBIG) and is reported; the signal would end the run silently.
  // A command at the pause gets the dispositions of the start back.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

bool hung_up(int descriptor) {
  if (!terminal(descriptor)) return false;
  pollfd p{descriptor, POLLIN, 0};
  while (poll(&p, 1, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return (p.revents & POLLHUP) != 0;
}

void closed_window() {
  raise(SIGHUP);
}

void install_console_handler(void (*on_event)(ConsoleEvent)) {
  g_on_event = on_event;
  struct sigaction action {};
  action.sa_handler = on_signal;
  // While one is handled (an event's report written), the others wait: the
  // first decides how the run ends.
  const sigset_t ending = ending_signals();
  action.sa_mask = ending;
  action.sa_flags = 0;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sigismember(&ending, sig) == 1 && default_at_start(sig)) {
      sigaction(sig, &action, nullptr);
    }
  }
}

[[noreturn]] void end_for_event(ConsoleEvent event) {
  // No new file is put in place; one the run-time has not reached yet (its
  // save was just starting or ending) is dropped here.
  drop_pending_saves();
  if (event == ConsoleEvent::ControlBreak) _exit(128 + SIGQUIT);
  die_by(event == ConsoleEvent::ControlC ? SIGINT : SIGHUP);
}

bool run_command(const char* line, std::size_t unread_input) {
  // Standard input positioned at the first byte the run has not consumed.
  const bool handed_over = lseek(STDIN_FILENO, -static_cast<off_t>(unread_input), SEEK_CUR) >= 0;

  // The controlling terminal, when the program is its foreground.
  int tty = open_retrying("/dev/tty", O_RDWR | kOpenFlags);
  const bool foreground =
      tty >= 0 && tcgetpgrp(tty) == getpgrp() && tcgetattr(tty, &g_program_modes) == 0;

  sigset_t block = ending_signals(), saved;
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
    sigprocmask(SIG_BLOCK, &block, nullptr);
    on_command_stopped(leader, WSTOPSIG(status), tty);
    sigprocmask(SIG_SETMASK, &saved, nullptr);
  }

  sigprocmask(SIG_BLOCK, &block, nullptr);
  take_back_terminal();
  g_command = 0;
  sigprocmask(SIG_SETMASK, &saved, nullptr);
  if (tty >= 0) ::close(tty);
  return handed_over;
}

}  // namespace platform::posix
