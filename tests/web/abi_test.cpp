// The page's entry points (web/abi.h): the layout of each flat result, the program's own DCM, FORCE
// and MAG behind them, the report's exponent form, and the answers to bad arguments.
#include "web/abi.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "driver/viraxial.h"
#include "memory_host/memory_host.h"
#include "principal/principal.h"
#include "rotation/rotation.h"
#include "tests/principal/helpers.h"

namespace principal {
namespace {

using testing::program_dcm;
using testing::tensor;

constexpr double kSentinel = -12345.678;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

float from_bits(std::uint32_t b) {
  return std::bit_cast<float>(b);
}

// The typical run: TETA 30, BETA 45, PSI 60; sigma 10, 20, 30; tau xy 2, tau xz 3, tau yz 4.
const float kAngles[3] = {30, 45, 60};

rotation::Mat3 typical_tens() {
  return tensor(10, 20, 30, 2, 3, 4);
}

// Every slot of the flat result holds what the library gives for the same tensor and the
// program's DCM of the same angles, and nothing is written past the end.
TEST(PageAbi, LayoutOfThePrincipalResult) {
  const rotation::Mat3 tens = typical_tens();
  double out[VIRAXIAL_PRINCIPAL_SIZE + 1];
  for (double& x : out) x = kSentinel;
  ASSERT_EQ(viraxial_principal(tens.m, kAngles, out), 0);
  EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_SIZE], kSentinel);
  for (int k = 0; k < VIRAXIAL_PRINCIPAL_SIZE; ++k) EXPECT_NE(out[k], kSentinel) << k;

  Principal p;
  ASSERT_TRUE(principal_values_and_directions(tens, p));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_VALUES + k], p.value[k]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_AXES + 3 * k + i], p.axis[k][i]);
  }
  EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_MAX_SHEAR], max_shear(p));
  EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_GAMMA_MAX], max_engineering_shear_strain(p));
  EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_VON_MISES], von_mises(p));
  EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_OCTAHEDRAL_NORMAL], octahedral_normal(p));
  EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_OCTAHEDRAL_SHEAR], octahedral_shear(p));
  const MohrCircles c = mohr_circles(p);
  const Circle circles[3] = {c.c12, c.c23, c.c13};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_CIRCLES + 2 * k], circles[k].centre) << k;
    EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_CIRCLES + 2 * k + 1], circles[k].radius) << k;
  }
  const AxisPoints points = axis_points(tens, program_dcm(30, 45, 60));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_POINTS + 2 * k], points.old_axis[k].normal) << k;
    EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_POINTS + 2 * k + 1], points.old_axis[k].shear) << k;
    EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_POINTS + 6 + 2 * k], points.new_axis[k].normal) << k;
    EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_POINTS + 6 + 2 * k + 1], points.new_axis[k].shear) << k;
  }
  const EulerAngles e = angles_to_principal(p);
  EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_ANGLES], e.teta);
  EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_ANGLES + 1], e.beta);
  EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_ANGLES + 2], e.psi);
  EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_QUARTER_TURN], 0.0);

  // The values reproduce the invariants (60, 1071, 5588) of the stresses as typed.
  const double* s = out + VIRAXIAL_PRINCIPAL_VALUES;
  EXPECT_NEAR(s[0] + s[1] + s[2], 60.0, 1e-12);
  EXPECT_NEAR(s[0] * s[1] + s[1] * s[2] + s[2] * s[0], 1071.0, 1e-10);
  EXPECT_NEAR(s[0] * s[1] * s[2], 5588.0, 1e-9);
}

TEST(PageAbi, QuarterTurnFlag) {
  const rotation::Mat3 tens = tensor(10, -4, 5, 24, 0, 0);
  double out[VIRAXIAL_PRINCIPAL_SIZE];
  ASSERT_EQ(viraxial_principal(tens.m, kAngles, out), 0);
  EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_ANGLES + 1], 90.0);
  EXPECT_EQ(out[VIRAXIAL_PRINCIPAL_QUARTER_TURN], 1.0);
}

