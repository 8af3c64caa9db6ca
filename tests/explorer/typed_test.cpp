// A field read as the dialogue reads a typed value, and a number worked by hand
// against the printed one: the header's examples.
#include "explorer/typed.h"

#include <gtest/gtest.h>

namespace {

using explorer::Agreement;
using explorer::FieldStatus;

// Checks both the returned status and the float left in the output argument. A D exponent counts
// like an E, a value too small for a float reads as zero, and text after the first number gives
// More with that number kept.
TEST(ReadField, AsTheDialogueReadsAValue) {
  struct {
    const char* text;
    FieldStatus status;
    float value;
  } const cases[] = {
      {"30", FieldStatus::Ok, 30.0f},         {"3d1", FieldStatus::Ok, 30.0f},
      {"  30.  ", FieldStatus::Ok, 30.0f},    {" 1e-46 ", FieldStatus::Ok, 0.0f},
      {"-0.1", FieldStatus::Ok, -0.1f},       {"30,5", FieldStatus::More, 30.0f},
      {"1 2", FieldStatus::More, 1.0f},       {"", FieldStatus::Empty, -7.0f},
      {"   ", FieldStatus::Empty, -7.0f},     {"abc", FieldStatus::Invalid, -7.0f},
      {"1e39", FieldStatus::TooLarge, -7.0f}, {"-1e39", FieldStatus::TooLarge, -7.0f},
      {"1e+", FieldStatus::Invalid, -7.0f},
  };
  for (const auto& c : cases) {
    // Reset to a marker for every row: finding -7 afterwards shows that Empty, Invalid and
    // TooLarge leave the caller's variable untouched.
    float value = -7.0f;
    EXPECT_EQ(explorer::read_field(c.text, value), c.status) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

// 0.866 is 0.0000254 from cos30, inside half its last place (0.0005); 0.8661 is 0.0000746 away,
// outside 0.00005.
TEST(CompareTyped, PrintedDigitsOrTheDigitsTyped) {
  const float cos30 = 0.8660254f;
  const float residue = -4.371139e-8f;
  struct {
    const char* typed;
    float value;
    double scale;
    // Closeness alone does not suffice with two digits: 0.87 and 27 lie within half a unit of
    // their last place, yet their rows expect Differs.
    Agreement agreement;
  } const cases[] = {
      {"0.866025", cos30, 1, Agreement::Same},
      {"8.66025e-1", cos30, 1, Agreement::Same},
      {".866025", cos30, 1, Agreement::Same},
      {"0.866", cos30, 1, Agreement::ToTypedDigits},
      {"0.87", cos30, 1, Agreement::Differs},
      {"0.8661", cos30, 1, Agreement::Differs},
      {"-0.866", cos30, 1, Agreement::Differs},
      {"0", residue, 1, Agreement::ToTypedDigits},
      {"-4.37114e-8", residue, 1, Agreement::Same},
      {"0", 0.01f, 1, Agreement::Differs},
      // "0" stands for a value within a millionth of the scale.
      {"0", 9e-7f, 1, Agreement::ToTypedDigits},
      {"0", 2e-6f, 1, Agreement::Differs},
      {"0", -9e-5f, 100, Agreement::ToTypedDigits},
      {"0", 2e-4f, 100, Agreement::Differs},
      // A tensor of scale 30: 27.0 to one decimal is 27.0 within 0.05.
      {"27.0", 27.03f, 30, Agreement::ToTypedDigits},
      {"27", 27.03f, 30, Agreement::Differs},
      {"abc", cos30, 1, Agreement::Unreadable},
      {"", cos30, 1, Agreement::Unreadable},
      {"1 2", cos30, 1, Agreement::Unreadable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(explorer::compare_typed(c.typed, c.value, c.scale), c.agreement)
        << '"' << c.typed << '"';
  }
}

}  // namespace
