// The built program started as a hostile parent would start it: standard
// descriptors closed, non-blocking or leading to files, signals ignored, a
// file-size limit, and its input typed step by step while the test watches
// its output. Every wait has a deadline; nothing sleeps for a fixed time.
//
//   attack::Folder dir;
//   attack::Options o;
//   o.dir = dir.path();
//   o.err = attack::Stream::Closed;
//   attack::Program p(o);
//   p.type("N\n");
//   p.wait_output("INTRODUZCA EL ANGULO TETA");
//   int status = p.wait_exit();   // exit status, or e2e::died_by(the signal)
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e/harness.h"

namespace attack {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The end of the budget of the test that runs (none: the farthest time).
inline Clock::time_point& budget_end() {
  static Clock::time_point end = Clock::time_point::max();
  return end;
}

// The deadline of a wait: `ms` from now, and never past the test's budget.
inline Clock::time_point deadline_in(std::chrono::milliseconds ms) {
  return std::min(Clock::now() + ms, budget_end());
}
inline constexpr std::chrono::seconds kPatience{15};

// A budget for a whole test of many cases, each with waits of its own: no
// wait goes past it, so a test whose cases all wait in vain fails on its own
// well within the test runner's limit (120 s in a mutation run), each wait
// saying what it waited for, instead of being killed by the runner.
//
//   attack::Budget budget(std::chrono::seconds(90));
class Budget {
 public:
  explicit Budget(std::chrono::seconds total) : seconds_(total.count()), saved_(budget_end()) {
    budget_end() = Clock::now() + total;
  }
  ~Budget() { budget_end() = saved_; }
  Budget(const Budget&) = delete;
  Budget& operator=(const Budget&) = delete;
  bool spent() const { return Clock::now() >= budget_end(); }
  // For a failure's message.
  std::string words() const {
    return spent() ? " (the test's budget of " + std::to_string(seconds_) + " s is spent)" : "";
  }

 private:
  long long seconds_;
  Clock::time_point saved_;
};

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const fs::path& p, std::string_view content) {
  std::ofstream(p, std::ios::binary) << content;
}

// A fresh folder under the temporary directory, removed at the end.
class Folder {
 public:
  Folder() {
    std::string tmpl = (fs::temp_directory_path() / "viraxial-attack-XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~Folder() {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_directory(ec)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
      }
    }
    ec.clear();
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  // The names in the folder, hidden ones included.
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    std::error_code ec;
    for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
      all.push_back(it->path().filename().string());
    }
    std::sort(all.begin(), all.end());
    return all;
  }

 private:
  fs::path path_;
};

// The unprivileged user a run as "nobody" takes, when there is one to take.
struct Nobody {
  bool available = false;
  uid_t uid = 0;
  gid_t gid = 0;
};
inline Nobody nobody() {
  Nobody n;
  if (geteuid() != 0) {
    n.available = true;  // already unprivileged: the run keeps this user
    n.uid = geteuid();
    n.gid = getegid();
    return n;
  }
  if (passwd* pw = getpwnam("nobody")) {
    n.available = true;
    n.uid = pw->pw_uid;
    n.gid = pw->pw_gid;
  }
  return n;
}

