// Runs the program with given standard input and files, and collects what it
// left: standard output, standard error, the exit status and the files
// afterwards.
//
// A run that needs nothing of a process (only input and files) runs
// in-process, on a host held in memory. Everything else (links and modes set
// up in the folder, signals, descriptors, another user, a slow reader) runs
// the built program as a whole process in a fresh temporary working
// directory; so does every run when the environment variable VIRAXIAL_RUN
// names the command that starts the program (for example
// "wine /path/viraxial.exe"). Either way the status is what a POSIX parent
// sees: the low 8 bits of the exit status, or e2e::died_by(n) for a death by
// signal n, which no exit status equals (a calling shell tells the two apart:
// it ends itself the same way after a death by SIGINT, not after exit 130).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "driver/viraxial.h"
#include "memory_host/memory_host.h"

namespace e2e {

// The three files a run may leave in its working directory.
inline const char* const kAngles = "Angles.txt";
inline const char* const kTensor = "Tensor.txt";
inline const char* const kAnswer = "answer.txt";

struct RunSetup {
  std::string input;                                       // bytes on standard input
  std::vector<std::pair<std::string, std::string>> files;  // name, content before the run
  // Called with the working directory before the run (links, modes, ...).
  std::function<void(const std::filesystem::path&)> setup;
  // Standard output to this path instead of a pipe (e.g. "/dev/full").
  std::string stdout_path;
  bool stdout_closed_pipe = false;  // standard output a pipe whose reader is gone
  // Keep standard input open after `input` (the program then waits for more).
  bool keep_input_open = false;
  // Send this signal once standard output contains `signal_after` (or, when
  // `signal_after_file` is set, once that file exists and is not empty).
  int signal = 0;
  std::string signal_after;
  bool as_nobody = false;      // run as the unprivileged user "nobody" (when root)
  bool whole_process = false;  // run the built program even when memory would do
  std::chrono::seconds timeout{30};
  // The reader of standard output closes its end of the pipe once it has read
  // this many bytes (0: at once); later writes of the program fail.
  std::size_t stdout_close_after = std::string::npos;
  // Written to standard input only after that close, behind `input` (so the
  // program, blocked on a read, writes nothing more before the pipe is gone).
  std::string input_after_stdout_closed;
  // Send `signal` once this file exists, not empty, in the working directory
  // (instead of waiting for `signal_after` on standard output): a command at
  // the pause writes it once it runs.
  std::string signal_after_file;
};

// The status of a program that died by the signal `sig`: above every exit
// status (0 to 255), so that a death is never mistaken for an exit.
constexpr int died_by(int sig) {
  return 256 + sig;
}

// The status of a wait: the exit status, or died_by(the signal); -1 for neither.
inline int status_of(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) return died_by(WTERMSIG(wstatus));
  return -1;
}

// A status in words, for a test's message: "exit 130", "death by signal 2".
inline std::string status_words(int status) {
  if (status > 256) return "death by signal " + std::to_string(status - 256);
  return "exit " + std::to_string(status);
}

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or died_by(the signal) when killed
  bool timed_out = false;
  std::string waited_for;                    // what did not come by the deadline, when timed out
  std::map<std::string, std::string> files;  // the three files that exist afterwards
  std::filesystem::path dir;

  bool has(const std::string& name) const { return files.count(name) != 0; }
  std::string file(const std::string& name) const {
    auto it = files.find(name);
    return it == files.end() ? std::string("<missing>") : it->second;
  }
};

// Joins records, each followed by carriage return and line feed.
inline std::string lines(std::initializer_list<std::string_view> records) {
  std::string s;
  for (auto r : records) {
    s.append(r);
    s.append("\r\n");
  }
  return s;
}

// n empty records.
inline std::string empty_lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.append("\r\n");
  return s;
}

// Input lines, each followed by a line feed.
inline std::string typed(std::initializer_list<std::string_view> answers) {
  std::string s;
  for (auto a : answers) {
    s.append(a);
    s.push_back('\n');
  }
  return s;
}

inline int count_lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// The first line of standard error (the failure report's line).
inline std::string first_line(const std::string& text) {
  auto at = text.find('\n');
  return text.substr(0, at);
}

