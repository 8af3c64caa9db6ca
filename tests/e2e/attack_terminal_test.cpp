// The program at a real terminal (a pseudo-terminal), started as a shell
// starts a foreground job: a session leader on the terminal plays the shell;
// it starts the program in a process group of its own, gives it the
// terminal, and waits for it, as job-control shells do (it takes the
// terminal back when the job stops and gives it again when told to continue).
// The test types at the terminal's other side, sends the interrupt, quit and
// suspend characters as the keyboard does, and closes it as a window closes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/attack.h"
#include "e2e/faults_scripts.h"

namespace {

namespace fs = std::filesystem;
using attack::Clock;
using attack::Folder;

const std::string kControlC = "viraxial-rt: error (200): program aborting due to control-C event\n";
const std::string kControlBreak =
    "viraxial-rt: error (200): program aborting due to control-BREAK event\n";
const std::string kWindowClose =
    "viraxial-rt: error (200): program aborting due to window-CLOSE event\n";
const char* const kAngleQuestion = "LOS ANGULOS DE GIROS SE LEERAN DESDE UN ARCHIVO? (S/N)";

// What the shell does when the terminal hangs up: nothing (its own SIGHUP
// ignored), or as bash does, pass it on to its job.
enum class OnHangup { Ignore, PassOn };

// A message of the shell to the test.
struct Report {
  char kind;  // 'P' the job's process id, 'T' the job stopped (signal), 'X' it ended (status)
  int value;
};

// The other side of a pseudo-terminal, and the session on it.
class Session {
 public:
  // `input_from_test`: the program's standard input is a pipe from the test
  // (as in a pipeline typed at the terminal); otherwise the terminal.
  // `through_script`: the job is a shell script that runs the program (its
  // parent then in its process group).
  Session(const fs::path& dir, bool input_from_test, OnHangup on_hangup,
          bool through_script = false)
      : input_from_test_(input_from_test) {
    e2e::ignore_broken_pipes();
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) return;
    slave_name_ = name;
    int status[2], control[2], err[2], in[2] = {-1, -1};
    if (pipe2(status, O_CLOEXEC) != 0 || pipe2(control, O_CLOEXEC) != 0 ||
        pipe2(err, O_CLOEXEC) != 0 || (input_from_test && pipe2(in, O_CLOEXEC) != 0)) {
      return;
    }
    std::vector<std::string> words = attack::program_words();
    if (through_script) words.insert(words.begin(), {"/bin/sh", "-c", "\"$0\" \"$@\"; :"});
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::lock_guard<std::mutex> no_other_fork(e2e::detail::spawn_lock());
    shell_ = fork();
    if (shell_ == 0) be_the_shell(dir, argv, status[1], control[0], err[1], in[0], on_hangup);
    for (int f : {status[1], control[0], err[1], in[0]}) {
      if (f >= 0) ::close(f);
    }
    status_ = status[0];
    control_ = control[1];
    err_ = err[0];
    in_ = in[1];
    // The start is no wait of the test's: a spent budget leaves the case to
    // fail at its first wait, not to be skipped as if no terminal were here.
    Report r{};
    const Clock::time_point budget = attack::budget_end();
    attack::budget_end() = Clock::time_point::max();
    if (next_report(r) && r.kind == 'P') program_ = r.value;
    attack::budget_end() = budget;
  }

