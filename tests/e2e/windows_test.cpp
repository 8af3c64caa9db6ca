// The Windows build, run under Wine through VIRAXIAL_RUN (tools/windows/ci.sh sets
// it): the same bytes as the native build for scripted runs of each quantity,
// and what only Windows shows: the Ctrl+C event and its status C000013A, the
// full exit status C0000000 plus the report number as the command interpreter
// sees it, and a line typed at the pause run by cmd.exe.
//
// Without VIRAXIAL_RUN these tests are skipped: the native build has its own
// expectations for console events and the pause (the e2e failure tests).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/expected_frame.h"
#include "e2e/harness.h"

namespace {

using e2e::typed;

const std::string& kPrompt = expected_frame::kPausePrompt;
const char* const kAngleQuestion = " LOS ANGULOS DE GIROS SE LEERAN DESDE UN ARCHIVO? (S/N)";

#define SKIP_UNLESS_WINDOWS_BUILD()                                                    \
  do {                                                                                 \
    if (windows_command().empty()) {                                                   \
      GTEST_SKIP() << "runs only against the Windows build (VIRAXIAL_RUN is not set)"; \
    }                                                                                  \
  } while (0)

std::string windows_command() {
  const char* run = std::getenv("VIRAXIAL_RUN");
  return run == nullptr ? std::string() : std::string(run);
}

// Runs the job with VIRAXIAL_RUN set to `command` (empty: the native build).
e2e::RunResult run_with(const std::string& command, const e2e::RunSetup& job) {
  const std::string saved = windows_command();
  if (command.empty()) {
    unsetenv("VIRAXIAL_RUN");
  } else {
    setenv("VIRAXIAL_RUN", command.c_str(), 1);
  }
  e2e::RunResult r = e2e::run(job);
  if (saved.empty()) {
    unsetenv("VIRAXIAL_RUN");
  } else {
    setenv("VIRAXIAL_RUN", saved.c_str(), 1);
  }
  return r;
}

bool lines_end_with_cr_lf(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return text.empty() || text.back() == '\n';
}

// A run up to the pause: the angles 30, 45 and 60 and the quantity, typed.
std::string up_to_pause(std::initializer_list<std::string_view> quantity) {
  std::string s = typed({"N", "30", "45", "60", "S", "N"});
  s += typed(quantity);
  s += typed({"S"});
  return s;
}

// The same, and Enter at the pause.
std::string typed_run(std::initializer_list<std::string_view> quantity) {
  return up_to_pause(quantity) + typed({""});
}

TEST(WindowsBuild, ScriptedRunsGiveTheSameBytesAsTheNativeBuild) {
  SKIP_UNLESS_WINDOWS_BUILD();
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::pair<std::string, std::string>> files;
    int answer_lines;  // 66, 70 or 87 for a force, a stress or a strain
  };
  const Case cases[] = {
      {"force typed", typed_run({"1", "100 0 -50"}), {}, 66},
      {"stress typed", typed_run({"2", "10 -20 30", "4.5 0 -6.25"}), {}, 70},
      {"strain typed", typed_run({"3", "1E-3 -2E-3 5E-4", "3E-4 0 -1.5E-3"}), {}, 87},
      {"strain read from both files",
       typed({"S", "S", "S", "S", ""}),
       {{e2e::kAngles, "390 -90 1000\r\n"}, {e2e::kTensor, "3\n1 2 3\n2 5 6\n3 6 9"}},
       87},
      {"letters at an angle", typed({"N", "30", "grados"}), {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::RunSetup job;
    job.input = c.input;
    job.files = c.files;
    const e2e::RunResult native = run_with("", job);
    const e2e::RunResult windows = run_with(windows_command(), job);
    EXPECT_FALSE(native.timed_out) << "waiting for " << native.waited_for;
    EXPECT_FALSE(windows.timed_out) << "waiting for " << windows.waited_for;
    EXPECT_EQ(windows.out, native.out);
    EXPECT_EQ(windows.status, native.status);
    // The listing of active routines names the image; the report line is the same.
    EXPECT_EQ(e2e::first_line(windows.err), e2e::first_line(native.err));
    for (const char* name : {e2e::kAngles, e2e::kTensor, e2e::kAnswer}) {
      EXPECT_EQ(windows.file(name), native.file(name)) << name;
    }
    if (c.answer_lines > 0) {
      EXPECT_EQ(windows.status, 0);
      EXPECT_EQ(windows.err, "");
      EXPECT_EQ(e2e::count_lines(windows.file(e2e::kAnswer)), c.answer_lines);
      EXPECT_TRUE(lines_end_with_cr_lf(windows.file(e2e::kAnswer)));
      EXPECT_TRUE(lines_end_with_cr_lf(windows.file(e2e::kAngles)));
      EXPECT_TRUE(lines_end_with_cr_lf(windows.file(e2e::kTensor)));
    } else {
      EXPECT_EQ(windows.status, 59);
      EXPECT_EQ(e2e::first_line(windows.err),
                "viraxial-rt: severe (59): list-directed I/O syntax error, unit 5, file CONIN$");
    }
    if (c.answer_lines == 87) {
      // The strain echo's "MÁS": the byte C1 alone, not a code-page translation.
      EXPECT_NE(windows.out.find(" SE MUESTRAN M\xC1S ABAJO)\r\n"), std::string::npos);
    }
    if (!HasFailure()) {
      e2e::clean(native);
      e2e::clean(windows);
    }
  }
}

// The command interpreter reports a program's whole exit status: run the
// program from cmd.exe and let it print the status as a signed 32-bit number.
TEST(WindowsStatus, IsC0000000PlusTheReportNumberInFull) {
  SKIP_UNLESS_WINDOWS_BUILD();
  std::vector<std::string> words = e2e::program_command();
  ASSERT_GE(words.size(), 2u);
  std::string exe = words.back();
  ASSERT_EQ(exe.rfind(".exe"), exe.size() - 4) << exe;
  std::string windows_path = "Z:" + exe;  // Wine's drive Z: is the root directory
  for (char& ch : windows_path) {
    if (ch == '/') ch = '\\';
  }
  std::string command;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) command += words[i] + " ";
  command += "cmd /v:on /c " + windows_path + " & echo status !errorlevel!";

  struct Case {
    const char* name;
    std::string input;
    std::uint32_t status;
  };
  const Case cases[] = {
      {"letters at an angle: report 59", typed({"N", "abc"}), 0xC000003Bu},
      {"end of input at the first question: report 24", "", 0xC0000018u},
      {"a whole run", typed_run({"1", "1 2 3"}), 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::RunSetup job;
    job.input = c.input;
    const e2e::RunResult r = run_with(command, job);
    EXPECT_FALSE(r.timed_out) << "waiting for " << r.waited_for;
    const std::string expected =
        "status " + std::to_string(static_cast<std::int32_t>(c.status)) + "\r\n";
    ASSERT_GE(r.out.size(), expected.size());
    EXPECT_EQ(r.out.substr(r.out.size() - expected.size()), expected);
    if (!HasFailure()) e2e::clean(r);
  }
}

// Ctrl+C (Wine turns SIGINT into the console event) gives the report 200 and
// ends the run with C000013A hexadecimal, of which Linux sees the low 8 bits:
// waiting for an answer, and while a command typed at the pause runs (the
// command is ended too, or it would keep the output pipe open).
TEST(WindowsConsole, ControlCEndsTheRunWithReport200AndStatusC000013A) {
  SKIP_UNLESS_WINDOWS_BUILD();
  struct Case {
    const char* name;
    std::string input;
    std::string signal_after;
    std::string signal_after_file;  // the command writes it once it runs
  };
  const Case cases[] = {
      {"waiting at the first question", "", kAngleQuestion, ""},
      {"while a command runs at the pause",
       up_to_pause({"1", "1 2 3"}) +
           typed({"echo started> started & for /l %i in (1,1,2000000000) do @rem"}),
       kPrompt, "started"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::RunSetup job;
    job.input = c.input;
    job.keep_input_open = true;
    job.signal = SIGINT;
    job.signal_after = c.signal_after;
    job.signal_after_file = c.signal_after_file;
    job.timeout = std::chrono::seconds(20);
    const e2e::RunResult r = e2e::run(job);
    EXPECT_FALSE(r.timed_out) << "waiting for " << r.waited_for;
    EXPECT_EQ(r.status, 0x3A);  // C000013A hexadecimal, low 8 bits
    EXPECT_EQ(r.err, "viraxial-rt: error (200): program aborting due to control-C event\n");
    if (!HasFailure()) e2e::clean(r);
  }
}

// A line typed at the pause goes to cmd.exe as typed; its output reaches the
// console and the prompt comes again.
TEST(WindowsPause, TypedLinesRunInTheCommandInterpreter) {
  SKIP_UNLESS_WINDOWS_BUILD();
  e2e::RunSetup job;
  job.input = up_to_pause({"1", "1 2 3"}) +
              typed({"echo hola", " echo  blank in front", "echo %ComSpec%", ""});
  const e2e::RunResult r = e2e::run(job);
  EXPECT_FALSE(r.timed_out) << "waiting for " << r.waited_for;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::string head =
      std::string(kPrompt) + "hola\r\n" + kPrompt + " blank in front\r\n" + kPrompt;
  const auto at = r.out.find(kPrompt);
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string tail = r.out.substr(at);
  EXPECT_EQ(tail.substr(0, head.size()), head);
  // ComSpec names the interpreter itself.
  EXPECT_NE(tail.find("cmd.exe\r\n" + std::string(kPrompt)), std::string::npos) << tail;
  EXPECT_TRUE(tail.size() > head.size() && tail.compare(tail.size() - std::string(kPrompt).size(),
                                                        std::string::npos, kPrompt) == 0);
  if (!HasFailure()) e2e::clean(r);
}

}  // namespace