inline std::vector<std::string> program_command() {
  std::vector<std::string> words;
  if (const char* run = std::getenv("VIRAXIAL_RUN"); run != nullptr && *run != '\0') {
    std::istringstream in(run);
    for (std::string w; in >> w;) words.push_back(w);
  } else {
    words.push_back(VIRAXIAL_EXE);
  }
  return words;
}

namespace detail {

// The built program where the unprivileged user can reach it: the build tree
// may sit under a folder only its owner may enter (a checkout in /root, or
// under a mode 0700 folder), so a copy goes to a folder of its own in the
// temporary directory, readable and executable by everyone. Made once per
// test process; empty when the copy cannot be made.
inline std::string program_for_everyone() {
  // The folder outlives every static object: its removal runs at exit.
  static const std::string* folder = [] {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "viraxial-e2e-bin-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) return static_cast<std::string*>(nullptr);
    auto* made = new std::string(tmpl);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*folder, ignored);
    });
    return made;
  }();
  if (folder == nullptr) return std::string();
  static const std::string path = [] {
    namespace fs = std::filesystem;
    const fs::path copy = fs::path(*folder) / "viraxial";
    std::error_code ec;
    fs::copy_file(VIRAXIAL_EXE, copy, ec);
    if (ec) return std::string();
    chmod(folder->c_str(), 0755);
    chmod(copy.c_str(), 0755);
    return copy.string();
  }();
  return path;
}

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void set_nonblocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Runs may start from several threads at once. A child holds copies of every
// descriptor of the test process from its fork until its exec; this lock is
// held over that span, and over the closing of a pipe end whose closing the
// program must see, so that no copy of that end stays alive elsewhere.
inline std::mutex& spawn_lock() {
  static std::mutex m;
  return m;
}

}  // namespace detail

// A shell command that runs until something ends it, taking no time of its
// own: the process a test needs an event to end, or a normal end to leave
// running. A test that finds it still running ends it.
inline const std::string kRunsUntilEnded = "tail -f /dev/null";

// Waits until `done` holds, checking it again until the deadline; false when
// the deadline comes first. The conditions waited on (a process's state, a
// file a command writes, a child's end) give no event to block on, so the
// thread gives the processor up for a millisecond between two checks.
template <typename Done>
inline bool wait_until(std::chrono::steady_clock::time_point deadline, Done done) {
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The test process ignores SIGPIPE from its first run on, for good: a program
// that stops reading its input makes the test's write to it fail (EPIPE)
// instead of ending the test. Set once, never restored, so that runs on
// several threads cannot race on it; every program started gets the default
// back before it runs.
inline void ignore_broken_pipes() {
  static const bool once = [] {
    signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)once;
}

inline bool command_given() {
  const char* run = std::getenv("VIRAXIAL_RUN");
  return run != nullptr && *run != '\0';
}

// True when the run needs a process of its own.
inline bool needs_process(const RunSetup& job) {
  return job.whole_process || command_given() || job.setup || !job.stdout_path.empty() ||
         job.stdout_closed_pipe || job.keep_input_open || job.signal != 0 || job.as_nobody ||
         job.stdout_close_after != std::string::npos || !job.input_after_stdout_closed.empty() ||
         !job.signal_after_file.empty();
}

// The deadline of something a test waits for in its own process (a run on
// the host held in memory), where there is no process to kill: when it has
// not come by then, the test program ends, saying what it waited for,
// instead of spinning until the test runner's own limit.
//
//   e2e::Deadline deadline(std::chrono::seconds(30), "the end of the run on ForceTyped");
//   driver::run(host);   // the deadline is over when `deadline` goes
class Deadline {
 public:
  Deadline(std::chrono::seconds limit, std::string what)
      : what_(std::move(what)), watch_([this, limit] {
          std::unique_lock<std::mutex> hold(mutex_);
          if (!over_.wait_for(hold, limit, [this] { return done_; })) {
            std::fprintf(stderr, "timed out after %lld s waiting for %s\n",
                         static_cast<long long>(limit.count()), what_.c_str());
            std::fflush(stderr);
            std::_Exit(1);
          }
        }) {}
  ~Deadline() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      done_ = true;
    }
    over_.notify_one();
    watch_.join();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable over_;
  bool done_ = false;
  std::string what_;
  std::thread watch_;
};

