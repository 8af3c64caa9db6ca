// Writes that fail on every output unit: standard output going away while
// the program waits at each read of complete runs, and Angles.txt, Tensor.txt
// and answer.txt as links to a full device. Each run ends with report 38 on
// the unit that failed; the console holds every statement written before
// the failing one and nothing after it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/faults_scripts.h"

namespace {

using faults::Expect;
using faults::Script;

// The reader of standard output leaves while the program waits for line k + 1;
// then the rest of the input comes. The next statement fails, so the console
// holds exactly what was written before that read. Only a file saved before
// any console text of that step (Angles.txt at its yes) is saved. At the pause
// nothing more is written: the run ends normally.
TEST(WriteFailure, StandardOutputGoneAtEveryRead) {
  const std::string report = faults::failure(38, "error during write, unit 6, file CONOUT$");
  std::vector<e2e::RunSetup> jobs;
  std::vector<Expect> expect;
  for (const Script& s : faults::scripts()) {
    const std::size_t n = s.steps.size();
    for (std::size_t k = 0; k < n; ++k) {
      const bool at_pause = k == n - 1;
      if (s.steps[k].output.empty() && !at_pause) continue;  // no statement follows this read
      e2e::RunSetup job;
      job.files = s.files;
      job.input = s.input(0, k);
      job.stdout_close_after = s.output_through(k).size();
      job.input_after_stdout_closed = s.input(k, n);
      job.timeout = std::chrono::seconds(20);
      jobs.push_back(job);
      Expect e{s.name + ": standard output gone before line " + std::to_string(k + 1),
               s.output_through(k), at_pause ? 0 : 38, at_pause ? "" : report,
               s.files_after(at_pause ? n : k)};
      for (const faults::Save& save : s.steps[k].saves) {
        if (save.console_before == 0) e.files[save.file] = save.content;
      }
      expect.push_back(e);
    }
  }
  auto results = faults::run_all(jobs);
  for (std::size_t i = 0; i < jobs.size(); ++i) faults::check(results[i], expect[i]);
  std::cout << "[ figures  ] standard output closed at " << jobs.size() << " reads\n";
}

void link_to_full(const std::filesystem::path& dir, const char* name) {
  std::filesystem::create_symlink("/dev/full", dir / name);
}

TEST(WriteFailure, FilesOnAFullDevice) {
  const auto all = faults::scripts();
  struct Case {
    const char* script;
    const char* file;
    const char* unit;
  };
  const Case cases[] = {
      {"ForceTyped", e2e::kAngles, "10"},      {"StressTyped", e2e::kAngles, "10"},
      {"StrainTyped", e2e::kAngles, "10"},     {"ForceTyped", e2e::kTensor, "10"},
      {"StressTyped", e2e::kTensor, "10"},     {"StrainTyped", e2e::kTensor, "10"},
      {"ForceTyped", e2e::kAnswer, "11"},      {"StressTyped", e2e::kAnswer, "11"},
      {"StrainTyped", e2e::kAnswer, "11"},     {"ForceFromFiles", e2e::kAnswer, "11"},
      {"StressFromFiles", e2e::kAnswer, "11"}, {"StrainFromFiles", e2e::kAnswer, "11"},
  };
  std::vector<e2e::RunSetup> jobs;
  std::vector<Expect> expect;
  for (const Case& c : cases) {
    const Script& s = faults::script(all, c.script);
    e2e::RunSetup job;
    job.files = s.files;
    job.input = s.input();
    std::string file = c.file;
    job.setup = [file](const std::filesystem::path& dir) { link_to_full(dir, file.c_str()); };
    jobs.push_back(job);
    expect.push_back(faults::failing_save(
        s, c.file, 38,
        faults::failure(38, std::string("error during write, unit ") + c.unit + ", file " + c.file),
        job.files));
  }

  // Asked to read the angles from the device, the program meets bytes that are
  // no number: the apology, then the angles typed, whose save fails.
  namespace x = expected_dialogue;
  e2e::RunSetup job;
  job.input = e2e::typed({"S", "30", "0", "0", "S", "N", "1", "10 0 0", "S", ""});
  job.setup = [](const std::filesystem::path& dir) { link_to_full(dir, e2e::kAngles); };
  jobs.push_back(job);
  expect.push_back({"Angles.txt on the device, read and saved",
                    faults::opening() + x::angles_apology() + x::angle_prompts() +
                        faults::kAnglesEcho + x::confirmation(),
                    38,
                    faults::failure(38, "error during write, unit 10, file Angles.txt"),
                    {}});

  auto results = faults::run_all(jobs);
  for (std::size_t i = 0; i < jobs.size(); ++i) faults::check(results[i], expect[i]);
  std::cout << "[ figures  ] file write faults injected: " << jobs.size() << "\n";
}

}  // namespace
