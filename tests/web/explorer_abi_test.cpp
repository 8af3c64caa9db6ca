// The explorer's entry points natively: the shortest decimal of a value, its
// layout text, and refusals of bad arguments.
#include "explorer_abi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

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
                        {390.0f, "390"}};
  char out[VIRAXIAL_EXPLORER_SLOT];
  for (const auto& e : examples) {
    ASSERT_EQ(viraxial_explorer_shortest(e.x, out), 0);
    EXPECT_STREQ(out, e.text);
  }
  // The fixed seed repeats the sequence from run to run, so a failure can be reproduced.
  std::mt19937 random(21);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int k = 0; k < 20000; ++k) {
    const std::uint32_t b = bits(random);
    float x;
    std::memcpy(&x, &b, sizeof x);
    if (!std::isfinite(x)) continue;
    ASSERT_EQ(viraxial_explorer_shortest(x, out), 0);
    const float back = std::strtof(out, nullptr);
    // Comparing bytes tells -0 from 0, which == would accept as equal.
    ASSERT_EQ(std::memcmp(&back, &x, sizeof x), 0) << out;
    EXPECT_EQ(significant_digits(out), shortest_digits(x)) << out;
    EXPECT_LT(std::strlen(out), static_cast<std::size_t>(VIRAXIAL_EXPLORER_SLOT));
  }
  // The refusal must also empty the slot, or the text of the previous value would remain in it.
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

}  // namespace
