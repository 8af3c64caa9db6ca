// Number forms: every field and free-form example of the output rules, plus
// ties, carries, signed zeros, subnormals, the largest value and overflow.
#include "text/format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

using text::format_exponent;
using text::format_fixed;
using text::format_free_integer;
using text::format_free_real;

// One row of a table: x goes through a form w columns wide with d digits after the point, and want
// is the whole field, blanks included. render() returns exactly w characters, so a want of any
// other length can never match.
struct FieldCase {
  float x;
  int w;
  int d;
  const char* want;
};

// Builds a float from its bit pattern, which reaches values that a decimal literal cannot give
// exactly, such as a NaN with its sign bit set or the immediate neighbour of 0.1f.
constexpr float bits(std::uint32_t b) {
  return std::bit_cast<float>(b);
}

// Exponent bits all ones with a nonzero fraction make a NaN, and with a zero fraction an infinity;
// the top bit is the sign.
constexpr float kNaN = bits(0x7FC00000);
constexpr float kNegativeNaN = bits(0xFFC00000);
constexpr float kInfinity = bits(0x7F800000);
constexpr float kNegativeInfinity = bits(0xFF800000);
// One pattern below infinity, about 3.4028235E+38.
constexpr float kLargest = bits(0x7F7FFFFF);
// The lowest fraction bit alone, 2^-149, about 1.4E-45.
constexpr float kSmallestSubnormal = bits(0x00000001);
constexpr float kBelowOne = bits(0x3F7FFFFF);  // 0.99999994

// Formats into a buffer guarded on both sides, so that a form writing more or
// fewer than its columns shows up as a wrong result.
template <typename Format>
std::string render(Format format, int width) {
  // The field starts at byte 8 and the guard after it is byte 8 + width, so width must stay below
  // 56.
  char buffer[64];
  // No expected text holds a '#', so a column the form leaves unwritten also fails the comparison.
  std::memset(buffer, '#', sizeof buffer);
  format(buffer + 8);
  EXPECT_EQ(buffer[7], '#') << "wrote before the field";
  // A terminating null after the field would fail here too: a form writes its columns and nothing
  // more.
  EXPECT_EQ(buffer[8 + width], '#') << "wrote past the field";
  return std::string(buffer + 8, static_cast<std::size_t>(width));
}

// w is used twice, as the field width the form must fill and as the place of the guard behind it.
std::string exponent(float x, int w, int d) {
  return render([&](char* out) { format_exponent(x, w, d, out); }, w);
}
std::string fixed(float x, int w, int d) {
  return render([&](char* out) { format_fixed(x, w, d, out); }, w);
}
// The free forms take no width from the caller, so the library's constant places the guard and the
// expected strings pin it, at 15 columns here.
std::string free_real(float x) {
  return render([&](char* out) { format_free_real(x, out); }, text::kFreeRealWidth);
}
std::string free_integer(std::int32_t v) {
  return render([&](char* out) { format_free_integer(v, out); }, text::kFreeIntegerWidth);
}

