// The explorer's entry points natively: every one's results (the report's fields, the
// aids, a hand calculation checked, the two files), the shortest decimal of a value,
// the layout text, and refusals of bad arguments.
#include "explorer_abi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "explorer/slips.h"

namespace {

// The shortest %g text that strtof (not the program's reader) takes back to x.
int shortest_digits(float x) {
  // Nine significant digits tell any two floats apart, so every finite x returns inside the loop;
  // 0.1f returns at once, since "%.1g" gives "0.1".
  for (int digits = 1; digits <= 9; ++digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(x));
    if (std::strtof(text, nullptr) == x) return digits;
  }
  // Reached when no text compares equal, as for a NaN. No real digit count is 99, so the
  // comparison in the test would fail.
  return 99;
}

// Leading zeros do not count, nor the trailing zeros of a whole number ("168356000": 6).
int significant_digits(const char* text) {
  std::string digits;
  bool point = false;
  for (const char* p = text; *p != '\0' && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') point = true;
    // The sign and the point are skipped, and a zero counts only after a nonzero digit: "-2.5e-07"
    // leaves "25", "0.001" leaves "1".
    if (*p >= '0' && *p <= '9' && (*p != '0' || !digits.empty())) digits += *p;
  }
  // Without a point, trailing zeros only hold places, so "390" counts 2. With a point they stay,
  // so a needless zero as in "0.10" counts 2 and is caught against the shortest, 1.
  if (!point) {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
  }
  // "0" and "-0" leave no digits but count as one, as "%.1g" prints them.
  return digits.empty() ? 1 : static_cast<int>(digits.size());
}

TEST(ExplorerAbi, ShortestDecimalReadsBackExactly) {
  struct {
    float x;
    const char* text;
  } const examples[] = {{30.0f, "30"},
                        {0.1f, "0.1"},
                        {-2.5e-7f, "-2.5e-07"},
                        {1e-45f, "1e-45"},
                        {1234567.0f, "1234567"},
                        {0.001f, "0.001"},
                        {3.4028235e38f, "3.4028235e+38"},
                        {-0.0f, "-0"},
                        {390.0f, "390"},
                        // The plain form down to the fifth place, the exponent form below.
                        {0.00001f, "0.00001"},
                        {2.5e-6f, "2.5e-06"},
                        // The plain form while it is at most two characters longer.
                        {1e6f, "1000000"},
                        {1e7f, "1e+07"}};
  char out[VIRAXIAL_EXPLORER_SLOT];
  for (const auto& e : examples) {
    ASSERT_EQ(viraxial_explorer_shortest(e.x, out), 0);
    EXPECT_STREQ(out, e.text);
  }
  std::mt19937 random(21);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int k = 0; k < 20000; ++k) {
    const std::uint32_t b = bits(random);
    float x;
    std::memcpy(&x, &b, sizeof x);
    if (!std::isfinite(x)) continue;
    ASSERT_EQ(viraxial_explorer_shortest(x, out), 0);
    const float back = std::strtof(out, nullptr);
    ASSERT_EQ(std::memcmp(&back, &x, sizeof x), 0) << out;
    EXPECT_EQ(significant_digits(out), shortest_digits(x)) << out;
    EXPECT_LT(std::strlen(out), static_cast<std::size_t>(VIRAXIAL_EXPLORER_SLOT));
  }
  EXPECT_EQ(viraxial_explorer_shortest(std::numeric_limits<float>::infinity(), out), -1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(viraxial_explorer_shortest(1.0f, nullptr), -1);
}