// An infinite or NaN input: the answer says so, and what depends on it is NaN; a null
// pointer: nothing is written.
TEST(PageAbi, BadArguments) {
  double out[VIRAXIAL_PRINCIPAL_SIZE];
  double good[VIRAXIAL_PRINCIPAL_SIZE];
  rotation::Mat3 tens = typical_tens();
  ASSERT_EQ(viraxial_principal(tens.m, kAngles, good), 0);
  // A NaN angle: the tensor's own results stand, the planes of the new axes are NaN.
  const float nan_angles[3] = {30, kNaN, 60};
  ASSERT_EQ(viraxial_principal(tens.m, nan_angles, out), 1);
  for (int k = 0; k < VIRAXIAL_PRINCIPAL_POINTS + 6; ++k) EXPECT_EQ(out[k], good[k]) << k;
  for (int k = VIRAXIAL_PRINCIPAL_POINTS + 6; k < VIRAXIAL_PRINCIPAL_ANGLES; ++k) {
    EXPECT_TRUE(std::isnan(out[k])) << k;
  }

  tens(2, 3) = std::numeric_limits<float>::infinity();
  ASSERT_EQ(viraxial_principal(tens.m, kAngles, out), 1);
  for (int k = 0; k < 12; ++k) EXPECT_TRUE(std::isnan(out[k])) << k;

  for (double& x : out) x = kSentinel;
  EXPECT_EQ(viraxial_principal(nullptr, kAngles, out), -1);
  EXPECT_EQ(viraxial_principal(tens.m, nullptr, out), -1);
  EXPECT_EQ(viraxial_principal(tens.m, kAngles, nullptr), -1);
  EXPECT_EQ(viraxial_frames(nullptr, out), -1);
  EXPECT_EQ(viraxial_frames(kAngles, nullptr), -1);
  const float force[3] = {1, 2, 3};
  EXPECT_EQ(viraxial_force(nullptr, kAngles, out), -1);
  EXPECT_EQ(viraxial_force(force, nullptr, out), -1);
  EXPECT_EQ(viraxial_force(force, kAngles, nullptr), -1);
  EXPECT_EQ(viraxial_format_e12_6(1.0, nullptr), -1);
  for (double x : out) EXPECT_EQ(x, kSentinel);

  double frames[VIRAXIAL_FRAMES_SIZE];
  EXPECT_EQ(viraxial_frames(nan_angles, frames), 1);
  double moved[VIRAXIAL_FORCE_SIZE];
  const float nan_force[3] = {1, kNaN, 3};
  EXPECT_EQ(viraxial_force(nan_force, kAngles, moved), 1);
  EXPECT_EQ(viraxial_force(force, nan_angles, moved), 1);
}

// The frames end with the program's DCM, which the last frame equals to single precision.
// TETA 90: DCM(1,1) = -4.371139e-8 (B33BBD2E), DCM(1,2) = 1, DCM(2,1) = -1, DCM(3,3) = 1.
TEST(PageAbi, FramesEndWithTheProgramsDcm) {
  double out[VIRAXIAL_FRAMES_SIZE + 1];
  for (double& x : out) x = kSentinel;
  const float teta90[3] = {90, 0, 0};
  ASSERT_EQ(viraxial_frames(teta90, out), 0);
  EXPECT_EQ(out[VIRAXIAL_FRAMES_SIZE], kSentinel);
  const double* dcm = out + VIRAXIAL_FRAMES_DCM;
  EXPECT_EQ(dcm[0], static_cast<double>(from_bits(0xB33BBD2Eu)));
  EXPECT_EQ(dcm[1], 1.0);
  EXPECT_EQ(dcm[3], -1.0);
  EXPECT_EQ(dcm[8], 1.0);

  ASSERT_EQ(viraxial_frames(kAngles, out), 0);
  const rotation::Mat3 program = program_dcm(30, 45, 60);
  const Frames f =
      rotation_frames(rotation::to_radians(30), rotation::to_radians(45), rotation::to_radians(60));
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(out[VIRAXIAL_FRAMES_DCM + 3 * i + j], static_cast<double>(program(i + 1, j + 1)));
      EXPECT_NEAR(out[27 + 3 * i + j], out[VIRAXIAL_FRAMES_DCM + 3 * i + j], 1e-6);
      for (int s = 0; s < 4; ++s) EXPECT_EQ(out[9 * s + 3 * i + j], f.axes[s][i][j]) << s;
    }
  }
}

