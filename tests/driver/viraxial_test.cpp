// The typical run: banner and instructions, the angles 30, 45 and 60 typed
// and confirmed, a stress tensor typed and confirmed, the report, the closing
// lines and the pause; the whole console transcript, answer.txt, Angles.txt
// and Tensor.txt checked byte for byte.
//
// The direction cosines, axis angles and transformed components of this
// rotation are worked out here in exact double-precision arithmetic from
// their definitions and printed in their six-digit fields by the reference
// renderings; the values the program must show for the pair TENSN(1,2),
// TENSN(2,1) and for the invariants are taken as the known results
// -2.6525083, -2.6525092 and (60, 1071, 5587.9995). One direction cosine
// lies next to a rounding boundary and is stated by hand (below).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "e2e/expected_dialogue.h"
#include "e2e/expected_frame.h"
#include "e2e/expected_report.h"
#include "e2e/harness.h"
#include "verify/reference_forms.h"

namespace {

namespace d = expected_dialogue;
namespace r = expected;
using e2e::lines;

using expected_frame::banner;
using expected_frame::closing_lines;
using expected_frame::instructions;
using expected_frame::kPausePrompt;

// The rotation of 30, 45 and 60 degrees in exact arithmetic.
struct Exact {
  double dcm[3][3];
  double tensn[3][3];
};

Exact exact_rotation(const double tens[3][3]) {
  const double pi = std::acos(-1.0);
  double t = 30 * pi / 180, b = 45 * pi / 180, p = 60 * pi / 180;
  double st = std::sin(t), ct = std::cos(t), sb = std::sin(b), cb = std::cos(b), sp = std::sin(p),
         cp = std::cos(p);
  Exact e = {{{cp * ct - sp * sb * st, cp * st + sp * sb * ct, -sp * cb},
              {-cb * st, cb * ct, sb},
              {sp * ct + cp * sb * st, sp * st - cp * sb * ct, cp * cb}},
             {}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) {
        for (int m = 0; m < 3; ++m) sum += e.dcm[i][k] * tens[k][m] * e.dcm[j][m];
      }
      e.tensn[i][j] = sum;
    }
  }
  return e;
}

std::string field(double v) {
  return reference::exponent(static_cast<float>(v), 12, 6);
}
std::string angle(double cosine) {
  return reference::fixed(static_cast<float>(std::acos(cosine) * 180 / std::acos(-1.0)), 5, 1);
}

TEST(TypicalRun, StressTensorUnderThirtyFortyFiveSixty) {
  const double tens[3][3] = {{10, 2, 3}, {2, 20, 4}, {3, 4, 30}};
  const Exact e = exact_rotation(tens);

  // Field texts, kept alive for the string views of the expected rows.
  std::string dcm[3][3], axang[3][3], tensn[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      dcm[i][j] = field(e.dcm[i][j]);
      axang[i][j] = angle(e.dcm[i][j]);
      tensn[i][j] = field(e.tensn[i][j]);
    }
  }
  // DCM(3,2) is sin 60 sin 30 - cos 60 sin 45 cos 30 = 0.12682648 exactly, next
  // to a rounding boundary of six digits: under the single-precision model its
  // stored value is 0.12682654, worked out by hand from its evaluation order.
  ASSERT_EQ(dcm[2][1], "0.126826E+00");
  dcm[2][1] = "0.126827E+00";
  // The pair the numeric model makes differ in their last places.
  ASSERT_EQ(tensn[0][1], "-.265251E+01");
  ASSERT_EQ(tensn[1][0], "-.265251E+01");
  auto rows = [](std::string(&m)[3][3]) {
    return r::Rows{
        {{m[0][0], m[0][1], m[0][2]}, {m[1][0], m[1][1], m[1][2]}, {m[2][0], m[2][1], m[2][2]}}};
  };
  const r::Frame frame{" 30.0", " 45.0", " 60.0", rows(dcm), rows(axang)};
  const r::Rows tens_fields = {{{"0.100000E+02", "0.200000E+01", "0.300000E+01"},
                                {"0.200000E+01", "0.200000E+02", "0.400000E+01"},
                                {"0.300000E+01", "0.400000E+01", "0.300000E+02"}}};
  const r::Row invariants = {"0.600000E+02", "0.107100E+04", "0.558800E+04"};
  const std::string echo = r::stress_echo(tens_fields);
  const std::string result = r::stress_result(rows(tensn), invariants);

  const std::string dialogue = d::angle_source() + d::angle_prompts() +
                               d::angle_echo("  30.0", "  45.0", "  60.0") + d::confirmation() +
                               d::quantity_source() + d::type_menu() + d::stress_prompts() +
                               d::stress_echo({" 0.10000E+02", " 0.20000E+01", " 0.30000E+01"},
                                              {" 0.20000E+01", " 0.20000E+02", " 0.40000E+01"},
                                              {" 0.30000E+01", " 0.40000E+01", " 0.30000E+02"}) +
                               d::confirmation() + d::finish();

  // In-process, and once as the built program in a process of its own: the
  // same bytes, and the exit status 0 as its parent sees it.
  for (bool whole_process : {false, true}) {
    SCOPED_TRACE(whole_process ? "whole process" : "in-process");
    e2e::RunSetup job;
    job.input = e2e::typed({"N", "30", "45", "60", "S", "N", "2", "10 20 30", "2 3 4", "S", ""});
    job.whole_process = whole_process;
    const e2e::RunResult run = e2e::run(job);

    EXPECT_FALSE(run.timed_out) << "waiting for " << run.waited_for;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, banner() + instructions() + dialogue + r::report_body(frame, echo, result) +
                           closing_lines() + kPausePrompt);
    EXPECT_EQ(run.file(e2e::kAnswer), r::answer_text(frame, echo, result));
    EXPECT_EQ(e2e::count_lines(run.file(e2e::kAnswer)), 70);
    EXPECT_EQ(run.file(e2e::kAngles), lines({"   30.00000       45.00000       60.00000    "}));
    EXPECT_EQ(run.file(e2e::kTensor),
              lines({"           2", "   10.00000       2.000000       3.000000    ",
                     "   2.000000       20.00000       4.000000    ",
                     "   3.000000       4.000000       30.00000    "}));
    if (!HasFailure()) e2e::clean(run);
  }
}