TEST(ExponentForm, Examples) {
  // With 6 digits, "0.500000E+00" already fills 12 columns, so a minus takes the place of the
  // leading zero. With 5 digits there is a spare column, blank or minus. The fraction lies in 0.1
  // to 1 after rounding: 0.99999994 rounds up to 1 and becomes 0.100000E+01. Negative zero shows
  // no sign.
  const FieldCase cases[] = {
      // width 12, 6 digits
      {0.5f, 12, 6, "0.500000E+00"},
      {-0.5f, 12, 6, "-.500000E+00"},
      {1.0f, 12, 6, "0.100000E+01"},
      {100.0f, 12, 6, "0.100000E+03"},
      {123.456f, 12, 6, "0.123456E+03"},
      {0.00001f, 12, 6, "0.100000E-04"},
      {0.0f, 12, 6, "0.000000E+00"},
      {-0.0f, 12, 6, "0.000000E+00"},
      {kBelowOne, 12, 6, "0.100000E+01"},
      {kLargest, 12, 6, "0.340282E+39"},
      {kSmallestSubnormal, 12, 6, "0.140130E-44"},
      {0.8660254f, 12, 6, "0.866025E+00"},
      // width 12, 5 digits
      {1.0f, 12, 5, " 0.10000E+01"},
      {-0.5f, 12, 5, "-0.50000E+00"},
      {123.456f, 12, 5, " 0.12346E+03"},
      {0.0f, 12, 5, " 0.00000E+00"},
      {-0.0f, 12, 5, " 0.00000E+00"},
      {100.0f, 12, 5, " 0.10000E+03"},
      {10.0f, 12, 5, " 0.10000E+02"},
      {20.0f, 12, 5, " 0.20000E+02"},
      {kLargest, 12, 5, " 0.34028E+39"},
      {-kLargest, 12, 5, "-0.34028E+39"},
      {kSmallestSubnormal, 12, 5, " 0.14013E-44"},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message; EXPECT_EQ lets the loop go on, so one run reports every
    // wrong row.
    SCOPED_TRACE(testing::Message() << c.x << " in " << c.w << "." << c.d);
    EXPECT_EQ(exponent(c.x, c.w, c.d), c.want);
  }
}