TEST(ExplorerAbi, LayoutTextIsWholeAndNamesEveryGroup) {
  const std::string layout = viraxial_explorer_layout();
  ASSERT_FALSE(layout.empty());
  EXPECT_EQ(layout.front(), '{');
  EXPECT_EQ(layout.back(), '}');
  for (const char* group :
       {"\"in\"", "\"options\"", "\"texts\"", "\"numbers\"", "\"field\"", "\"check\""}) {
    // The quotes belong to the search, so "in" is found only as a whole name, not inside a longer
    // one.
    EXPECT_NE(layout.find(group), std::string::npos) << group;
  }
  EXPECT_NE(layout.find("\"plane\": " + std::to_string(VIRAXIAL_EXPLORER_PLANE) +
                        ", \"size\": " + std::to_string(VIRAXIAL_EXPLORER_SIZE)),
            std::string::npos);
}

TEST(ExplorerAbi, BadArgumentsAreRefused) {
  float in[VIRAXIAL_EXPLORER_IN_SIZE] = {30, 45, 60, 1, 2, 3, 10, 20, 30, 2, 3, 4};
  double options[VIRAXIAL_EXPLORER_OPTIONS_SIZE] = {};
  double numbers[VIRAXIAL_EXPLORER_SIZE];
  char texts[VIRAXIAL_EXPLORER_SLOT * VIRAXIAL_EXPLORER_TEXTS];
  int out[VIRAXIAL_CHECK_SIZE];
  float value = 0.0f;
  // A valid call comes first, so each refusal of viraxial_explore below is due to the one argument
  // changed.
  EXPECT_EQ(viraxial_explore(2, in, options, numbers, texts), 0);
  // The tensor's diagonal 10, 20, 30 sums to 60, a sum no rotation changes.
  EXPECT_STREQ(texts + VIRAXIAL_EXPLORER_SLOT * VIRAXIAL_EXPLORER_T_TINV, "0.600000E+02");
  EXPECT_STREQ(texts + VIRAXIAL_EXPLORER_SLOT * VIRAXIAL_EXPLORER_T_ANGLES, " 30.0");
  EXPECT_EQ(viraxial_explore(0, in, options, numbers, texts), -1);
  EXPECT_EQ(viraxial_explore(4, in, options, numbers, texts), -1);
  EXPECT_EQ(viraxial_explore(2, nullptr, options, numbers, texts), -1);
  EXPECT_EQ(viraxial_explorer_check(6, 2, in, "", out), -1);
  EXPECT_EQ(viraxial_explorer_check(0, 2, in, nullptr, out), -1);
  EXPECT_EQ(viraxial_explorer_read(nullptr, &value), -1);
  // 1e39 is a well-formed number beyond the largest float, about 3.4e38, so it has its own code
  // rather than -1.
  EXPECT_EQ(viraxial_explorer_read("1e39", &value), VIRAXIAL_FIELD_TOO_LARGE);
  // A non-finite input is computed and flagged.
  in[0] = std::numeric_limits<float>::infinity();
  EXPECT_EQ(viraxial_explore(2, in, options, numbers, texts), 1);
}

// The in array of a case: angles, force, normal components, shears.
struct In {
  float v[VIRAXIAL_EXPLORER_IN_SIZE] = {};
  In(float teta, float beta, float psi) {
    v[VIRAXIAL_EXPLORER_IN_ANGLES] = teta;
    v[VIRAXIAL_EXPLORER_IN_ANGLES + 1] = beta;
    v[VIRAXIAL_EXPLORER_IN_ANGLES + 2] = psi;
  }
  In& force(float x, float y, float z) {
    v[VIRAXIAL_EXPLORER_IN_FORCE] = x, v[VIRAXIAL_EXPLORER_IN_FORCE + 1] = y;
    v[VIRAXIAL_EXPLORER_IN_FORCE + 2] = z;
    return *this;
  }
  In& tensor(float sx, float sy, float sz, float txy, float txz, float tyz) {
    const float all[6] = {sx, sy, sz, txy, txz, tyz};
    for (int k = 0; k < 3; ++k) v[VIRAXIAL_EXPLORER_IN_NORMAL + k] = all[k];
    for (int k = 0; k < 3; ++k) v[VIRAXIAL_EXPLORER_IN_SHEAR + k] = all[3 + k];
    return *this;
  }
};