  ~Session() {
    // Whatever is left of the session: the shell first (it may not have
    // made its session yet, and then starts nothing more), then the program
    // and the commands, known by the shell's session.
    if (shell_ > 0) {
      kill(shell_, SIGKILL);
      int ignored;
      waitpid(shell_, &ignored, 0);
      attack::end_session(shell_);
    }
    for (int f : {master_, status_, control_, err_, in_}) {
      if (f >= 0) ::close(f);
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool ready() const { return program_ > 0; }
  pid_t program() const { return program_; }
  const std::string& screen() const { return screen_; }
  const std::string& err() const { return err_text_; }

  // The terminal's special characters, from its settings.
  cc_t special(int which) const {
    termios t{};
    const int s = ::open(slave_name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (s >= 0) {
      tcgetattr(s, &t);
      ::close(s);
    }
    return t.c_cc[which];
  }
  tcflag_t local_modes() const {
    termios t{};
    const int s = ::open(slave_name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (s >= 0) {
      tcgetattr(s, &t);
      ::close(s);
    }
    return t.c_lflag;
  }

  // Keys typed at the terminal.
  void type(std::string_view keys) { write_all(master_, keys); }
  void press(int which) {
    const char c = static_cast<char>(special(which));
    write_all(master_, std::string_view(&c, 1));
  }
  // Lines into the program's standard input, when it is the test's pipe.
  void feed(std::string_view bytes) { write_all(in_, bytes); }
  void end_feed() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
  }
  // The window closes.
  void hang_up() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  // Reads the terminal and standard error until `done` holds; false at the
  // deadline.
  bool wait_for(const std::function<bool()>& done,
                std::chrono::milliseconds patience = attack::kPatience) {
    const auto until = attack::deadline_in(patience);
    while (!done()) {
      if (Clock::now() > until) return false;
      pump(10);
    }
    return true;
  }
  bool wait_screen(std::string_view text) {
    return wait_for([&] { return screen_.find(text) != std::string::npos; });
  }

  // The next report of the shell; false at the deadline.
  bool next_report(Report& r, std::chrono::milliseconds patience = attack::kPatience) {
    const auto until = attack::deadline_in(patience);
    while (Clock::now() <= until) {
      pollfd p{status_, POLLIN, 0};
      if (poll(&p, 1, 0) > 0) {
        return ::read(status_, &r, sizeof r) == static_cast<ssize_t>(sizeof r);
      }
      pump(10);
    }
    return false;
  }
  // The program's status as its shell sees it (e2e::died_by(the signal) when
  // killed);
  // -1 at the deadline.
  int wait_exit() {
    Report r{};
    while (next_report(r)) {
      if (r.kind == 'X') {
        for (int i = 0; i < 20; ++i) pump(1);
        return r.value;
      }
    }
    return -1;
  }
  // Tells the shell to continue its stopped job in the foreground.
  void continue_job() { write_all(control_, "c"); }

 private:
  static pid_t session_of(pid_t pid) {
    const std::string all = attack::proc_stat(pid);
    const auto close = all.rfind(')');
    if (close == std::string::npos || close + 2 >= all.size()) return 0;
    std::istringstream rest(all.substr(close + 2));
    std::string state;
    long ppid = 0, pgrp = 0, session = 0;
    rest >> state >> ppid >> pgrp >> session;
    return static_cast<pid_t>(session);
  }

  static void write_all(int f, std::string_view bytes) {
    while (f >= 0 && !bytes.empty()) {
      const ssize_t n = ::write(f, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void pump(int ms) {
    pollfd fds[2];
    nfds_t n = 0;
    if (master_ >= 0) fds[n++] = {master_, POLLIN, 0};
    if (err_ >= 0) fds[n++] = {err_, POLLIN, 0};
    if (n == 0 || poll(fds, n, ms) <= 0) return;
    for (nfds_t i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      char buf[4096];
      const ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        (fds[i].fd == master_ ? screen_ : err_text_).append(buf, static_cast<std::size_t>(got));
      } else if (fds[i].fd == err_ && (got == 0 || errno != EINTR)) {
        ::close(err_);
        err_ = -1;
      }
      // A master whose slave has no opener reads EIO until one opens it again.
    }
  }

  // The session leader: the shell. Never returns.
  [[noreturn]] void be_the_shell(const fs::path& dir, const std::vector<char*>& argv, int status,
                                 int control, int err, int in, OnHangup on_hangup) {
    ::close(master_);
    if (setsid() < 0) _exit(120);
    const int tty = ::open(slave_name_.c_str(), O_RDWR | O_CLOEXEC);
    if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) _exit(121);
    // As an interactive shell: the keyboard's signals and the terminal's
    // refusals are not for the shell.
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU}) signal(sig, SIG_IGN);
    static pid_t job = 0;
    if (on_hangup == OnHangup::Ignore) {
      signal(SIGHUP, SIG_IGN);
    } else {
      struct sigaction pass {};
      pass.sa_handler = [](int) {
        kill(-job, SIGHUP);
        kill(-job, SIGCONT);
      };
      sigemptyset(&pass.sa_mask);
      sigaction(SIGHUP, &pass, nullptr);
    }
    sigset_t hangup;
    sigemptyset(&hangup);
    sigaddset(&hangup, SIGHUP);
    sigprocmask(SIG_BLOCK, &hangup, nullptr);
    const pid_t program = fork();
    if (program == 0) {
      setpgid(0, 0);
      tcsetpgrp(tty, getpid());
      dup2(in >= 0 ? in : tty, 0);
      dup2(tty, 1);
      dup2(err, 2);
      for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      if (chdir(dir.c_str()) != 0) _exit(125);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    setpgid(program, program);
    tcsetpgrp(tty, program);
    job = program;
    sigprocmask(SIG_UNBLOCK, &hangup, nullptr);
    Report r{'P', program};
    if (::write(status, &r, sizeof r) < 0) _exit(122);
    while (true) {
      int st = 0;
      if (waitpid(program, &st, WUNTRACED) < 0) {
        if (errno == EINTR) continue;
        _exit(123);
      }
      if (WIFSTOPPED(st)) {
        tcsetpgrp(tty, getpgrp());
        r = {'T', WSTOPSIG(st)};
        if (::write(status, &r, sizeof r) < 0) _exit(122);
        char c;
        while (::read(control, &c, 1) < 0 && errno == EINTR) {
        }
        tcsetpgrp(tty, program);
        kill(-program, SIGCONT);
        continue;
      }
      r = {'X', e2e::status_of(st)};
      if (::write(status, &r, sizeof r) < 0) _exit(122);
      // As an interactive shell, it stays for the next command (it leaving
      // would hang up what is left in the terminal's foreground group).
      tcsetpgrp(tty, getpgrp());
      char c;
      while (::read(control, &c, 1) != 0) {
      }
      _exit(0);
    }
  }

  bool input_from_test_;
  int master_ = -1, status_ = -1, control_ = -1, err_ = -1, in_ = -1;
  std::string slave_name_;
  pid_t shell_ = -1;
  pid_t program_ = -1;
  std::string screen_, err_text_;
};

// The lines of a run from both files up to the pause.
std::string up_to_the_pause(const faults::Script& s) {
  return s.input(0, s.steps.size() - 1);
}

void put_files(const Folder& dir, const faults::Script& s) {
  for (const auto& [name, content] : s.files) attack::write_file(dir / name, content);
}

// The keyboard's interrupt and quit at every kind of wait: a question, a
// number prompt, a command with a child of its own, a command reading the
// terminal. The run ends with report 200 and the event's status, and no
// process of the command is left.
TEST(TerminalEvents, TheKeyboardEndsTheRunAndEverythingItStarted) {
  const attack::Budget budget(std::chrono::seconds(90));
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  struct Case {
    const char* what;
    bool input_from_test;
    std::string typed;     // at the terminal, or into the pipe
    const char* wait_for;  // on the terminal, before the key (nullptr: the pid file)
    int key;
    int status;
    const std::string* report;
  };
  const std::string child = e2e::kRunsUntilEnded + " & echo $! > pid; ";
  const std::string with_child = child + "wait\n";
  const std::string reading = child + "read x\n";
  const std::string reading_tty = child + "read x </dev/tty\n";
  const Case cases[] = {
      {"at a question", false, "", kAngleQuestion, VINTR, e2e::died_by(SIGINT), &kControlC},
      {"at a number prompt", false, "N\n", "INTRODUZCA EL ANGULO TETA", VINTR, e2e::died_by(SIGINT),
       &kControlC},
      {"during a command with a child", false, up_to_the_pause(s) + with_child, nullptr, VINTR,
       e2e::died_by(SIGINT), &kControlC},
      {"during a command reading the terminal", false, up_to_the_pause(s) + reading, nullptr, VINTR,
       e2e::died_by(SIGINT), &kControlC},
      {"quit during a command with a child", false, up_to_the_pause(s) + with_child, nullptr, VQUIT,
       131, &kControlBreak},
      {"input from a pipe, during a command reading the terminal", true,
       up_to_the_pause(s) + reading_tty, nullptr, VINTR, e2e::died_by(SIGINT), &kControlC},
      {"input from a pipe, quit during a command with a child", true,
       up_to_the_pause(s) + with_child, nullptr, VQUIT, 131, &kControlBreak},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed step ends this case only.
    [&] {
      Folder dir;
      put_files(dir, s);
      Session t(dir.path(), c.input_from_test, OnHangup::Ignore);
      if (!t.ready()) GTEST_SKIP() << "no pseudo-terminal here";
      if (c.input_from_test) {
        t.feed(c.typed);
      } else {
        t.type(c.typed);
      }
      pid_t child = 0;
      if (c.wait_for != nullptr) {
        ASSERT_TRUE(t.wait_screen(c.wait_for))
            << "waited for \"" << c.wait_for << "\" on the terminal" << budget.words() << "\n"
            << t.screen();
      } else {
        ASSERT_NE(attack::wait_line_in(dir / "pid"), "")
            << "waited for the command to write its child's pid" << budget.words() << "\n"
            << t.screen() << t.err();
        child = attack::pid_in(dir / "pid");
        // The command waits (for its child, or at its read).
        ASSERT_TRUE(t.wait_for([&] { return attack::process_state(child) == 'S'; }))
            << "waited for the command's child to sleep" << budget.words();
      }
      t.press(c.key);
      EXPECT_EQ(t.wait_exit(), c.status)
          << "(-1: waited in vain for the shell to see the program end)" << budget.words() << "\n"
          << t.screen();
      EXPECT_EQ(t.err(), *c.report);
      if (child > 0) {
        EXPECT_TRUE(attack::wait_ended_else_end(child))
            << "the command's child outlived the program" << budget.words();
      }
    }();
  }
}

// Standard input from a pipe while the program has the terminal: a command
// at the pause that reads the terminal or changes its settings runs as the
// terminal's foreground (it is not stopped), and afterwards the program has
// the terminal back, with its settings.
TEST(TerminalCommands, RunInTheForegroundAndGiveTheTerminalBack) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  struct Case {
    const char* what;
    bool input_from_test;
    std::string command;
    const char* ready;  // on the terminal once the command waits for a line (nullptr: none)
    std::string got;    // what the command wrote to the file "got"
  };
  const Case cases[] = {
      {"input from a pipe, the command reads the terminal", true,
       "echo ready >/dev/tty; read x </dev/tty; echo \"$x\" > got\n", "ready", "typed there\n"},
      {"input from a pipe, the command turns echo off", true,
       "stty -echo </dev/tty; echo done > got\n", nullptr, "done\n"},
      {"at the terminal, the command turns echo off", false, "stty -echo; echo done > got\n",
       nullptr, "done\n"},
      {"at the terminal, the command reads a line", false, "read x; echo \"$x\" > got\n", nullptr,
       "typed there\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed step ends this case only.
    [&] {
      Folder dir;
      put_files(dir, s);
      Session t(dir.path(), c.input_from_test, OnHangup::Ignore);
      if (!t.ready()) GTEST_SKIP() << "no pseudo-terminal here";
      const tcflag_t modes = t.local_modes();
      ASSERT_NE(modes & ECHO, 0u);
      const std::string lines = up_to_the_pause(s) + c.command;
      if (c.input_from_test) {
        t.feed(lines);
      } else {
        t.type(lines);
      }
      if (c.ready != nullptr) {
        ASSERT_TRUE(t.wait_screen(c.ready)) << t.screen();
      }
      if (c.got == "typed there\n") {
        // The line goes to the command: the terminal is its.
        if (c.input_from_test) {
          t.type("typed there\n");
        } else {
          ASSERT_TRUE(t.wait_screen(faults::kPausePrompt.substr(0, 20)));
          t.type("typed there\n");
        }
      }
      ASSERT_EQ(attack::wait_line_in(dir / "got") + "\n", c.got) << t.screen() << t.err();
      // The command has ended; the program prompts again and reads on: the
      // empty line ends the run.
      ASSERT_TRUE(t.wait_for([&] {
        const auto first = t.screen().find("Pause - Enter command");
        return first != std::string::npos &&
               t.screen().find("Pause - Enter command", first + 1) != std::string::npos;
      })) << t.screen();
      if (c.input_from_test) {
        t.feed("\n");
        t.end_feed();
      } else {
        t.type("\n");
      }
      EXPECT_EQ(t.wait_exit(), 0) << t.screen() << t.err();
      EXPECT_EQ(t.err(), "");
      EXPECT_EQ(t.local_modes() & (ECHO | ICANON | ISIG), modes & (ECHO | ICANON | ISIG))
          << "the terminal's settings were not given back";
    }();
  }
}

// The suspend character while a command runs stops the program with it; the
// shell's "fg" continues both, and the command gets the terminal again.
TEST(TerminalCommands, SuspendedWithTheProgramAndContinuedWithIt) {
  const attack::Budget budget(std::chrono::seconds(90));
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  struct Case {
    const char* what;
    bool input_from_test;
    bool through_script;
    bool stops_itself;      // the command sends its group SIGSTOP instead of the key
    bool echo_off = false;  // the command turns echo off first: continued, it has it off again
  };
  const Case cases[] = {
      {"at the terminal", false, false, false},
      {"input from a pipe", true, false, false},
      {"at the terminal, the program run by a script", false, true, false},
      {"the command stops itself (kill -STOP 0)", false, false, true},
      {"the command's own settings (stty -echo)", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool input_from_test = c.input_from_test;
    // A failed step ends this case only.
    [&] {
      Folder dir;
      put_files(dir, s);
      Session t(dir.path(), input_from_test, OnHangup::Ignore, c.through_script);
      if (!t.ready()) GTEST_SKIP() << "no pseudo-terminal here";
      const std::string lines = up_to_the_pause(s) + (c.echo_off ? "stty -echo; " : "") +
                                "echo $$ > pid; " + (c.stops_itself ? "kill -STOP 0; " : "") +
                                "read x </dev/tty; echo \"$x\" > got\n";
      if (input_from_test) {
        t.feed(lines);
      } else {
        t.type(lines);
      }
      ASSERT_NE(attack::wait_line_in(dir / "pid"), "")
          << "waited for the command to write its pid" << budget.words();
      const pid_t command = attack::pid_in(dir / "pid");
      if (!c.stops_itself) {
        ASSERT_TRUE(t.wait_for([&] { return attack::process_state(command) == 'S'; }))
            << "waited for the command to read the terminal" << budget.words();
        // The key flushes what the terminal has not yet handed on, as a
        // terminal does at every signal key: the screen must hold the first
        // pause prompt before it, or the prompt may never reach it.
        ASSERT_TRUE(t.wait_screen("Pause - Enter command"))
            << "waited for the first pause prompt" << budget.words() << "\n"
            << t.screen();
        t.press(VSUSP);
      }
      Report r{};
      ASSERT_TRUE(t.next_report(r))
          << "waited for the shell to see its job stop" << budget.words() << "\n"
          << t.screen();
      EXPECT_EQ(r.kind, 'T') << "the shell saw the program end, not stop";
      // Every stop of the command is handled as Ctrl+Z: the program stops by SIGTSTP.
      EXPECT_EQ(r.value, SIGTSTP) << "stopped by signal " << r.value;
      // The program and the command, both stopped.
      EXPECT_TRUE(t.wait_for([&] {
        return attack::process_state(t.program()) == 'T' && attack::process_state(command) == 'T';
      })) << "waited for the program and the command to be stopped"
          << budget.words();
      t.continue_job();
      ASSERT_TRUE(t.wait_for([&] { return attack::process_state(command) == 'S'; }))
          << "waited for the continued command to read the terminal again" << budget.words();
      if (c.echo_off) {
        EXPECT_EQ(t.local_modes() & ECHO, 0u)
            << "the continued command did not get its settings back";
      }
      t.type("after fg\n");
      EXPECT_EQ(attack::wait_line_in(dir / "got"), "after fg")
          << "waited for the command to write the line typed" << budget.words() << "\n"
          << t.screen();
      if (input_from_test) {
        t.feed("\n");
        t.end_feed();
      } else {
        ASSERT_TRUE(t.wait_for([&] {
          const auto first = t.screen().find("Pause - Enter command");
          return first != std::string::npos &&
                 t.screen().find("Pause - Enter command", first + 1) != std::string::npos;
        })) << "waited for the second pause prompt"
            << budget.words() << "\n"
            << t.screen();
        t.type("\n");
      }
      EXPECT_EQ(t.wait_exit(), 0) << "(-1: waited in vain for the shell to see the program end)"
                                  << budget.words() << "\n"
                                  << t.screen() << t.err();
      EXPECT_EQ(t.err(), "");
    }();
  }
}

// The terminal hangs up (its window is closed): at a question, with a shell
// that ignores it, the program finds its terminal gone; during a command, a
// shell passes it on as bash does. Either way: report 200 with window-CLOSE,
// its status, and no process of the command left.
TEST(TerminalHangup, IsAClosedWindow) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  struct Case {
    const char* what;
    OnHangup shell;
    std::string typed;
  };
  const Case cases[] = {
      {"at a question", OnHangup::Ignore, ""},
      {"at a number prompt", OnHangup::Ignore, "N\n"},
      {"at the pause", OnHangup::Ignore, up_to_the_pause(s)},
      {"during a command with a child", OnHangup::PassOn,
       up_to_the_pause(s) + e2e::kRunsUntilEnded + " & echo $! > pid; wait\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed step ends this case only.
    [&] {
      Folder dir;
      put_files(dir, s);
      Session t(dir.path(), false, c.shell);
      if (!t.ready()) GTEST_SKIP() << "no pseudo-terminal here";
      t.type(c.typed);
      pid_t child = 0;
      if (c.shell == OnHangup::PassOn) {
        ASSERT_NE(attack::wait_line_in(dir / "pid"), "");
        child = attack::pid_in(dir / "pid");
      } else {
        const char* last = c.typed.empty()    ? kAngleQuestion
                           : c.typed == "N\n" ? "INTRODUZCA EL ANGULO TETA"
                                              : "Pause - Enter command";
        ASSERT_TRUE(t.wait_screen(last)) << t.screen();
      }
      // The program waits for the terminal.
      ASSERT_TRUE(t.wait_for([&] { return attack::process_state(t.program()) == 'S'; }));
      t.hang_up();
      EXPECT_EQ(t.wait_exit(), e2e::died_by(SIGHUP));
      EXPECT_EQ(t.err(), kWindowClose);
      if (child > 0) {
        EXPECT_TRUE(attack::wait_ended_else_end(child))
            << "the command's child outlived the program";
      }
    }();
  }
}

}  // namespace

namespace {

// A window started on the program itself (a terminal window or tmux started
// on it, `script -c`, `ssh -t host viraxial`): the program leads the
// terminal's session, its group orphaned, no shell to stop to. Ctrl+Z on a
// command at the pause stops nothing: the command goes on, the pause comes
// back, no report; only a real hang-up would be a closed window.
TEST(TerminalWindowOnTheProgram, ControlZOnACommandLetsItGoOn) {
  e2e::ignore_broken_pipes();
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  Folder dir;
  put_files(dir, s);
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128];
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
      ptsname_r(master, name, sizeof name) != 0) {
    GTEST_SKIP() << "no pseudo-terminal here";
  }
  int err[2];
  ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
  std::vector<std::string> words = attack::program_words();
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t program;
  {
    std::lock_guard<std::mutex> no_other_fork(e2e::detail::spawn_lock());
    program = fork();
    if (program == 0) {
      if (setsid() < 0) _exit(120);
      const int tty = ::open(name, O_RDWR);
      if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) _exit(121);
      dup2(tty, 0);
      dup2(tty, 1);
      dup2(err[1], 2);
      for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
      if (chdir(dir.path().c_str()) != 0) _exit(125);
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }
  ::close(err[1]);
  ASSERT_GT(program, 0);
  std::string screen, errors;
  auto pump = [&](int ms) {
    pollfd fds[2] = {{master, POLLIN, 0}, {err[0], POLLIN, 0}};
    if (poll(fds, 2, ms) <= 0) return;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
      if (got > 0) (i == 0 ? screen : errors).append(buf, static_cast<std::size_t>(got));
    }
  };
  auto wait_for = [&](const std::function<bool()>& done) {
    const auto until = attack::deadline_in(attack::kPatience);
    while (!done()) {
      if (Clock::now() > until) return false;
      pump(10);
    }
    return true;
  };
  auto type = [&](std::string_view keys) {
    EXPECT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  };
  auto prompts = [&] {
    std::size_t n = 0;
    for (auto at = screen.find("Pause - Enter command"); at != std::string::npos;
         at = screen.find("Pause - Enter command", at + 1)) {
      ++n;
    }
    return n;
  };
  // Typed a line at a time, each once the program waits for it.
  type(up_to_the_pause(s));
  ASSERT_TRUE(wait_for([&] { return prompts() == 1; })) << screen;
  type("echo $$ > pid; read x; echo \"$x\" > got\n");
  ASSERT_NE(attack::wait_line_in(dir / "pid"), "");
  const pid_t command = attack::pid_in(dir / "pid");
  ASSERT_TRUE(wait_for([&] { return attack::process_state(command) == 'S'; }));
  termios modes{};
  tcgetattr(master, &modes);
  const char suspend = static_cast<char>(modes.c_cc[VSUSP]);
  type(std::string_view(&suspend, 1));
  // The command goes on: it still reads the terminal.
  EXPECT_TRUE(wait_for([&] {
    const char state = attack::process_state(command);
    return state == 'S' || state == 0;
  }));
  type("after the key\n");
  EXPECT_EQ(attack::wait_line_in(dir / "got"), "after the key") << screen << errors;
  EXPECT_TRUE(wait_for([&] { return prompts() == 2; })) << screen << errors;
  type("\n");
  int status = 0;
  const bool ended = wait_for([&] { return waitpid(program, &status, WNOHANG) == program; });
  if (!ended) {
    kill(program, SIGKILL);
    waitpid(program, &status, 0);
  }
  EXPECT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << errors;
  for (int i = 0; i < 20; ++i) pump(1);
  EXPECT_EQ(errors, "");
  ::close(master);
  ::close(err[0]);
}

}  // namespace