// Exact binary values whose decimal expansion ends in a 5 right after the last
// digit shown go to the even digit; anything beyond the 5 rounds up.
TEST(ExponentForm, TiesGoToEvenAndCarriesRaiseTheExponent) {
  // 65/128 is 0.507812|5 and stays at the even 2, while 67/128 is 0.523437|5 and moves from 7 to
  // 8. For 999999.5 the digits 999999|5 round up to 1000000, so the fraction returns to 0.100000
  // and the exponent goes from 6 to 7.
  const FieldCase cases[] = {
      {0.5078125f, 12, 6, "0.507812E+00"},   // 65/128
      {0.5234375f, 12, 6, "0.523438E+00"},   // 67/128
      {-0.5234375f, 12, 6, "-.523438E+00"},  // sign does not change the rounding
      {1234565.0f, 12, 6, "0.123456E+07"},   {1234575.0f, 12, 6, "0.123458E+07"},
      {1234565.125f, 12, 6, "0.123457E+07"},  // just above the tie
      {0.140625f, 12, 5, " 0.14062E+00"},     // 9/64
      {0.171875f, 12, 5, " 0.17188E+00"},     // 11/64
      {999999.5f, 12, 6, "0.100000E+07"},     // tie to even carries into a new digit
      {99999.5f, 12, 5, " 0.10000E+06"},     {-kBelowOne, 12, 6, "-.100000E+01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " in " << c.w << "." << c.d);
    EXPECT_EQ(exponent(c.x, c.w, c.d), c.want);
  }
}

// The form needs d + 6 columns with its leading zero, d + 5 without it, and one more for a minus.
// So 0.5 with 6 digits still fits 11 columns but not 10, and -0.5 needs 12.
TEST(ExponentForm, TooNarrowDropsTheZeroThenGivesAsterisks) {
  EXPECT_EQ(exponent(0.5f, 11, 6), ".500000E+00");
  EXPECT_EQ(exponent(-0.5f, 11, 5), "-.50000E+00");
  EXPECT_EQ(exponent(0.0f, 11, 6), ".000000E+00");
  EXPECT_EQ(exponent(0.5f, 10, 6), "**********");
  EXPECT_EQ(exponent(-0.5f, 11, 6), "***********");
}

TEST(FixedForm, Examples) {
  // The fit is judged on the rounded text: 999.95 grows to "1000.0" and still fills 6 columns,
  // while -1000.0 needs 7 and gives asterisks. A negative value that rounds to zero loses its
  // minus, as -0.04 does, but -0.5 keeps it.
  const FieldCase cases[] = {
      // width 6, 1 digit
      {30.0f, 6, 1, "  30.0"},
      {-30.0f, 6, 1, " -30.0"},
      {-45.0f, 6, 1, " -45.0"},
      {0.0f, 6, 1, "   0.0"},
      {-120.0f, 6, 1, "-120.0"},
      {89.99999f, 6, 1, "  90.0"},
      {0.05f, 6, 1, "   0.1"},  // stored just above 0.05
      {-0.5f, 6, 1, "  -0.5"},
      {-0.04f, 6, 1, "   0.0"},
      {-0.0f, 6, 1, "   0.0"},
      {9999.9f, 6, 1, "9999.9"},
      {-999.9f, 6, 1, "-999.9"},
      {10000.0f, 6, 1, "******"},
      {-1000.0f, 6, 1, "******"},
      {999.95f, 6, 1, "1000.0"},  // stored above 999.95: carries into a fourth digit
      // width 5, 1 digit
      {45.0f, 5, 1, " 45.0"},
      {180.0f, 5, 1, "180.0"},
      {30.0f, 5, 1, " 30.0"},
      {60.0f, 5, 1, " 60.0"},
      {120.0f, 5, 1, "120.0"},
      {0.0f, 5, 1, "  0.0"},
      {720.0f, 5, 1, "720.0"},
      {-99.95f, 5, 1, "-99.9"},  // stored as -99.9499...
      {999.9f, 5, 1, "999.9"},
      {-99.9f, 5, 1, "-99.9"},
      {-120.0f, 5, 1, "*****"},
      {1000.0f, 5, 1, "*****"},
      {-100.0f, 5, 1, "*****"},
      {kLargest, 5, 1, "*****"},
      {-kLargest, 6, 1, "******"},
      {kSmallestSubnormal, 5, 1, "  0.0"},
      {-kSmallestSubnormal, 6, 1, "   0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " in " << c.w << "." << c.d);
    EXPECT_EQ(fixed(c.x, c.w, c.d), c.want);
  }
}

TEST(FixedForm, TiesGoToEven) {
  // Quarters are exact in binary, so they are true ties: 0.25 stays at 0.2 and 0.75 goes to 0.8.
  const FieldCase cases[] = {
      {0.25f, 6, 1, "   0.2"},  {0.75f, 6, 1, "   0.8"},
      {0.35f, 6, 1, "   0.3"},  // stored below 0.35
      {-0.25f, 6, 1, "  -0.2"}, {2.25f, 5, 1, "  2.2"},
      {2.75f, 5, 1, "  2.8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " in " << c.w << "." << c.d);
    EXPECT_EQ(fixed(c.x, c.w, c.d), c.want);
  }
}

TEST(FixedForm, TooNarrowDropsALeadingZeroThenGivesAsterisks) {
  // "-0.5" needs 4 columns and "-.5" needs 3; at 2 nothing more can be dropped, since the sign
  // must stay.
  EXPECT_EQ(fixed(-0.5f, 4, 1), "-0.5");
  EXPECT_EQ(fixed(-0.5f, 3, 1), "-.5");
  EXPECT_EQ(fixed(0.5f, 2, 1), ".5");
  EXPECT_EQ(fixed(-0.5f, 2, 1), "**");
  EXPECT_EQ(fixed(10.5f, 3, 1), "***");  // only a zero integer part is dropped
}

TEST(NotANumber, BothFormsInWidths12And6And5) {
  struct Case {
    float x;
    int w;
    const char* want;
  };
  // The word follows one blank, is padded on the right and is cut at the field's end, never
  // replaced by asterisks. A NaN's sign is not shown, an infinity's is.
  const Case cases[] = {
      {kNaN, 12, " NaN        "},
      {kNaN, 6, " NaN  "},
      {kNaN, 5, " NaN "},
      {kNegativeNaN, 12, " NaN        "},
      {kInfinity, 12, " Infinity   "},
      {kInfinity, 6, " Infin"},
      {kInfinity, 5, " Infi"},
      {kNegativeInfinity, 12, " -Infinity  "},
      {kNegativeInfinity, 6, " -Infi"},
      {kNegativeInfinity, 5, " -Inf"},
  };
  for (const auto& c : cases) {
    // Traces the bit pattern, because both NaNs could print alike.
    SCOPED_TRACE(testing::Message() << std::bit_cast<std::uint32_t>(c.x) << " in " << c.w);
    // Six digits would not fit widths 6 and 5 for a finite value; the word must come out all the
    // same.
    EXPECT_EQ(exponent(c.x, c.w, 6), c.want);
    EXPECT_EQ(fixed(c.x, c.w, 1), c.want);
  }
}

TEST(FreeReal, FixedFormBetweenATenthAndTenMillion) {
  struct Case {
    float x;
    const char* want;
  };
  // Seven significant digits are shown, so the point moves with the size: 1.000000, 123.4560,
  // 1234567. and, below one, 0.5000000. The last four columns stay blank, where the other form has
  // its exponent.
  const Case cases[] = {
      {1.0f, "   1.000000    "},       {30.0f, "   30.00000    "},
      {45.0f, "   45.00000    "},      {60.0f, "   60.00000    "},
      {-45.0f, "  -45.00000    "},     {-50.0f, "  -50.00000    "},
      {0.5f, "  0.5000000    "},       {123.456f, "   123.4560    "},
      {100.0f, "   100.0000    "},     {1234567.0f, "   1234567.    "},
      {9999999.0f, "   9999999.    "}, {3.1415927f, "   3.141593    "},
      {0.1f, "  0.1000000    "},       {1.0078125f, "   1.007812    "},  // 1 + 1/128: tie to even
      {1.0234375f, "   1.023438    "},                                   // 1 + 3/128
      {kBelowOne, "  0.9999999    "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x);
    EXPECT_EQ(free_real(c.x), c.want);
  }
}

TEST(FreeReal, ExponentFormOutsideThatRangeAndForZero) {
  struct Case {
    float x;
    const char* want;
  };
  // One digit before the point and seven after make eight significant digits, one more than the
  // fixed form, so the stored error shows: 0.09f gives 9.0000004E-02. Floats from 2^23 = 8388608
  // up are whole numbers, so the literal 9999999.5f is already 10000000 when it gets here.
  const Case cases[] = {
      {0.0f, "  0.0000000E+00"},
      {-0.0f, "  0.0000000E+00"},
      {0.09f, "  9.0000004E-02"},
      {0.00001f, "  9.9999997E-06"},
      {1.0e7f, "  1.0000000E+07"},
      {9999999.5f, "  1.0000000E+07"},
      {-1.0e30f, " -1.0000000E+30"},
      {bits(0x3DCCCCCC), "  9.9999994E-02"},  // just below 0.1
      {0.000244140625f, "  2.4414062E-04"},   // 2^-12: tie to even
      {0.000732421875f, "  7.3242188E-04"},   // 3 * 2^-12
      {kLargest, "  3.4028235E+38"},
      {-kLargest, " -3.4028235E+38"},
      {kSmallestSubnormal, "  1.4012985E-45"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x);
    EXPECT_EQ(free_real(c.x), c.want);
  }
}

// The longest 32-bit value, -2147483648, takes 11 characters, so at least one leading blank
// remains and no value needs asterisks.
TEST(FreeInteger, TwelveColumnsRightAligned) {
  EXPECT_EQ(free_integer(1), "           1");
  EXPECT_EQ(free_integer(2), "           2");
  EXPECT_EQ(free_integer(0), "           0");
  EXPECT_EQ(free_integer(-1), "          -1");
  EXPECT_EQ(free_integer(std::numeric_limits<std::int32_t>::max()), "  2147483647");
  EXPECT_EQ(free_integer(std::numeric_limits<std::int32_t>::min()), " -2147483648");
}

}  // namespace