struct Explored {
  int status = -9;
  double numbers[VIRAXIAL_EXPLORER_SIZE] = {};
  char texts[VIRAXIAL_EXPLORER_SLOT * VIRAXIAL_EXPLORER_TEXTS] = {};
  const char* text(int index) const { return texts + VIRAXIAL_EXPLORER_SLOT * index; }
};

struct Options {
  double v[VIRAXIAL_EXPLORER_OPTIONS_SIZE] = {};
  Options(double yield, double nx, double ny, double nz, double axis, double angle) {
    v[VIRAXIAL_EXPLORER_OPTION_YIELD] = yield;
    v[VIRAXIAL_EXPLORER_OPTION_NORMAL] = nx;
    v[VIRAXIAL_EXPLORER_OPTION_NORMAL + 1] = ny;
    v[VIRAXIAL_EXPLORER_OPTION_NORMAL + 2] = nz;
    v[VIRAXIAL_EXPLORER_OPTION_AXIS] = axis;
    v[VIRAXIAL_EXPLORER_OPTION_ANGLE] = angle;
  }
};

Explored explore(int itype, const In& in, const Options& options = {0, 0, 0, 1, 0, 0}) {
  Explored e;
  e.status = viraxial_explore(itype, in.v, options.v, e.numbers, e.texts);
  return e;
}

// What the report prints, in its forms: the worked examples of the report's lines.
TEST(ExplorerAbi, ExploreGivesTheReportsFields) {
  const Explored stress = explore(2, In(30, 45, 60).tensor(10, 20, 30, 2, 3, 4));
  ASSERT_EQ(stress.status, 0);
  const char* angles[3] = {" 30.0", " 45.0", " 60.0"};
  for (int k = 0; k < 3; ++k) EXPECT_STREQ(stress.text(VIRAXIAL_EXPLORER_T_ANGLES + k), angles[k]);
  const char* tinv[3] = {"0.600000E+02", "0.107100E+04", "0.558800E+04"};
  for (int k = 0; k < 3; ++k) EXPECT_STREQ(stress.text(VIRAXIAL_EXPLORER_T_TINV + k), tinv[k]);
  EXPECT_EQ(stress.numbers[VIRAXIAL_EXPLORER_TINV + 2], 5587.9995f);
  // TENSN(1,2) and TENSN(2,1), row by row.
  EXPECT_EQ(stress.numbers[VIRAXIAL_EXPLORER_TENSN + 1], -2.6525083f);
  EXPECT_EQ(stress.numbers[VIRAXIAL_EXPLORER_TENSN + 3], -2.6525092f);
  const char* file_angles[3] = {"30", "45", "60"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_STREQ(stress.text(VIRAXIAL_EXPLORER_T_FILE_ANGLES + k), file_angles[k]);
  }
  EXPECT_STREQ(stress.text(VIRAXIAL_EXPLORER_T_FILE_TENS + 5), "4");

  // The force of the report's example: TETA 30, FVEC (10, 0, 0).
  const Explored force = explore(1, In(30, 0, 0).force(10, 0, 0));
  const char* fvecn[3] = {"0.866025E+01", "-.500000E+01", "0.000000E+00"};
  for (int k = 0; k < 3; ++k) EXPECT_STREQ(force.text(VIRAXIAL_EXPLORER_T_FVECN + k), fvecn[k]);
  EXPECT_STREQ(force.text(VIRAXIAL_EXPLORER_T_FVEC), "0.100000E+02");
  EXPECT_STREQ(force.text(VIRAXIAL_EXPLORER_T_FMAG), "0.100000E+02");
  EXPECT_EQ(force.numbers[VIRAXIAL_EXPLORER_FMAG], 10.0);

  // A strain typed with the engineering shears 0.002, 0.004, 0.006: TENS and TENSN hold
  // them halved, the engineering displays whole, every member.
  const Explored strain = explore(3, In(0, 0, 0).tensor(0, 0, 0, 0.002f, 0.004f, 0.006f));
  const char* tensorial[9] = {"0.000000E+00", "0.100000E-02", "0.200000E-02",
                              "0.100000E-02", "0.000000E+00", "0.300000E-02",
                              "0.200000E-02", "0.300000E-02", "0.000000E+00"};
  const char* engineering[9] = {"0.000000E+00", "0.200000E-02", "0.400000E-02",
                                "0.200000E-02", "0.000000E+00", "0.600000E-02",
                                "0.400000E-02", "0.600000E-02", "0.000000E+00"};
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    EXPECT_STREQ(strain.text(VIRAXIAL_EXPLORER_T_TENS + k), tensorial[k]);
    EXPECT_STREQ(strain.text(VIRAXIAL_EXPLORER_T_TENSN + k), tensorial[k]);
    EXPECT_STREQ(strain.text(VIRAXIAL_EXPLORER_T_TENS_ENGINEERING + k), engineering[k]);
    EXPECT_STREQ(strain.text(VIRAXIAL_EXPLORER_T_TENSN_ENGINEERING + k), engineering[k]);
  }
}