// The run on a host held in memory. One at a time: a run's state is static.
inline RunResult run_in_memory(const RunSetup& job) {
  static std::mutex one_at_a_time;
  std::lock_guard<std::mutex> hold(one_at_a_time);
  const Deadline deadline(job.timeout, "the end of a run in memory");
  platform::MemoryPlatform host;
  host.input = job.input;
  for (const auto& [name, content] : job.files) host.files[name] = {content};
  const int status = driver::run(host);
  RunResult result;
  result.out = host.out;
  result.err = host.err;
  result.status = status & 0xFF;
  for (const char* name : {kAngles, kTensor, kAnswer}) {
    if (auto content = host.content(name)) result.files[name] = *content;
  }
  return result;
}

inline RunResult run(const RunSetup& job) {
  if (!needs_process(job)) return run_in_memory(job);
  ignore_broken_pipes();
  namespace fs = std::filesystem;
  RunResult result;
  std::string tmpl = (fs::temp_directory_path() / "viraxial-e2e-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    result.err = "mkdtemp failed";
    return result;
  }
  result.dir = tmpl;
  for (const auto& [name, content] : job.files) {
    std::ofstream(result.dir / name, std::ios::binary) << content;
  }
  uid_t nobody_uid = 0;
  gid_t nobody_gid = 0;
  bool drop = job.as_nobody && geteuid() == 0;
  if (drop) {
    if (passwd* pw = getpwnam("nobody")) {
      nobody_uid = pw->pw_uid;
      nobody_gid = pw->pw_gid;
      chmod(result.dir.c_str(), 0777);
      for (const auto& entry : fs::directory_iterator(result.dir)) {
        if (chown(entry.path().c_str(), nobody_uid, nobody_gid) != 0) {
        }
      }
      if (chown(result.dir.c_str(), nobody_uid, nobody_gid) != 0) {
      }
    } else {
      drop = false;
    }
  }
  if (job.setup) job.setup(result.dir);

  int in_pipe[2], out_pipe[2], err_pipe[2];
  // Close-on-exec, so that runs started from several threads at once do not
  // hand their pipes to each other's programs (dup2 clears it on 0, 1 and 2).
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 ||
      pipe2(err_pipe, O_CLOEXEC) != 0) {
    result.err = "pipe failed";
    return result;
  }
  std::vector<std::string> words = program_command();
  if (job.as_nobody && geteuid() == 0 && !command_given()) {
    // Copied while no other run forks: a child that inherited the copy's
    // open descriptor would make its exec fail (text file busy).
    std::string copy;
    {
      std::lock_guard<std::mutex> no_fork_meanwhile(detail::spawn_lock());
      copy = detail::program_for_everyone();
    }
    if (copy.empty()) {
      result.err = "the program could not be copied where the user nobody can run it";
      return result;
    }
    words[0] = copy;
  }
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::unique_lock<std::mutex> spawning(detail::spawn_lock());
  int exec_seen[2];
  if (pipe2(exec_seen, O_CLOEXEC) != 0) {
    result.err = "pipe failed";
    return result;
  }
  pid_t pid = fork();
  if (pid == 0) {
    close(exec_seen[0]);
    dup2(in_pipe[0], 0);
    if (!job.stdout_path.empty()) {
      int fd = open(job.stdout_path.c_str(), O_WRONLY);
      dup2(fd, 1);
    } else if (job.stdout_closed_pipe) {
      int p[2];
      if (pipe(p) == 0) {
        close(p[0]);
        dup2(p[1], 1);
      }
    } else {
      dup2(out_pipe[1], 1);
    }
    dup2(err_pipe[1], 2);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
      close(fd);
    }
    // The program starts with the default dispositions a shell would give it.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    if (chdir(result.dir.c_str()) != 0) _exit(126);
    if (drop) {
      if (setgid(nobody_gid) != 0 || setuid(nobody_uid) != 0) _exit(126);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // The end of this pipe comes with the child's exec (or its exit).
  close(exec_seen[1]);
  char ignored;
  while (read(exec_seen[0], &ignored, 1) < 0 && errno == EINTR) {
  }
  close(exec_seen[0]);
  spawning.unlock();
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  detail::set_nonblocking(in_pipe[1]);
  detail::set_nonblocking(out_pipe[0]);
  detail::set_nonblocking(err_pipe[0]);

  auto start = std::chrono::steady_clock::now();
  std::size_t written = 0;
  std::string input = job.input;
  bool limit_stdout = job.stdout_close_after != std::string::npos;
  bool hold_input = limit_stdout;  // until standard output has been closed
  int in_fd = in_pipe[1];
  int out_fd = out_pipe[0], err_fd = err_pipe[0];
  auto close_stdout = [&] {
    std::lock_guard<std::mutex> no_fork_meanwhile(detail::spawn_lock());
    close(out_fd);
    out_fd = -1;
    hold_input = false;
    input += job.input_after_stdout_closed;
  };
  if (limit_stdout && job.stdout_close_after == 0) close_stdout();
  if (input.empty() && !job.keep_input_open && !hold_input) {
    close(in_fd);
    in_fd = -1;
  }
  bool signalled = false;
  int wstatus = 0;
  bool exited = false;
  while (true) {
    std::vector<pollfd> fds;
    if (in_fd >= 0 && written < input.size()) fds.push_back({in_fd, POLLOUT, 0});
    if (out_fd >= 0) fds.push_back({out_fd, POLLIN, 0});
    if (err_fd >= 0) fds.push_back({err_fd, POLLIN, 0});
    if (fds.empty()) break;
    poll(fds.data(), fds.size(), 20);
    for (auto& p : fds) {
      if (p.fd == in_fd && (p.revents & (POLLOUT | POLLERR | POLLHUP))) {
        ssize_t n = write(in_fd, input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        if (n < 0 && errno != EAGAIN) written = input.size();
      } else if ((p.fd == out_fd || p.fd == err_fd) && p.revents != 0) {
        char buf[65536];
        std::size_t want = sizeof buf;
        if (p.fd == out_fd && limit_stdout)
          want = std::min(want, job.stdout_close_after - result.out.size());
        ssize_t n = read(p.fd, buf, want);
        if (n > 0) {
          (p.fd == out_fd ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
          if (p.fd == out_fd && limit_stdout && result.out.size() == job.stdout_close_after) {
            close_stdout();
          }
        } else if (n == 0 || (n < 0 && errno != EAGAIN)) {
          close(p.fd);
          (p.fd == out_fd ? out_fd : err_fd) = -1;
        }
      }
    }
    if (in_fd >= 0 && written == input.size() && !job.keep_input_open && !hold_input) {
      close(in_fd);
      in_fd = -1;
    }
    auto now = std::chrono::steady_clock::now();
    if (job.signal != 0 && !signalled) {
      bool ready;
      if (!job.signal_after_file.empty()) {
        std::error_code ec;
        ready = fs::file_size(result.dir / job.signal_after_file, ec) > 0 && !ec;
      } else {
        ready = job.signal_after.empty() || result.out.find(job.signal_after) != std::string::npos;
      }
      if (ready) {
        kill(pid, job.signal);
        signalled = true;
      }
    }
    if (!exited && waitpid(pid, &wstatus, WNOHANG) == pid) {
      exited = true;
      if (in_fd >= 0) {
        close(in_fd);
        in_fd = -1;
      }
    }
    if (now - start > job.timeout) {
      result.timed_out = true;
      result.waited_for = "the program's end, " + std::to_string(job.timeout.count()) + " s";
      kill(pid, SIGKILL);
      break;
    }
  }
  for (int fd : {in_fd, out_fd, err_fd}) {
    if (fd >= 0) close(fd);
  }
  if (!exited &&
      !wait_until(start + job.timeout, [&] { return waitpid(pid, &wstatus, WNOHANG) == pid; })) {
    result.timed_out = true;
    result.waited_for =
        "the program's end after its output closed, " + std::to_string(job.timeout.count()) + " s";
    kill(pid, SIGKILL);
    waitpid(pid, &wstatus, 0);
  }
  result.status = status_of(wstatus);
  for (const char* name : {kAngles, kTensor, kAnswer}) {
    fs::path p = result.dir / name;
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) result.files[name] = detail::slurp(p);
  }
  return result;
}

// Removes the working directory of a run (the test keeps it when it fails).
inline void clean(const RunResult& r) {
  std::error_code ec;
  if (!r.dir.empty()) {
    std::filesystem::permissions(r.dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(r.dir, ec);
  }
}

}  // namespace e2e