// Whole transcripts of the three types under TETA = 30, BETA = PSI = 0, typed
// at the keyboard: banner to pause prompt, and the three files.
TEST(TypicalRun, CompleteTranscriptsOfTheThreeTypes) {
  const std::string angles = d::angle_source() + d::angle_prompts() +
                             d::angle_echo("  30.0", "   0.0", "   0.0") + d::confirmation() +
                             d::quantity_source() + d::type_menu();
  const std::string zero12 = "  0.0000000E+00";
  struct Case {
    const char* name;
    std::string input;
    std::string dialogue;
    std::string body;
    int answer_lines;
    std::string tensor;
  };
  const d::Row x100{" 0.10000E+03", " 0.00000E+00", " 0.00000E+00"};
  const d::Row zeros{" 0.00000E+00", " 0.00000E+00", " 0.00000E+00"};
  const Case cases[] = {
      {"force", e2e::typed({"N", "30", "0", "0", "S", "N", "1", "10 0 0", "S", ""}),
       d::force_prompt() + d::force_echo("0.100000E+02", "0.000000E+00", "0.000000E+00") +
           d::confirmation() + d::finish(),
       r::force_teta30_body(), 66, lines({"           1", "   10.00000    " + zero12 + zero12})},
      {"stress", e2e::typed({"N", "30", "0", "0", "S", "N", "2", "100 0 0", "0 0 0", "S", ""}),
       d::stress_prompts() + d::stress_echo(x100, zeros, zeros) + d::confirmation() + d::finish(),
       r::stress_teta30_body(), 70,
       lines({"           2", "   100.0000    " + zero12 + zero12, zero12 + zero12 + zero12,
              zero12 + zero12 + zero12})},
      {"strain", e2e::typed({"N", "30", "0", "0", "S", "N", "3", "100 0 0", "0 0 0", "S", ""}),
       d::strain_prompts() + d::strain_echo(x100, zeros, zeros) + d::confirmation() + d::finish(),
       r::strain_teta30_body(), 87,
       lines({"           3", "   100.0000    " + zero12 + zero12, zero12 + zero12 + zero12,
              zero12 + zero12 + zero12})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::RunSetup job;
    job.input = c.input;
    const e2e::RunResult run = e2e::run(job);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, banner() + instructions() + angles + c.dialogue + c.body + closing_lines() +
                           kPausePrompt);
    EXPECT_EQ(run.file(e2e::kAnswer), r::file_header() + c.body);
    EXPECT_EQ(e2e::count_lines(run.file(e2e::kAnswer)), c.answer_lines);
    EXPECT_EQ(e2e::count_lines(c.body), c.answer_lines - 11);
    EXPECT_EQ(run.file(e2e::kAngles), lines({"   30.00000      0.0000000E+00  0.0000000E+00"}));
    EXPECT_EQ(run.file(e2e::kTensor), c.tensor);
    if (!HasFailure()) e2e::clean(run);
  }
}

}  // namespace