// The quantity after TETA and after BETA is what the program gives for those angles
// alone; after PSI it is the report's.
TEST(ExplorerAbi, ExploreStepsAreThePartialRotations) {
  const In whole = In(30, 45, 60).tensor(100, -20, 30, 5, -6, 7).force(4, -5, 6);
  const Explored all = explore(2, whole);
  const Explored force = explore(1, whole);
  const float partial[3][3] = {{30, 0, 0}, {30, 45, 0}, {30, 45, 60}};
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    In in = whole;
    for (int k = 0; k < 3; ++k) in.v[VIRAXIAL_EXPLORER_IN_ANGLES + k] = partial[step][k];
    const Explored tensor_step = explore(2, in);
    const Explored force_step = explore(1, in);
    for (int k = 0; k < 9; ++k) {
      EXPECT_NEAR(all.numbers[VIRAXIAL_EXPLORER_STEP_TENSOR + 9 * step + k],
                  tensor_step.numbers[VIRAXIAL_EXPLORER_TENSN + k], 1e-4);
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(force.numbers[VIRAXIAL_EXPLORER_STEP_FORCE + 3 * step + i],
                  force_step.numbers[VIRAXIAL_EXPLORER_FVECN + i], 1e-5);
    }
  }
}

// The traction on the plane (1, 1, 0) of sigma (10, 20, 30; 2, 3, 4): t = T n =
// (12, 22, 7)/sqrt 2, normal 17, shear vector (-5, 5, 7)/sqrt 2, shear sqrt(99/2).
TEST(ExplorerAbi, ExploreTractionAndYield) {
  const double r = std::sqrt(2.0);
  const Explored e = explore(2, In(0, 0, 0).tensor(10, 20, 30, 2, 3, 4), {0, 1, 1, 0, 0, 0});
  const double n[3] = {1 / r, 1 / r, 0};
  const double t[3] = {12 / r, 22 / r, 7 / r};
  const double shear[3] = {-5 / r, 5 / r, 7 / r};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(e.numbers[VIRAXIAL_EXPLORER_TRACTION_N + i], n[i], 1e-12);
    EXPECT_NEAR(e.numbers[VIRAXIAL_EXPLORER_TRACTION_T + i], t[i], 1e-12);
    EXPECT_NEAR(e.numbers[VIRAXIAL_EXPLORER_TRACTION_SHEAR_VECTOR + i], shear[i], 1e-12);
  }
  EXPECT_NEAR(e.numbers[VIRAXIAL_EXPLORER_TRACTION_NORMAL], 17.0, 1e-12);
  EXPECT_NEAR(e.numbers[VIRAXIAL_EXPLORER_TRACTION_SHEAR], std::sqrt(99.0 / 2.0), 1e-12);
  EXPECT_EQ(e.numbers[VIRAXIAL_EXPLORER_TRACTION_VALID], 1.0);
  // No plane without a normal.
  const Explored none = explore(2, In(0, 0, 0).tensor(10, 20, 30, 2, 3, 4), {0, 0, 0, 0, 0, 0});
  EXPECT_EQ(none.numbers[VIRAXIAL_EXPLORER_TRACTION_VALID], 0.0);
  EXPECT_TRUE(std::isnan(none.numbers[VIRAXIAL_EXPLORER_TRACTION_NORMAL]));

  // Uniaxial 100 against a yield stress of 250: both factors 2.5; without one, none.
  const Explored y = explore(2, In(0, 0, 0).tensor(100, 0, 0, 0, 0, 0), {250, 0, 0, 1, 0, 45});
  EXPECT_NEAR(y.numbers[VIRAXIAL_EXPLORER_TRESCA], 100.0, 1e-9);
  EXPECT_NEAR(y.numbers[VIRAXIAL_EXPLORER_TRESCA_FACTOR], 2.5, 1e-9);
  EXPECT_NEAR(y.numbers[VIRAXIAL_EXPLORER_VON_MISES_FACTOR], 2.5, 1e-9);
  const Explored n0 = explore(2, In(0, 0, 0).tensor(100, 0, 0, 0, 0, 0), {0, 0, 0, 1, 0, 45});
  EXPECT_TRUE(std::isnan(n0.numbers[VIRAXIAL_EXPLORER_TRESCA_FACTOR]));
}

