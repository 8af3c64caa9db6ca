// One whole run of the program on bytes: the bytes split into standard input,
// Angles.txt and Tensor.txt, the program started in a scratch working
// directory, and its end judged.
//
// The bytes are split at lines "@@@": the part before the first is standard
// input; the part after it, up to the second, is Angles.txt; the rest is
// Tensor.txt. A file whose part is absent does not exist before the run.
//
//   "N\n30\n0\n0\nS\nS\nS\n\n@@@\n@@@\n1\n10 0 0\n"
//       typed angles, and a force read from Tensor.txt; no Angles.txt part
//       content, so Angles.txt exists and is empty
//
// Every run must end, within the time bound, with either a normal run (status
// 0, nothing on standard error, the pause prompt last on standard output and
// answer.txt written) or a severe failure report whose number is the exit
// status and whose message is that number's, on one of the four units.
//
// Commands typed at the pause must not run. In-process (run_in_memory, what
// the fuzzer does) the host held in memory records them and runs nothing; as
// a whole process (run) the program starts in a process that cannot create
// processes (seccomp), so its command interpreter never starts and the pause
// simply asks again.
#pragma once

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driver/viraxial.h"
#include "memory_host/memory_host.h"

// The harness is no part of the program: the fuzzer sees the program's
// coverage, not the harness's own (clang's fuzzer builds).
#if defined(__clang__)
#define DIALOGUE_CASE_HARNESS __attribute__((no_sanitize("coverage")))
#else
#define DIALOGUE_CASE_HARNESS
#endif

namespace dialogue_case {

inline constexpr std::string_view kSeparator = "@@@\n";

// The three parts, as views into the bytes they were split from.
struct Parts {
  std::string_view input;
  std::optional<std::string_view> angles;
  std::optional<std::string_view> tensor;
};

DIALOGUE_CASE_HARNESS inline Parts split(std::string_view data) {
  Parts p;
  std::size_t first = data.find(kSeparator);
  if (first == std::string_view::npos) {
    p.input = data;
    return p;
  }
  p.input = data.substr(0, first);
  std::string_view rest = data.substr(first + kSeparator.size());
  std::size_t second = rest.find(kSeparator);
  if (second == std::string_view::npos) {
    p.angles = rest;
    return p;
  }
  p.angles = rest.substr(0, second);
  p.tensor = rest.substr(second + kSeparator.size());
  return p;
}

struct Outcome {
  int status = -1;  // exit status, 128 + signal when killed
  bool timed_out = false;
  std::string out, err;
  bool answer_written = false;
};

namespace detail {

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void put(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

#if defined(__NR_fork)
inline constexpr unsigned kFork = __NR_fork;
#else
inline constexpr unsigned kFork = ~0u;  // no such call here
#endif
#if defined(__NR_vfork)
inline constexpr unsigned kVfork = __NR_vfork;
#else
inline constexpr unsigned kVfork = ~0u;
#endif

// No fork, vfork, clone or clone3 from here on (threads are not used by the
// program either); everything else is allowed.
inline bool forbid_new_processes() {
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 4, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kFork, 3, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kVfork, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 435 /* clone3 */, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EAGAIN & SECCOMP_RET_DATA)),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

}  // namespace detail

// Runs `program` on the parts in `scratch` (emptied first), bounded by `limit`.
inline Outcome run(const std::string& program, const Parts& parts,
                   const std::filesystem::path& scratch, std::chrono::milliseconds limit) {
  namespace fs = std::filesystem;
  Outcome o;
  std::error_code ec;
  fs::remove_all(scratch, ec);
  const fs::path work = scratch / "work";
  fs::create_directories(work);
  detail::put(scratch / "stdin", parts.input);
  if (parts.angles) detail::put(work / "Angles.txt", *parts.angles);
  if (parts.tensor) detail::put(work / "Tensor.txt", *parts.tensor);

  pid_t pid = fork();
  if (pid == 0) {
    int in = open((scratch / "stdin").c_str(), O_RDONLY);
    int out = open((scratch / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open((scratch / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(125);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGPIPE}) signal(sig, SIG_DFL);
    if (chdir(work.c_str()) != 0) _exit(125);
    // Reports of a sanitized build must not need a symbolizer process.
    setenv("ASAN_OPTIONS", "detect_leaks=0:symbolize=0:abort_on_error=0", 1);
    setenv("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1:symbolize=0", 1);
    if (!detail::forbid_new_processes()) _exit(125);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(126);
  }
  if (pid < 0) return o;
  const auto start = std::chrono::steady_clock::now();
  int wstatus = 0;
  auto pause = std::chrono::microseconds(50);
  while (true) {
    pid_t done = waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() - start > limit) {
      o.timed_out = true;
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      break;
    }
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(2)) pause *= 2;
  }
  if (WIFEXITED(wstatus)) o.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) o.status = 128 + WTERMSIG(wstatus);
  o.out = detail::slurp(scratch / "stdout");
  o.err = detail::slurp(scratch / "stderr");
  o.answer_written = fs::file_size(work / "answer.txt", ec) > 0 && !ec;
  return o;
}

