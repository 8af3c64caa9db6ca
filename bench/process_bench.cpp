// Whole processes: a complete scripted stress-tensor run of the program (as
// built, linked statically) against cat writing the same bytes (a file
// holding the program's standard output). For comparison, the same run of
// the program linked dynamically and a static trivial C program. Every
// process starts in a scratch working directory with standard output and
// standard error on /dev/null. Besides the wall-clock time each benchmark
// counts the children's own processor time (user + system, from wait4),
// which a loaded machine disturbs far less. Each benchmark runs five times;
// the ratios use the medians.
//
// Peak memory is measured by run.sh with /usr/bin/time, not here: the
// maximum resident size the kernel reports for a child includes the memory
// of the process it was started from, and this one is larger than the
// programs it measures.
//
//   process_bench [--workdir=DIR] [benchmark flags]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "ratio_report.h"

extern char** environ;

namespace {

// The typed answers: keyboard angles 30, 45, 60, confirmed; keyboard stress
// tensor (type 2) with normal stresses 10 20 30 and shear stresses 2 3 4,
// confirmed; an empty line at the pause.
constexpr std::string_view kAnswers = "N\n30\n45\n60\nS\nN\n2\n10 20 30\n2 3 4\nS\n\n";

struct Outcome {
  bool ok = false;
  double cpu_seconds = 0;  // user + system time of the child
};

// Runs argv[0] (looked up in PATH) with standard input from `in` and
// standard output to `out`; ok when it exits with status 0.
Outcome run_process(const std::vector<const char*>& argv, const char* in, const char* out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const char* a : argv) args.push_back(const_cast<char*>(a));
  args.push_back(nullptr);
  pid_t pid = 0;
  Outcome o;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return o;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return o;
  o.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  o.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  return o;
}

void spawn_loop(benchmark::State& state, const std::vector<const char*>& argv, const char* in) {
  double cpu = 0;
  for (auto _ : state) {
    const Outcome o = run_process(argv, in, "/dev/null");
    if (!o.ok) {
      state.SkipWithError("the process did not end with exit status 0");
      return;
    }
    cpu += o.cpu_seconds;
  }
  state.counters["child_cpu_us"] =
      benchmark::Counter(1e6 * cpu, benchmark::Counter::kAvgIterations);
}

void BM_viraxial_stress_run(benchmark::State& state) {
  spawn_loop(state, {VIRAXIAL_PROGRAM}, "answers.txt");
}
void BM_cat_same_bytes(benchmark::State& state) {
  spawn_loop(state, {"cat", "stdout.txt"}, "/dev/null");
}
// The same program linked dynamically: what loading the shared C and C++
// libraries costs a run.
void BM_viraxial_dynamic_run(benchmark::State& state) {
  spawn_loop(state, {VIRAXIAL_DYNAMIC_PROGRAM}, "answers.txt");
}
void BM_trivial_program(benchmark::State& state) {
  spawn_loop(state, {TRIVIAL_PROGRAM}, "/dev/null");
}

BENCHMARK(BM_viraxial_stress_run)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cat_same_bytes)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_viraxial_dynamic_run)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_trivial_program)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

std::string slurp(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// One run to keep its standard output for cat, checked to be a complete
// normal run of the stress path; the dynamically linked variant must write
// the very same bytes.
bool prepare() {
  {
    std::ofstream answers("answers.txt", std::ios::binary);
    answers << kAnswers;
  }
  std::remove("answer.txt");
  const Outcome o = run_process({VIRAXIAL_PROGRAM}, "answers.txt", "stdout.txt");
  const std::string out = slurp("stdout.txt");
  const std::string report = slurp("answer.txt");
  const bool complete = o.ok && out.find("TRABAJO TERMINADO CON NORMALIDAD") != std::string::npos &&
                        out.find("TENSIONES") != std::string::npos && !report.empty();
  std::printf("scripted stress run: %s, %zu bytes on standard output, %zu in answer.txt\n",
              complete ? "complete" : "FAILED", out.size(), report.size());
  const Outcome s = run_process({VIRAXIAL_DYNAMIC_PROGRAM}, "answers.txt", "stdout2.txt");
  const bool same = s.ok && slurp("stdout2.txt") == out;
  std::printf("the same run, program linked dynamically: %s\n",
              same ? "same bytes" : "DIFFERENT OUTPUT");
  return complete && same;
}

}  // namespace

int main(int argc, char** argv) {
  std::string workdir;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    constexpr std::string_view kFlag = "--workdir=";
    if (i > 0 && std::string_view(argv[i]).substr(0, kFlag.size()) == kFlag) {
      workdir = argv[i] + kFlag.size();
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (workdir.empty()) {
    char dir[] = "/tmp/viraxial-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) return 1;
    workdir = dir;
  } else {
    mkdir(workdir.c_str(), 0755);
  }
  if (chdir(workdir.c_str()) != 0) {
    std::fprintf(stderr, "cannot enter %s\n", workdir.c_str());
    return 1;
  }
  std::printf("scratch working directory: %s\n", workdir.c_str());
  if (!prepare()) return 1;
  return bench::run(static_cast<int>(rest.size()), rest.data(),
                    {{"stress-tensor run / cat of its output (whole processes)",
                      "BM_viraxial_stress_run", "BM_cat_same_bytes", "", 0.0, 0.8, "<= 0.8"},
                     {"  the same, processor time of the processes", "BM_viraxial_stress_run",
                      "BM_cat_same_bytes", "child_cpu_us", 0.0, 0.0, ""},
                     {"  the program linked dynamically: run / cat", "BM_viraxial_dynamic_run",
                      "BM_cat_same_bytes", "", 0.0, 0.0, ""},
                     {"  static trivial C program / cat (the floor of a process)",
                      "BM_trivial_program", "BM_cat_same_bytes", "", 0.0, 0.0, ""}});
}