// The force in both systems by the program's FORCE and MAG: TETA 30, FVEC (10, 0, 0) gives
// FVECN (8.6602535 (410A9066), -5, 0) and FMAG 10; TETA 90, (1, 0, 0) gives (-4.371139e-8,
// -1, 0) and FMAG 1; no rotation, (3, 4, 0) gives FMAG 5.
TEST(PageAbi, ForceInBothSystems) {
  double out[VIRAXIAL_FORCE_SIZE + 1];
  for (double& x : out) x = kSentinel;
  const float teta30[3] = {30, 0, 0};
  const float f10[3] = {10, 0, 0};
  ASSERT_EQ(viraxial_force(f10, teta30, out), 0);
  EXPECT_EQ(out[VIRAXIAL_FORCE_SIZE], kSentinel);
  EXPECT_EQ(out[0], 10.0);
  EXPECT_EQ(out[1], 0.0);
  EXPECT_EQ(out[2], 0.0);
  EXPECT_EQ(out[VIRAXIAL_FORCE_NEW], static_cast<double>(from_bits(0x410A9066u)));
  EXPECT_EQ(out[VIRAXIAL_FORCE_NEW + 1], -5.0);
  EXPECT_EQ(out[VIRAXIAL_FORCE_NEW + 2], 0.0);
  EXPECT_EQ(out[VIRAXIAL_FORCE_MAGNITUDE], 10.0);

  const float teta90[3] = {90, 0, 0};
  const float f1[3] = {1, 0, 0};
  ASSERT_EQ(viraxial_force(f1, teta90, out), 0);
  EXPECT_EQ(out[VIRAXIAL_FORCE_NEW], static_cast<double>(from_bits(0xB33BBD2Eu)));
  EXPECT_EQ(out[VIRAXIAL_FORCE_NEW + 1], -1.0);
  EXPECT_EQ(out[VIRAXIAL_FORCE_MAGNITUDE], 1.0);

  const float none[3] = {0, 0, 0};
  const float f34[3] = {3, 4, 0};
  ASSERT_EQ(viraxial_force(f34, none, out), 0);
  EXPECT_EQ(out[VIRAXIAL_FORCE_MAGNITUDE], 5.0);
}

// The report's exponent form 12.6 of the value as the program would store it.
TEST(PageAbi, ReportsExponentForm) {
  struct Case {
    double x;
    const char* shown;
  };
  const Case cases[] = {
      {0.5, "0.500000E+00"},
      {-0.5, "-.500000E+00"},
      {0.0, "0.000000E+00"},
      {-0.0, "0.000000E+00"},
      {0.99999994039535522, "0.100000E+01"},  // the float just below 1
      {5587.9995, "0.558800E+04"},            // the typical run's third invariant
      {-4.371139e-8, "-.437114E-07"},
      // 0.10000150000000001 lies above 0.1000015, but its single-precision value
      // 0.1000014990568161 lies below: the program would show 0.100001.
      {0.10000150000000001, "0.100001E+00"},
      {1e39, " Infinity   "},  // beyond single precision
      {-1e39, " -Infinity  "},
      {std::numeric_limits<double>::quiet_NaN(), " NaN        "},
  };
  for (const Case& c : cases) {
    char out[14];
    std::memset(out, '#', sizeof out);
    ASSERT_EQ(viraxial_format_e12_6(c.x, out), 0);
    EXPECT_EQ(std::string(out), c.shown) << c.x;
    EXPECT_EQ(out[13], '#') << "written past the terminator";
  }
}

// The values of the last run at the offsets of its layout; nothing before its report.
TEST(PageAbi, LastRunAtItsLayout) {
  float values[VIRAXIAL_LAST_RUN_SIZE + 1];
  int itype = -7;
  platform::MemoryPlatform ended;
  ended.input = "N\nabc\n";
  driver::run(ended);
  EXPECT_EQ(viraxial_last_run(&itype, values), 0);
  EXPECT_EQ(itype, -7);
  EXPECT_EQ(viraxial_last_run(nullptr, values), -1);
  EXPECT_EQ(viraxial_last_run(&itype, nullptr), -1);

  platform::MemoryPlatform host;
  host.input = "N\n30\n45\n60\nS\nN\n2\n10 20 30\n2 3 4\nS\n\n";
  ASSERT_EQ(driver::run(host), 0);
  for (float& v : values) v = -1;
  ASSERT_EQ(viraxial_last_run(&itype, values), 1);
  EXPECT_EQ(itype, 2);
  const float angles[3] = {30, 45, 60};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(values[VIRAXIAL_LAST_RUN_ANGLES + i], angles[i]);
    EXPECT_EQ(values[VIRAXIAL_LAST_RUN_FORCE + i], 0.0f);
  }
  // Column by column: TENS(1,1), TENS(2,1), TENS(3,1), TENS(1,2), ...
  const float columns[9] = {10, 2, 3, 2, 20, 4, 3, 4, 30};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(values[VIRAXIAL_LAST_RUN_TENSOR + k], columns[k]) << k;
  EXPECT_EQ(values[VIRAXIAL_LAST_RUN_SIZE], -1.0f) << "written past the end";
}