// The same run in-process, on a host held in memory, reset before the run
// and again once the outcome is taken. The outcome's strings are assigned, so
// that a host and an outcome used for one input after another keep their
// memory (the fuzzer's), and what a run allocates is freed within it: more
// allocations than frees in one input would set libFuzzer looking for a
// leak each time. The status is what a POSIX parent sees (the low 8 bits); a
// hang is the fuzzer's own timeout.
DIALOGUE_CASE_HARNESS inline void run_in_memory(platform::MemoryPlatform& host, const Parts& parts,
                                                Outcome& o) {
  host.reset();
  host.keep_trace = false;
  host.input.assign(parts.input);
  if (parts.angles) host.files["Angles.txt"].content.assign(*parts.angles);
  if (parts.tensor) host.files["Tensor.txt"].content.assign(*parts.tensor);
  o.status = driver::run(host) & 0xFF;
  o.timed_out = false;
  o.out.assign(host.out);
  o.err.assign(host.err);
  auto answer = host.files.find("answer.txt");
  o.answer_written = answer != host.files.end() && !answer->second.content.empty();
  host.reset();
}

// The same on a host and an outcome of its own.
inline Outcome run_in_memory(const Parts& parts) {
  platform::MemoryPlatform host;
  Outcome o;
  run_in_memory(host, parts, o);
  return o;
}

// What is wrong with the outcome, or nullptr.
DIALOGUE_CASE_HARNESS inline const char* judge(const Outcome& o,
                                               std::string* detail_text = nullptr) {
  if (o.timed_out) return "no end within the time bound";
  if (o.status == 0) {
    constexpr std::string_view prompt = "viraxial Pause - Enter command<CR> or <CR> to continue.\n";
    if (!o.err.empty()) return "a normal end with text on standard error";
    if (o.out.size() < prompt.size() ||
        o.out.compare(o.out.size() - prompt.size(), prompt.size(), prompt) != 0) {
      return "a normal end without the pause prompt last";
    }
    if (!o.answer_written) return "a normal end without answer.txt";
    return nullptr;
  }
  struct Report {
    int number;
    const char* message;
  };
  static constexpr Report kReports[] = {
      {24, "end-of-file during read"},
      {59, "list-directed I/O syntax error"},
      {64, "input conversion error"},
      {39, "error during read"},
      {38, "error during write"},
      {47, "write to READONLY file"},
      {29, "file not found"},
      {9, "permission to access file denied"},
      {30, "open failure"},
      {43, "file name specification error"},
  };
  static constexpr const char* kUnits[] = {
      ", unit 5, file CONIN$", ", unit 6, file CONOUT$", ", unit 10, file Angles.txt",
      ", unit 10, file Tensor.txt", ", unit 11, file answer.txt"};
  // Compared piece by piece: nothing is allocated for an input judged sound.
  const std::string_view err = o.err;
  const std::string_view line = err.substr(0, err.find('\n'));
  for (const Report& r : kReports) {
    if (o.status != r.number) continue;
    char head[48];
    const int n = std::snprintf(head, sizeof head, "viraxial-rt: severe (%d): ", r.number);
    std::string_view rest = line;
    if (n > 0 && rest.substr(0, static_cast<std::size_t>(n)) == std::string_view(head, n)) {
      rest.remove_prefix(static_cast<std::size_t>(n));
      const std::string_view message = r.message;
      if (rest.substr(0, message.size()) == message) {
        rest.remove_prefix(message.size());
        for (const char* unit : kUnits) {
          if (rest == unit) return nullptr;
        }
      }
    }
    if (detail_text != nullptr) *detail_text = std::string(line);
    return "a failure status without its report";
  }
  if (detail_text != nullptr) *detail_text = o.err.substr(0, 2000);
  return "an exit status that is neither a normal end nor a failure report";
}

}  // namespace dialogue_case
