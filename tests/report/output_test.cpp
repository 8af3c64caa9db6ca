// The report of whole runs: answer.txt and the report on the console, byte for
// byte, for the three quantity types and the cases around them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/expected_report.h"
#include "e2e/harness.h"

namespace {

using expected::kZero;
using expected::Rows;

// The dialogue's last confirmation and its five empty records: the report
// follows them at once on the console.
const std::string kBeforeReport =
    e2e::lines({"", "    SON CORRECTOS ESTOS DATOS? (S/N)", ""}) + e2e::empty_lines(5);

// The closing lines and the pause prompt that follow the report.
const std::string kAfterReport =
    e2e::lines({"   TRABAJO TERMINADO CON NORMALIDAD",
                "   LOS RESULTADOS SE SALVARON EN EL ARCHIVO \"answer.txt\"",
                "   PRESIONE CUALQUIER TECLA PARA TERMINAR EL PROGRAMA"}) +
    "viraxial Pause - Enter command<CR> or <CR> to continue.\n";

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Keyboard answers: angles typed, confirmed, then the quantity from the menu.
std::string typed_run(std::string_view teta, std::string_view beta, std::string_view psi,
                      std::initializer_list<std::string_view> quantity) {
  std::string s = e2e::typed({"N", teta, beta, psi, "S", "N"});
  s += e2e::typed(quantity);
  s += e2e::typed({"S", ""});  // confirmation, then Enter at the pause
  return s;
}

// Angles typed, the quantity read from Tensor.txt and confirmed.
std::string file_quantity_run(std::string_view teta, std::string_view beta, std::string_view psi) {
  return e2e::typed({"N", teta, beta, psi, "S", "S", "S", ""});
}

const std::string kTensorSigmaX100 = "100 0 0\r\n0 0 0\r\n0 0 0\r\n";

// Angles 0; strain 1, 2, 3 with engineering shear strains 0.5, 0.25, 1 (xy, xz,
// yz), held as 0.25, 0.125, 0.5. Invariants: 6; 11 - 0.328125 = 10.671875;
// 6 - 0.25 - 0.03125 - 0.1875 + 0.03125 = 5.5625.
const Rows kStrainTensorial = {{{"0.100000E+01", "0.250000E+00", "0.125000E+00"},
                                {"0.250000E+00", "0.200000E+01", "0.500000E+00"},
                                {"0.125000E+00", "0.500000E+00", "0.300000E+01"}}};
const Rows kStrainEngineering = {{{"0.100000E+01", "0.500000E+00", "0.250000E+00"},
                                  {"0.500000E+00", "0.200000E+01", "0.100000E+01"},
                                  {"0.250000E+00", "0.100000E+01", "0.300000E+01"}}};
const expected::Row kStrainInvariants = {"0.600000E+01", "0.106719E+02", "0.556250E+01"};

std::string strain_no_rotation_body(const Rows& tensorial) {
  // With no rotation TENSN is TENS as it stands, in all nine members.
  return expected::report_body(
      expected::no_rotation(), expected::strain_echo(tensorial, kStrainEngineering),
      expected::strain_result(tensorial, kStrainEngineering, kStrainInvariants));
}

struct Case {
  const char* name;
  std::string input;
  std::vector<std::pair<std::string, std::string>> files;
  std::string body;  // the report as the console gets it
  int answer_lines;
};

std::vector<Case> cases() {
  using namespace expected;
  std::vector<Case> c;
  c.push_back({"Force", typed_run("30", "0", "0", {"1", "10 0 0"}), {}, force_teta30_body(), 66});
  c.push_back({"Stress",
               typed_run("30", "0", "0", {"2", "100 0 0", "0 0 0"}),
               {},
               stress_teta30_body(),
               70});
  c.push_back({"Strain",
               typed_run("30", "0", "0", {"3", "100 0 0", "0 0 0"}),
               {},
               strain_teta30_body(),
               87});
  // A longer answer.txt from an earlier run holds only the new report afterwards.
  std::string stale;
  for (int i = 0; i < 200; ++i) stale += "    0.999999E+99  0.999999E+99  0.999999E+99\r\n";
  c.push_back({"StaleLongerAnswerCut",
               typed_run("30", "0", "0", {"1", "10 0 0"}),
               {{e2e::kAnswer, stale}},
               force_teta30_body(),
               66});
  // Typed engineering shear strains: halved in the first display, whole in the second.
  c.push_back({"StrainEngineeringDisplay",
               typed_run("0", "0", "0", {"3", "1 2 3", "0.5 0.25 1"}),
               {},
               strain_no_rotation_body(kStrainTensorial),
               87});
  // A non-symmetric tensor from Tensor.txt: shown as read, then symmetric from
  // the doubled upper members; the invariants read only the upper members.
  c.push_back({"StrainFromFileNotSymmetric",
               file_quantity_run("0", "0", "0"),
               {{e2e::kTensor, "3\r\n1 0.25 0.125\r\n0 2 0.5\r\n0 0 3\r\n"}},
               strain_no_rotation_body({{{"0.100000E+01", "0.250000E+00", "0.125000E+00"},
                                         {kZero, "0.200000E+01", "0.500000E+00"},
                                         {kZero, kZero, "0.300000E+01"}}}),
               87});
  // Type codes other than 1 and 2 give the strain blocks, with the tensor transformed.
  c.push_back({"TypeCode5FromFile",
               file_quantity_run("30", "0", "0"),
               {{e2e::kTensor, "5\r\n" + kTensorSigmaX100}},
               strain_teta30_body(),
               87});
  c.push_back({"TypeCode0FromFile",
               file_quantity_run("30", "0", "0"),
               {{e2e::kTensor, "0\r\n" + kTensorSigmaX100}},
               strain_teta30_body(),
               87});
  return c;
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ReportRun : public ::testing::TestWithParam<Case> {};

TEST_P(ReportRun, ConsoleAndFileByteForByte) {
  const Case& c = GetParam();
  e2e::RunSetup job;
  job.input = c.input;
  job.files = c.files;
  e2e::RunResult r = e2e::run(job);

  EXPECT_FALSE(r.timed_out) << "waiting for " << r.waited_for;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.file(e2e::kAnswer), expected::file_header() + c.body);
  EXPECT_EQ(e2e::count_lines(r.file(e2e::kAnswer)), c.answer_lines);
  EXPECT_EQ(e2e::count_lines(c.body), c.answer_lines - 11);
  EXPECT_TRUE(ends_with(r.out, kBeforeReport + c.body + kAfterReport))
      << "standard output ends with:\n"
      << r.out.substr(r.out.size() > c.body.size() + 600 ? r.out.size() - c.body.size() - 600 : 0);
  if (!HasFailure()) e2e::clean(r);
}

INSTANTIATE_TEST_SUITE_P(Runs, ReportRun, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Angles are printed as entered, in the fixed 5.1 field; beyond it, asterisks.
struct AngleCase {
  const char* teta;
  const char* beta;
  const char* psi;
  std::string_view teta_text, beta_text, psi_text;
};

TEST(ReportAngles, PrintedAsEnteredAndOverflowingToAsterisks) {
  const AngleCase kCases[] = {
      {"1000", "-100", "999.9", "*****", "*****", "999.9"},
      {"-99.9", "720", "180", "-99.9", "720.0", "180.0"},
  };
  for (const auto& a : kCases) {
    SCOPED_TRACE(std::string(a.teta) + " " + a.beta + " " + a.psi);
    e2e::RunSetup job;
    job.input = typed_run(a.teta, a.beta, a.psi, {"1", "10 0 0"});
    e2e::RunResult r = e2e::run(job);
    EXPECT_EQ(r.status, 0);
    // The echo and the rotation description; the cosines that follow depend on
    // the angles and are not repeated here.
    std::string start = expected::force_echo({"0.100000E+02", kZero, kZero}) +
                        expected::rotation(a.teta_text, a.beta_text, a.psi_text) +
                        "* LOS COSENOS DIRECTORES SON:\r\n";
    std::string answer = r.file(e2e::kAnswer);
    EXPECT_EQ(answer.substr(0, expected::file_header().size() + start.size()),
              expected::file_header() + start);
    EXPECT_EQ(e2e::count_lines(answer), 66);
    EXPECT_NE(r.out.find(kBeforeReport + start), std::string::npos);
    if (!HasFailure()) e2e::clean(r);
  }
}

// A read-only answer.txt: the report stops at the file header, before any
// report line reaches the console.
TEST(ReportFailure, ReadOnlyAnswerStopsAtTheFileHeader) {
  const std::string before = "an earlier report\r\n";
  e2e::RunSetup job;
  job.input = typed_run("30", "0", "0", {"1", "10 0 0"});
  job.files = {{e2e::kAnswer, before}};
  job.setup = [](const std::filesystem::path& dir) { chmod((dir / e2e::kAnswer).c_str(), 0444); };
  job.as_nobody = true;
  e2e::RunResult r = e2e::run(job);
  EXPECT_EQ(e2e::first_line(r.err),
            "viraxial-rt: severe (47): write to READONLY file, unit 11, file answer.txt");
  EXPECT_EQ(r.status, 0x2F);  // C000002F hexadecimal, low 8 bits
  EXPECT_EQ(r.file(e2e::kAnswer), before);
  EXPECT_TRUE(ends_with(r.out, kBeforeReport)) << r.out;
  if (!HasFailure()) e2e::clean(r);
}

}  // namespace