// The layouts as the page reads them: every name with the enum's value, in
// JSON the page parses (groups of "name": number).
TEST(PageAbi, LayoutByName) {
  const std::string json = viraxial_layout();
  EXPECT_EQ(json.front(), '{');
  EXPECT_EQ(json.back(), '}');
  const struct {
    const char* group;
    const char* name;
    int value;
  } cases[] = {
      {"lastRun", "angles", VIRAXIAL_LAST_RUN_ANGLES},
      {"lastRun", "force", VIRAXIAL_LAST_RUN_FORCE},
      {"lastRun", "tensor", VIRAXIAL_LAST_RUN_TENSOR},
      {"lastRun", "size", 15},
      {"principal", "values", 0},
      {"principal", "axes", 3},
      {"principal", "maxShear", 12},
      {"principal", "gammaMax", 13},
      {"principal", "vonMises", 14},
      {"principal", "octahedralNormal", 15},
      {"principal", "octahedralShear", 16},
      {"principal", "circles", 17},
      {"principal", "points", 23},
      {"principal", "newPoints", 29},
      {"principal", "angles", 35},
      {"principal", "quarterTurn", 38},
      {"principal", "size", 39},
      {"frames", "frame", 9},
      {"frames", "dcm", 36},
      {"frames", "size", 45},
      {"force", "old", 0},
      {"force", "new", 3},
      {"force", "magnitude", 6},
      {"force", "size", 7},
      {"e12", "width", 12},
      {"e12", "size", 13},
      {"file", "angles", 0},
      {"file", "tensor", 1},
      {"check", "read", 0},
      {"check", "apology", 1},
      {"check", "failure", 2},
      {"check", "size", 9},
      {"why", "end", 1},
      {"why", "syntax", 2},
      {"why", "conversion", 3},
  };
  for (const auto& c : cases) {
    const std::size_t group = json.find(std::string("\"") + c.group + "\": {");
    ASSERT_NE(group, std::string::npos) << c.group;
    const std::size_t close = json.find('}', group);
    const std::string field = std::string("\"") + c.name + "\": " + std::to_string(c.value);
    const std::size_t at = json.find(field, group);
    EXPECT_TRUE(at != std::string::npos && at < close)
        << c.group << "." << c.name << " in " << json;
    const char after = json[at + field.size()];
    EXPECT_TRUE(after == ',' || after == '}') << c.group << "." << c.name;
  }
  // The same text at every call.
  EXPECT_EQ(static_cast<const void*>(viraxial_layout()),
            static_cast<const void*>(viraxial_layout()));
}