// The plane rotation by 45 degrees about each axis of 10, -4, 24 in that axis's plane:
// 27 and -21 on the turned directions, shear -7, the circle of centre 3 and radius 25.
TEST(ExplorerAbi, ExplorePlaneRotationAboutEachAxis) {
  struct {
    double axis;
    In in;
  } const cases[] = {
      {0, In(0, 0, 0).tensor(10, -4, 0, 24, 0, 0)},  // about z: x then y
      {1, In(0, 0, 0).tensor(0, 10, -4, 0, 0, 24)},  // about x: y then z
      {2, In(0, 0, 0).tensor(-4, 0, 10, 0, 24, 0)},  // about y: z then x
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    const Explored e = explore(2, c.in, {0, 0, 0, 1, c.axis, 45});
    const double* plane = e.numbers + VIRAXIAL_EXPLORER_PLANE;
    EXPECT_NEAR(plane[0], 27.0, 1e-4);
    EXPECT_NEAR(plane[1], -21.0, 1e-4);
    EXPECT_NEAR(plane[2], -7.0, 1e-4);
    EXPECT_NEAR(plane[3], 3.0, 1e-12);
    EXPECT_NEAR(plane[4], 25.0, 1e-12);
    EXPECT_NEAR(plane[5], 27.0, 1e-9);
    EXPECT_NEAR(plane[6], -7.0, 1e-9);
  }
}

struct Checked {
  int status = -9;
  int out[VIRAXIAL_CHECK_SIZE] = {};
};

Checked check(int step, int itype, const In& in, const char* typed) {
  Checked c;
  c.status = viraxial_explorer_check(step, itype, in.v, typed, c.out);
  return c;
}

