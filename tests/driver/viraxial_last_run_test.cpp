// What the last run confirmed, as the browser page's drawings read it: the
// angles, the type code and the quantity as INPUT returned them (a strain
// tensor with its halved shears, although the report doubles the run's own
// tensor in place), whether the report was complete, and cleared by the next
// run.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "driver/viraxial.h"
#include "memory_host/memory_host.h"

namespace {

using platform::MemoryPlatform;

struct Case {
  const char* name;
  std::string input;
  std::string tensor_file;  // Tensor.txt before the run, when not empty
  long event_wait;          // Ctrl+C at this wait (0: none)
  bool confirmed, reported;
  std::int32_t itype;
  float angles[3];
  float fvec[3];
  float tens[3][3];  // rows
};

// Halving an engineering shear strain is exact in binary.
constexpr float kHalf1 = 0.004f / 2, kHalf2 = 0.005f / 2, kHalf3 = 0.006f / 2;

const Case kCases[] = {
    {"stress typed",
     "N\n30\n45\n60\nS\nN\n2\n10 20 30\n2 3 4\nS\n\n",
     "",
     0,
     true,
     true,
     2,
     {30, 45, 60},
     {0, 0, 0},
     {{10, 2, 3}, {2, 20, 4}, {3, 4, 30}}},
    {"strain typed: the tensorial shears, not the doubled ones of the report",
     "N\n30\n45\n60\nS\nN\n3\n0.001 0.002 0.003\n0.004 0.005 0.006\nS\n\n",
     "",
     0,
     true,
     true,
     3,
     {30, 45, 60},
     {0, 0, 0},
     {{0.001f, kHalf1, kHalf2}, {kHalf1, 0.002f, kHalf3}, {kHalf2, kHalf3, 0.003f}}},
    {"force typed",
     "N\n10\n-20.5\n1e2\nS\nN\n1\n100 0 -50\nS\n\n",
     "",
     0,
     true,
     true,
     1,
     {10, -20.5f, 100},
     {100, 0, -50},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {"a hand-edited Tensor.txt: code 5, rows not symmetric, all nine as read",
     "N\n0\n90\n-45\nS\nS\nS\n\n",
     "5\n1 2 3\n4 5 6\n7 8 9\n",
     0,
     true,
     true,
     5,
     {0, 90, -45},
     {0, 0, 0},
     {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
    {"a hand-edited Tensor.txt: code 0 is reported as a tensor too",
     "N\n0\n0\n0\nS\nS\nS\n\n",
     "0\n1 0 0\n0 2 0\n0 0 3\n",
     0,
     true,
     true,
     0,
     {0, 0, 0},
     {0, 0, 0},
     {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}},
    {"Ctrl+C at the pause: the report is complete",
     "N\n30\n45\n60\nS\nN\n2\n10 20 30\n2 3 4\nS\n\n",
     "",
     11,
     true,
     true,
     2,
     {30, 45, 60},
     {0, 0, 0},
     {{10, 2, 3}, {2, 20, 4}, {3, 4, 30}}},
    {"Ctrl+C at the tensor's confirmation: nothing confirmed",
     "N\n30\n45\n60\nS\nN\n2\n10 20 30\n2 3 4\nS\n\n",
     "",
     10,
     false,
     false,
     0,
     {0, 0, 0},
     {0, 0, 0},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {"letters for an angle: the run ends before INPUT returns",
     "N\nabc\n",
     "",
     0,
     false,
     false,
     0,
     {0, 0, 0},
     {0, 0, 0},
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
};

TEST(LastRun, HoldsWhatTheDialogueConfirmedAndIsClearedByTheNextRun) {
  for (const Case& c : kCases) {
    // A complete force run first, so that a run which confirms nothing shows
    // it clears what the one before left.
    MemoryPlatform before;
    before.input = "N\n1\n2\n3\nS\nN\n1\n7 8 9\nS\n\n";
    ASSERT_EQ(driver::run(before), 0);
    ASSERT_TRUE(driver::last_run().reported);

    MemoryPlatform host;
    host.input = c.input;
    host.input_lines = true;
    if (!c.tensor_file.empty()) host.files["Tensor.txt"] = {c.tensor_file};
    if (c.event_wait > 0) host.event_at_wait(c.event_wait);
    driver::run(host);
    const driver::LastRun& last = driver::last_run();
    SCOPED_TRACE(c.name);
    EXPECT_EQ(last.confirmed, c.confirmed);
    EXPECT_EQ(last.reported, c.reported);
    EXPECT_EQ(last.ITYPE, c.itype);
    EXPECT_EQ(last.TETA, c.angles[0]);
    EXPECT_EQ(last.BETA, c.angles[1]);
    EXPECT_EQ(last.PSI, c.angles[2]);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(last.FVEC(i), c.fvec[i - 1]) << "FVEC(" << i << ")";
      for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(last.TENS(i, j), c.tens[i - 1][j - 1]) << "TENS(" << i << "," << j << ")";
      }
    }
  }
}

// A run whose report fails part-way (a read-only answer.txt, report 47 at
// its header) was confirmed but is not marked reported, so the page draws
// nothing of it.
TEST(LastRun, AReportThatFailsIsNotMarkedReported) {
  MemoryPlatform host;
  host.input = "N\n30\n45\n60\nS\nN\n2\n10 20 30\n2 3 4\nS\n\n";
  host.files["answer.txt"] = {"", MemoryPlatform::Kind::Regular, true};
  EXPECT_EQ(static_cast<unsigned>(driver::run(host)), 0xC000002Fu);
  EXPECT_EQ(host.err.rfind("viraxial-rt: severe (47): write to READONLY file, unit 11", 0), 0u)
      << host.err;
  const driver::LastRun& last = driver::last_run();
  EXPECT_TRUE(last.confirmed);
  EXPECT_FALSE(last.reported);
  EXPECT_EQ(last.ITYPE, 2);
  EXPECT_EQ(last.TETA, 30.0f);
}

// The strain report shows the engineering shears again: the run's own
// tensor was doubled while the copy kept the halved values.
TEST(LastRun, StrainReportShowsTheDoubledShearsWhileTheCopyKeepsTheHalvedOnes) {
  MemoryPlatform host;
  host.input = "N\n0\n0\n0\nS\nN\n3\n0.001 0.002 0.003\n0.004 0.005 0.006\nS\n\n";
  ASSERT_EQ(driver::run(host), 0);
  // Angles 0: the transformed tensor is the tensor, its shears printed doubled.
  EXPECT_NE(host.out.find("0.400000E-02"), std::string::npos);
  EXPECT_EQ(driver::last_run().TENS(1, 2), kHalf1);
  EXPECT_EQ(driver::last_run().TENS(2, 1), kHalf1);
}

// The listener of a complete report: called once, when the report is on the
// console and in answer.txt and before the closing lines; never for a run that
// ends before its report.
const MemoryPlatform* g_watched = nullptr;
int g_calls = 0;
bool g_complete_then = false;

void report_complete() {
  ++g_calls;
  const std::string& out = g_watched->out;
  g_complete_then = driver::last_run().reported && g_watched->files.count("answer.txt") == 1 &&
                    out.find("TRABAJO TERMINADO") == std::string::npos;
}

TEST(LastRun, TheListenerHearsOfEachCompleteReportOnce) {
  const struct {
    const char* name;
    const char* input;
    long event_wait;
    int calls;
  } cases[] = {
      {"stress typed", "N\n30\n45\n60\nS\nN\n2\n10 20 30\n2 3 4\nS\n\n", 0, 1},
      {"Ctrl+C at the pause", "N\n30\n45\n60\nS\nN\n2\n10 20 30\n2 3 4\nS\n\n", 11, 1},
      {"Ctrl+C at the confirmation", "N\n30\n45\n60\nS\nN\n2\n10 20 30\n2 3 4\nS\n\n", 10, 0},
      {"letters for an angle", "N\nabc\n", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPlatform host;
    host.input = c.input;
    host.input_lines = true;
    if (c.event_wait > 0) host.event_at_wait(c.event_wait);
    g_watched = &host;
    g_calls = 0;
    g_complete_then = false;
    driver::run(host, report_complete);
    EXPECT_EQ(g_calls, c.calls);
    if (c.calls > 0) {
      EXPECT_TRUE(g_complete_then);
    }
  }
  // A run without a listener calls none left from before.
  MemoryPlatform host;
  host.input = "N\n1\n2\n3\nS\nN\n1\n7 8 9\nS\n\n";
  g_calls = 0;
  ASSERT_EQ(driver::run(host), 0);
  EXPECT_EQ(g_calls, 0);
}

}  // namespace