// A process's line in /proc ("" when it is gone). Read with the system's
// calls: the stream library throws when a read fails as the process goes.
inline std::string proc_stat(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (f < 0) return "";
  char buf[1024];
  const ssize_t n = ::read(f, buf, sizeof buf);
  ::close(f);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// The state of a process: 'R', 'S', 'T', 'Z'...; 0 when it is gone.
inline char process_state(pid_t pid) {
  const std::string all = proc_stat(pid);
  const auto close = all.rfind(')');
  if (close == std::string::npos || close + 2 >= all.size()) return 0;
  return all[close + 2];
}

// The fields of a process's line after its name, from its state on ("" when
// it is gone).
inline std::string proc_fields(pid_t pid) {
  const std::string all = proc_stat(pid);
  const auto close = all.rfind(')');
  if (close == std::string::npos || close + 2 >= all.size()) return "";
  return all.substr(close + 2);
}

// The session of a process (0 when it is gone).
inline pid_t session_of(pid_t pid) {
  std::istringstream rest(proc_fields(pid));
  std::string state;
  long ppid = 0, pgrp = 0, session = 0;
  rest >> state >> ppid >> pgrp >> session;
  return static_cast<pid_t>(session);
}

// The words of a process's command line ("sleep", "3151").
inline std::vector<std::string> command_line(pid_t pid) {
  const std::string all = slurp("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> words;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\0', at);
    words.push_back(all.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return words;
}

// The processes of the session `sid` that are still running (not zombies):
// a test that started the session knows them as its own, whatever their
// names, and no process of another session is ever among them.
inline std::vector<pid_t> processes_in_session(pid_t sid) {
  std::vector<pid_t> found;
  if (sid <= 0) return found;
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    const std::string fields = proc_fields(pid);
    if (fields.empty() || fields[0] == 'Z' || fields[0] == 'X') continue;
    if (session_of(pid) == sid) found.push_back(pid);
  }
  return found;
}

// Ends every process still running in the session `sid`, group by group.
inline void end_session(pid_t sid) {
  for (int round = 0; round < 100; ++round) {
    const std::vector<pid_t> left = processes_in_session(sid);
    if (left.empty()) return;
    for (pid_t pid : left) {
      std::istringstream rest(proc_fields(pid));
      std::string state;
      long ppid = 0, pgrp = 0, session = 0;
      rest >> state >> ppid >> pgrp >> session;
      // Checked again just before: only a process of this session is signalled.
      if (session != sid) continue;
      if (pgrp > 0) kill(static_cast<pid_t>(-pgrp), SIGCONT);
      kill(pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The process has ended (gone, or a zombie nobody has reaped yet).
inline bool ended(pid_t pid) {
  const char s = process_state(pid);
  return s == 0 || s == 'Z' || s == 'X';
}

// Waits until the process has ended; false at the deadline.
inline bool wait_ended(pid_t pid, std::chrono::milliseconds patience = kPatience) {
  return e2e::wait_until(deadline_in(patience), [&] { return ended(pid); });
}

// Waits until a process the test started has ended; false at the deadline,
// and then the test ends it, so that it does not outlive the test.
inline bool wait_ended_else_end(pid_t pid, std::chrono::milliseconds patience = kPatience) {
  if (wait_ended(pid, patience)) return true;
  kill(pid, SIGKILL);
  return false;
}

// A process id a command wrote to a file (0 while there is none).
inline pid_t pid_in(const fs::path& file) {
  std::ifstream in(file);
  long pid = 0;
  in >> pid;
  return static_cast<pid_t>(pid);
}

// Waits until the file holds a whole line; its first line, or "" at the deadline.
inline std::string wait_line_in(const fs::path& file,
                                std::chrono::milliseconds patience = kPatience) {
  std::string s;
  const bool whole = e2e::wait_until(deadline_in(patience), [&] {
    s = slurp(file);
    return s.find('\n') != std::string::npos;
  });
  return whole ? s.substr(0, s.find('\n')) : std::string();
}

enum class Stream {
  Pipe,     // a pipe to or from the test
  Closed,   // no descriptor at all
  NullDev,  // /dev/null
  File,     // the path in `*_path`, opened for reading (input) or created (output)
};

struct Options {
  fs::path dir;
  Stream in = Stream::Pipe, out = Stream::Pipe, err = Stream::Pipe;
  fs::path in_path, out_path;
  bool in_nonblocking = false;   // the program's end of the input pipe
  bool out_nonblocking = false;  // the program's end of the output pipe
  int out_pipe_size = 0;         // capacity of the output pipe (0: the system's)
  std::vector<int> ignored;      // signals ignored when the program starts
  std::vector<int> blocked;      // signals blocked (its signal mask) when it starts
  std::optional<rlim_t> file_size_limit;
  bool as_nobody = false;  // as the user "nobody" when the test runs as root
  // The program leads a session of its own (setsid), without a terminal:
  // every process it starts is known by that session, and whatever is left
  // of it when the test ends is ended with it.
  bool own_session = false;
  // The program's arguments (the built program when empty).
  std::vector<std::string> command;
};

inline std::vector<std::string> program_words() {
  return e2e::program_command();
}

// The descriptor a standard stream of the program gets: its end of the
// test's pipe, the null device, the file `path` (opened with `flags`), or
// none (-1). Called in the forked child: no allocation.
inline int placed(Stream how, int pipe_end, const char* path, int flags) {
  switch (how) {
    case Stream::Pipe:
      return pipe_end;
    case Stream::NullDev:
      return ::open("/dev/null", (flags & O_ACCMODE) | O_CLOEXEC);
    case Stream::File:
      return ::open(path, flags | O_CLOEXEC, 0666);
    case Stream::Closed:
      break;
  }
  return -1;
}

class Program {
 public:
  explicit Program(const Options& o) : options_(o) { start(); }
  ~Program() {
    if (!reaped_ && pid_ > 0) {
      kill(pid_, SIGKILL);
      int ignored;
      waitpid(pid_, &ignored, 0);
    }
    if (options_.own_session && pid_ > 0) end_session(pid_);
    for (int f : {in_, out_, err_}) {
      if (f >= 0) ::close(f);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return pid_; }
  // With own_session: the processes of the program's session still running
  // (the program itself among them until it ends).
  std::vector<pid_t> session_processes() const {
    return options_.own_session ? processes_in_session(pid_) : std::vector<pid_t>{};
  }
  bool started() const { return pid_ > 0; }
  const std::string& out() const { return out_text_; }
  const std::string& err() const { return err_text_; }

  // Writes bytes to standard input (small amounts: the pipe holds them). A
  // program gone or no longer reading makes the write fail, never the test
  // end: the test process ignores SIGPIPE (e2e::ignore_broken_pipes).
  void type(std::string_view bytes) {
    while (!bytes.empty() && in_ >= 0) {
      const ssize_t n = ::write(in_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  void close_input() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
  }
  // The reader of standard output goes away.
  void close_output() {
    if (out_ >= 0) ::close(out_);
    out_ = -1;
  }

  // Reads what the program has written, waiting at most `ms`.
  void pump(int ms) {
    pollfd fds[2];
    nfds_t n = 0;
    if (out_ >= 0 && !hold_output_) fds[n++] = {out_, POLLIN, 0};
    if (err_ >= 0) fds[n++] = {err_, POLLIN, 0};
    if (n == 0) {
      // Nothing to read: what can still happen is the program's end.
      e2e::wait_until(Clock::now() + std::chrono::milliseconds(ms), [&] { return exited(); });
      return;
    }
    if (poll(fds, n, ms) <= 0) return;
    for (nfds_t i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      char buf[65536];
      const ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
      std::string& text = fds[i].fd == out_ ? out_text_ : err_text_;
      if (got > 0) {
        text.append(buf, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        (fds[i].fd == out_ ? out_ : err_) = -1;
      }
    }
  }

  // Bytes waiting in the output pipe.
  int unread_output() const {
    int n = 0;
    if (out_ >= 0 && ioctl(out_, FIONREAD, &n) != 0) n = 0;
    return n;
  }

  // Output is not read until release_output(): a slow reader.
  void hold_output() { hold_output_ = true; }
  void release_output() { hold_output_ = false; }

  // Reads until `done` holds; false at the deadline or when the program has
  // ended without it.
  bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds patience = kPatience) {
    const auto until = deadline_in(patience);
    while (!done()) {
      if (Clock::now() > until) return false;
      if (exited()) {
        for (int i = 0; i < 3; ++i) pump(0);
        return done();
      }
      pump(10);
    }
    return true;
  }
  bool wait_output(std::string_view text, std::chrono::milliseconds patience = kPatience) {
    return wait_for([&] { return out_text_.find(text) != std::string::npos; }, patience);
  }

  // Waits until the program sleeps (blocked in the system) or has ended.
  bool wait_blocked(std::chrono::milliseconds patience = kPatience) {
    return e2e::wait_until(deadline_in(patience), [&] {
      if (exited()) return true;
      const char s = process_state(pid_);
      return s == 'S' || s == 'D' || s == 'T';
    });
  }

  // The exit status (e2e::died_by(the signal) when killed); -1 when it did not end
  // by the deadline (it is killed then).
  int wait_exit(std::chrono::milliseconds patience = kPatience) {
    const auto until = deadline_in(patience);
    while (!exited()) {
      if (Clock::now() > until) {
        timed_out_ = true;
        kill(pid_, SIGKILL);
        waitpid(pid_, &wstatus_, 0);
        reaped_ = true;
        return -1;
      }
      pump(5);
    }
    // What is left in the pipes (a command's process may still hold them).
    for (int i = 0; i < 50 && (out_ >= 0 || err_ >= 0); ++i) pump(1);
    return status();
  }
  bool timed_out() const { return timed_out_; }

  int status() const {
    if (!reaped_) return -1;
    return e2e::status_of(wstatus_);
  }

  bool exited() {
    if (reaped_) return true;
    if (pid_ <= 0) return true;
    if (waitpid(pid_, &wstatus_, WNOHANG) == pid_) reaped_ = true;
    return reaped_;
  }

 private:
  void start() {
    e2e::ignore_broken_pipes();
    int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
    if (options_.in == Stream::Pipe && pipe2(in_pipe, O_CLOEXEC) != 0) return;
    if (options_.out == Stream::Pipe && pipe2(out_pipe, O_CLOEXEC) != 0) return;
    if (options_.err == Stream::Pipe && pipe2(err_pipe, O_CLOEXEC) != 0) return;
    if (options_.out_pipe_size > 0) fcntl(out_pipe[1], F_SETPIPE_SZ, options_.out_pipe_size);
    if (options_.in_nonblocking) {
      fcntl(in_pipe[0], F_SETFL, fcntl(in_pipe[0], F_GETFL) | O_NONBLOCK);
    }
    if (options_.out_nonblocking) {
      fcntl(out_pipe[1], F_SETFL, fcntl(out_pipe[1], F_GETFL) | O_NONBLOCK);
    }
    std::vector<std::string> words = options_.command.empty() ? program_words() : options_.command;
    const Nobody user = options_.as_nobody ? nobody() : Nobody{};
    const bool drop = options_.as_nobody && user.available && geteuid() == 0;
    if (drop && !e2e::command_given()) {
      // The built program may sit under a folder the user cannot enter.
      std::lock_guard<std::mutex> no_fork_meanwhile(e2e::detail::spawn_lock());
      const std::string copy = e2e::detail::program_for_everyone();
      if (!copy.empty()) words[0] = copy;
    }
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::lock_guard<std::mutex> no_other_fork(e2e::detail::spawn_lock());
    pid_ = fork();
    if (pid_ == 0) {
      // Each standard descriptor as asked for; the others close on exec.
      // Standard error has no file of its own: Stream::File leaves it closed.
      int in_fd = placed(options_.in, in_pipe[0], options_.in_path.c_str(), O_RDONLY);
      int out_fd = placed(options_.out, out_pipe[1], options_.out_path.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC);
      int err_fd = placed(options_.err == Stream::File ? Stream::Closed : options_.err, err_pipe[1],
                          "", O_WRONLY);
      // Out of the way of the slots first, so that placing one cannot close another.
      for (int* f : {&in_fd, &out_fd, &err_fd}) {
        if (*f >= 0 && *f <= 2) *f = fcntl(*f, F_DUPFD_CLOEXEC, 3);
      }
      for (int slot = 0; slot <= 2; ++slot) ::close(slot);
      if (in_fd >= 0) dup2(in_fd, 0);
      if (out_fd >= 0) dup2(out_fd, 1);
      if (err_fd >= 0) dup2(err_fd, 2);
      if (options_.own_session && setsid() < 0) _exit(125);
      for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
      for (int sig : options_.ignored) signal(sig, SIG_IGN);
      sigset_t mask;
      sigemptyset(&mask);
      for (int sig : options_.blocked) sigaddset(&mask, sig);
      sigprocmask(SIG_SETMASK, &mask, nullptr);
      if (options_.file_size_limit) {
        rlimit limit{*options_.file_size_limit, *options_.file_size_limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
      }
      if (chdir(options_.dir.c_str()) != 0) _exit(125);
      if (drop && (setgid(user.gid) != 0 || setuid(user.uid) != 0)) _exit(126);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    for (int f : {in_pipe[0], out_pipe[1], err_pipe[1]}) {
      if (f >= 0) ::close(f);
    }
    in_ = in_pipe[1];
    out_ = out_pipe[0];
    err_ = err_pipe[0];
  }

  Options options_;
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string out_text_, err_text_;
  int wstatus_ = 0;
  bool reaped_ = false;
  bool timed_out_ = false;
  bool hold_output_ = false;
};

// Opens a folder and what is in it to the user "nobody".
inline void open_to_nobody(const fs::path& dir) {
  const Nobody user = nobody();
  if (!user.available || geteuid() != 0) return;
  chmod(dir.c_str(), 0777);
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (lchown(entry.path().c_str(), user.uid, user.gid) != 0) {
    }
  }
  if (chown(dir.c_str(), user.uid, user.gid) != 0) {
  }
}

// Options for a run in the folder, which first gets these files.
inline Options in_folder_with(const Folder& dir,
                              const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [name, content] : files) write_file(dir / name, content);
  Options o;
  o.dir = dir.path();
  return o;
}

inline std::string failure(int number, const std::string& message) {
  return "viraxial-rt: severe (" + std::to_string(number) + "): " + message;
}

}  // namespace attack