// An upload read as the program reads Angles.txt and Tensor.txt: what it reads,
// or whether it apologizes and asks at the keyboard, or ends with a report.
TEST(PageAbi, ChecksAFileAsTheProgramReadsIt) {
  const struct {
    int file;
    std::string bytes;
    int check, why, itype;
    float values[9];
  } cases[] = {
      {VIRAXIAL_FILE_ANGLES, "30 45 60", VIRAXIAL_CHECK_READ, VIRAXIAL_WHY_NONE, 0, {30, 45, 60}},
      {VIRAXIAL_FILE_ANGLES,
       "   30.00000       45.00000       60.00000    \r\n",
       VIRAXIAL_CHECK_READ,
       VIRAXIAL_WHY_NONE,
       0,
       {30, 45, 60}},
      {VIRAXIAL_FILE_ANGLES,
       "30\n45\n60\n",
       VIRAXIAL_CHECK_READ,
       VIRAXIAL_WHY_NONE,
       0,
       {30, 45, 60}},
      {VIRAXIAL_FILE_ANGLES,
       "30,45,60 and more\nmore",
       VIRAXIAL_CHECK_READ,
       VIRAXIAL_WHY_NONE,
       0,
       {30, 45, 60}},
      {VIRAXIAL_FILE_ANGLES, "", VIRAXIAL_CHECK_APOLOGY, VIRAXIAL_WHY_END, 0, {}},
      {VIRAXIAL_FILE_ANGLES, "1 2", VIRAXIAL_CHECK_APOLOGY, VIRAXIAL_WHY_END, 0, {1, 2}},
      {VIRAXIAL_FILE_ANGLES, "\x1a\n30 45 60\n", VIRAXIAL_CHECK_APOLOGY, VIRAXIAL_WHY_END, 0, {}},
      {VIRAXIAL_FILE_ANGLES, "1E39 2 3", VIRAXIAL_CHECK_APOLOGY, VIRAXIAL_WHY_CONVERSION, 0, {}},
      {VIRAXIAL_FILE_ANGLES, "abc", VIRAXIAL_CHECK_APOLOGY, VIRAXIAL_WHY_SYNTAX, 0, {}},
      {VIRAXIAL_FILE_TENSOR,
       "2\n10 2 3\n2 20 4\n3 4 30\n",
       VIRAXIAL_CHECK_READ,
       VIRAXIAL_WHY_NONE,
       2,
       {10, 2, 3, 2, 20, 4, 3, 4, 30}},
      {VIRAXIAL_FILE_TENSOR,
       "           1\n   100.0000      0.0000000E+00  -50.00000    \n",
       VIRAXIAL_CHECK_READ,
       VIRAXIAL_WHY_NONE,
       1,
       {100, 0, -50}},
      {VIRAXIAL_FILE_TENSOR,
       "2.9\n1 2 3\n4 5 6\n7 8 9",
       VIRAXIAL_CHECK_READ,
       VIRAXIAL_WHY_NONE,
       2,
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {VIRAXIAL_FILE_TENSOR,
       "5\n1 2 3\n4 5 6\n7 8 9\n",
       VIRAXIAL_CHECK_READ,
       VIRAXIAL_WHY_NONE,
       5,
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      // A code below 1 is read as a tensor too (only 1 is a force).
      {VIRAXIAL_FILE_TENSOR,
       "0\n1 2 3\n4 5 6\n7 8 9\n",
       VIRAXIAL_CHECK_READ,
       VIRAXIAL_WHY_NONE,
       0,
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {VIRAXIAL_FILE_TENSOR,
       "-3\n1 2 3\n4 5 6\n7 8 9\n",
       VIRAXIAL_CHECK_READ,
       VIRAXIAL_WHY_NONE,
       -3,
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {VIRAXIAL_FILE_TENSOR, "", VIRAXIAL_CHECK_APOLOGY, VIRAXIAL_WHY_END, 0, {}},
      {VIRAXIAL_FILE_TENSOR, "abc\n", VIRAXIAL_CHECK_APOLOGY, VIRAXIAL_WHY_SYNTAX, 0, {}},
      {VIRAXIAL_FILE_TENSOR,
       "2\n10 2 3\n",
       VIRAXIAL_CHECK_FAILURE,
       VIRAXIAL_WHY_END,
       2,
       {10, 2, 3}},
      // The rest of line 1 is ignored: the components are not there.
      {VIRAXIAL_FILE_TENSOR, "1 100 0 -50\n", VIRAXIAL_CHECK_FAILURE, VIRAXIAL_WHY_END, 1, {}},
      {VIRAXIAL_FILE_TENSOR, "1\n1 x 3\n", VIRAXIAL_CHECK_FAILURE, VIRAXIAL_WHY_SYNTAX, 1, {1}},
      {VIRAXIAL_FILE_TENSOR,
       "1\n1 1e39 3\n",
       VIRAXIAL_CHECK_FAILURE,
       VIRAXIAL_WHY_CONVERSION,
       1,
       {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    float values[VIRAXIAL_CHECK_SIZE + 1];
    for (float& v : values) v = -7;
    int itype = -7;
    int why = -7;
    EXPECT_EQ(viraxial_check_file(c.file, c.bytes.data(), static_cast<int>(c.bytes.size()), &itype,
                                  values, &why),
              c.check);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(itype, c.itype);
    // What was read before a failure, zero where nothing was.
    for (int k = 0; k < VIRAXIAL_CHECK_SIZE; ++k) EXPECT_EQ(values[k], c.values[k]) << k;
    EXPECT_EQ(values[VIRAXIAL_CHECK_SIZE], -7.0f) << "written past the end";
  }
  float values[VIRAXIAL_CHECK_SIZE];
  int itype = 0;
  int why = 0;
  EXPECT_EQ(viraxial_check_file(2, "1", 1, &itype, values, &why), -1);
  EXPECT_EQ(viraxial_check_file(VIRAXIAL_FILE_ANGLES, nullptr, 1, &itype, values, &why), -1);
  EXPECT_EQ(viraxial_check_file(VIRAXIAL_FILE_ANGLES, "1", -1, &itype, values, &why), -1);
  EXPECT_EQ(viraxial_check_file(VIRAXIAL_FILE_ANGLES, "1", 1, nullptr, values, &why), -1);
  EXPECT_EQ(viraxial_check_file(VIRAXIAL_FILE_ANGLES, nullptr, 0, &itype, values, &why),
            VIRAXIAL_CHECK_APOLOGY);
}

}  // namespace
}  // namespace principal