// Nine fields separated by tabs: each read, none with the tab before it.
TEST(ExplorerAbi, CheckReadsEachTabSeparatedField) {
  const In in = In(30, 0, 0).tensor(10, 20, 30, 2, 3, 4).force(100, 0, 0);
  const Checked right = check(0, 2, in, "0.866025\t0.5\t0\t-0.5\t0.866025\t0\t0\t0\t1");
  ASSERT_EQ(right.status, 0);
  EXPECT_EQ(right.out[VIRAXIAL_CHECK_COUNT], 9);
  EXPECT_EQ(right.out[VIRAXIAL_CHECK_RIGHT], 1);
  EXPECT_EQ(right.out[VIRAXIAL_CHECK_CLOSE], 0);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(right.out[VIRAXIAL_CHECK_MARKS + k], 0) << k;

  // R1 transposed, its second field left empty and its last wrong.
  const Checked slip = check(0, 2, in, "0.866025\t\t0\t0.5\t0.866025\t0\t0\t0\t2");
  EXPECT_EQ(slip.out[VIRAXIAL_CHECK_RIGHT], 0);
  EXPECT_EQ(slip.out[VIRAXIAL_CHECK_MARKS + 1], 4) << "not typed";
  EXPECT_EQ(slip.out[VIRAXIAL_CHECK_MARKS + 3], 2) << "wrong";
  EXPECT_EQ(slip.out[VIRAXIAL_CHECK_MARKS + 8], 2) << "wrong";
  const Checked transposed = check(0, 2, in, "0.866\t-0.5\t0\t0.5\t0.866\t0\t0\t0\t1");
  EXPECT_EQ(transposed.out[VIRAXIAL_CHECK_SLIPS],
            static_cast<int>(explorer::kTransposed | explorer::kOppositeSense));

  // A force's magnitude is one number; its transformed components three.
  const Checked magnitude = check(5, 1, in, "100");
  EXPECT_EQ(magnitude.out[VIRAXIAL_CHECK_COUNT], 1);
  EXPECT_EQ(magnitude.out[VIRAXIAL_CHECK_RIGHT], 1);
  EXPECT_EQ(magnitude.out[VIRAXIAL_CHECK_MARKS + 1], 4);
  EXPECT_EQ(check(4, 1, in, "86.6025\t-50\t0").out[VIRAXIAL_CHECK_RIGHT], 1);
  EXPECT_EQ(check(4, 1, in, "").out[VIRAXIAL_CHECK_COUNT], 3);
}

// The two files as the program reads them, each value where the layout puts it.
TEST(ExplorerAbi, FilesGiveTheCaseTheyHold) {
  float values[VIRAXIAL_EXPLORER_FILES_SIZE + 1];
  for (float& v : values) v = -7;
  int itype = -7;
  ASSERT_EQ(viraxial_explorer_files("   30.00000       45.00000       60.00000    \r\n",
                                    "2\n10 2 3\n2 20 4\n3 4 30\n", &itype, values),
            1);
  EXPECT_EQ(itype, 2);
  EXPECT_EQ(values[VIRAXIAL_EXPLORER_FILES_ANGLES], 30.0f);
  EXPECT_EQ(values[VIRAXIAL_EXPLORER_FILES_ANGLES + 1], 45.0f);
  EXPECT_EQ(values[VIRAXIAL_EXPLORER_FILES_ANGLES + 2], 60.0f);
  // The tensor as TENS stores it, column by column: (1,1), (2,1), (3,1), (1,2), ...
  const float tens[9] = {10, 2, 3, 2, 20, 4, 3, 4, 30};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(values[VIRAXIAL_EXPLORER_FILES_TENSOR + k], tens[k]) << k;
  EXPECT_EQ(values[VIRAXIAL_EXPLORER_FILES_SIZE], -7.0f) << "written past the end";

  ASSERT_EQ(viraxial_explorer_files("1 2 3", "1\n100 -50 20\n", &itype, values), 1);
  EXPECT_EQ(itype, 1);
  EXPECT_EQ(values[VIRAXIAL_EXPLORER_FILES_FORCE + 1], -50.0f);
  EXPECT_EQ(values[VIRAXIAL_EXPLORER_FILES_ANGLES + 2], 3.0f);

  // A type the explorer does not show, or a short file: nothing changes.
  itype = -7;
  EXPECT_EQ(viraxial_explorer_files("1 2 3", "0\n1 2 3\n4 5 6\n7 8 9\n", &itype, values), 0);
  EXPECT_EQ(viraxial_explorer_files("1 2", "1\n100 -50 20\n", &itype, values), 0);
  EXPECT_EQ(itype, -7);
  EXPECT_EQ(viraxial_explorer_files(nullptr, "", &itype, values), -1);
}

}  // namespace
