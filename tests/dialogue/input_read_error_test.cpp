// Reads the system fails (EIO), in-process on a host held in memory: a file
// read that has a failure branch takes it, as for an invalid value (the
// apology, then keyboard entry); a file read without one ends the run with
// report 39 on unit 10; the keyboard's failed read ends the run with 39 on
// unit 5 even where its statement has a failure branch.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "driver/viraxial.h"
#include "e2e/faults_scripts.h"
#include "memory_host/memory_host.h"
#include "runtime/run.h"
#include "runtime/statements.h"
#include "runtime/units.h"

namespace {

namespace x = expected_dialogue;
using platform::MemoryPlatform;
using Op = MemoryPlatform::Op;

constexpr int kEio = 5;

std::uint32_t severe(int number) {
  return 0xC0000000u + static_cast<std::uint32_t>(number);
}

// The number, among all reads of a run on this host, of the k-th read of
// `name` (from 1); 0 when there is none.
long nth_read_of(MemoryPlatform host, const std::string& name, int k) {
  driver::run(host);
  long reads = 0;
  for (const MemoryPlatform::Call& call : host.trace) {
    if (call.op != Op::Read) continue;
    ++reads;
    if (call.name == name && --k == 0) return reads;
  }
  return 0;
}

const std::string kForceRest = x::type_menu() + x::force_prompt() + faults::kForceEcho +
                               x::confirmation() + x::finish() + expected::force_teta30_body() +
                               faults::closing();

TEST(FailedReads, OfAFileTakeTheFailureBranchWhereThereIsOne) {
  struct Case {
    const char* what;
    std::string tensor;  // Tensor.txt before the run
    std::string input;
    const char* file;  // whose read fails
    int which;         // its first read, or its second
    std::uint32_t status;
    std::string out;
    std::string report;  // first line of standard error
  };
  const std::string conf = x::confirmation();
  // The type code, then so many blanks that the rest of its line needs a
  // second read, which the components' statement makes.
  const std::string long_first_line = "1" + std::string(70000, ' ') + "\n10 0 0\n";
  const Case cases[] = {
      {"the angles", "1\n10 0 0\n",
       e2e::typed({"S", "30", "0", "0", "S", "N", "1", "10 0 0", "S", ""}), "Angles.txt", 1, 0,
       faults::opening() + x::angles_apology() + x::angle_prompts() + faults::kAnglesEcho + conf +
           x::quantity_source() + kForceRest,
       ""},
      {"the type code", "1\n10 0 0\n", e2e::typed({"S", "S", "S", "1", "10 0 0", "S", ""}),
       "Tensor.txt", 1, 0,
       faults::opening() + faults::kAnglesEcho + conf + x::quantity_source() + x::tensor_apology() +
           kForceRest,
       ""},
      {"the components", long_first_line, e2e::typed({"S", "S", "S", "S", ""}), "Tensor.txt", 2,
       severe(39), faults::opening() + faults::kAnglesEcho + conf + x::quantity_source(),
       "viraxial-rt: severe (39): error during read, unit 10, file Tensor.txt"},
      {"the keyboard", "1\n10 0 0\n", e2e::typed({"S", "S", "S", "S", ""}), "CONIN$", 1, severe(39),
       faults::opening(), "viraxial-rt: severe (39): error during read, unit 5, file CONIN$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryPlatform host;
    host.input = c.input;
    host.files["Angles.txt"] = {"30 0 0\n"};
    host.files["Tensor.txt"] = {c.tensor};
    const long n = nth_read_of(host, c.file, c.which);
    ASSERT_GT(n, 0);
    host.fail_nth(Op::Read, n, kEio);
    const int status = driver::run(host);
    EXPECT_EQ(static_cast<std::uint32_t>(status), c.status);
    EXPECT_EQ(host.out, c.out);
    EXPECT_EQ(host.err.substr(0, host.err.find('\n')), c.report);
    if (c.status == 0) {
      EXPECT_EQ(host.content("Angles.txt"), faults::kAnglesSaved);
      EXPECT_EQ(host.content("Tensor.txt"), faults::kForceSaved);
    }
  }
}

// The statement itself, on each kind of unit: only a file's failed read
// takes the failure branch.
TEST(FailedReads, TheKeyboardsEndTheRunEvenWithAFailureBranch) {
  for (bool file : {true, false}) {
    SCOPED_TRACE(file ? "unit 10" : "unit 5");
    MemoryPlatform host;
    host.input = "1\n";
    host.files["Tensor.txt"] = {"1\n"};
    std::int32_t value = 7;
    runtime::ReadOutcome outcome = runtime::ReadOutcome::Ok;
    std::uint32_t status = 0;
    try {
      runtime::start(host);
      if (file) runtime::open_unknown(runtime::kDataFile, "Tensor.txt");
      host.fail_nth(Op::Read, 1, kEio);
      outcome = runtime::read_free(file ? runtime::kDataFile : runtime::kKeyboard,
                                   {text::target(value)}, {.failure = true, .end = true});
    } catch (const platform::RunEnd& end) {
      status = end.status;
    }
    EXPECT_EQ(value, 7);
    if (file) {
      EXPECT_EQ(status, 0u);
      EXPECT_EQ(outcome, runtime::ReadOutcome::Failure);
      EXPECT_EQ(host.err, "");
    } else {
      EXPECT_EQ(status, severe(39));
      EXPECT_EQ(host.err.substr(0, host.err.find('\n')),
                "viraxial-rt: severe (39): error during read, unit 5, file CONIN$");
    }
  }
}

}  // namespace
