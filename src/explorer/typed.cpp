/*
 * Turns a typed field into a number and judges how well it agrees with a computed one.
 * compare_typed takes the number from read_field, then tries the printed forms, and only if these
 * differ measures the gap against the precision typed. That precision comes from the text itself,
 * through last_digit_unit, because the float no longer tells how many digits were written.
 */
#include "explorer/typed.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "text/format.h"
#include "text/freeform.h"
#include "text/linesource.h"

namespace explorer {

namespace {

// The decimal unit of the last digit of a number written as digits with an optional
// point and an optional exponent ("0.866" -> 1e-3, "8.66e-1" -> 1e-3, "12" -> 1);
// false for any other form (the reader's repeat counts, truth values, "1-2").
bool last_digit_unit(std::string_view s, double& unit) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  int digits = 0;
  int fraction = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    const char ch = s[i];
    if (ch >= '0' && ch <= '9') {
      ++digits;
      if (point) ++fraction;
    } else if (ch == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  long exponent = 0;
  if (i < s.size() && std::strchr("eEdD", s[i]) != nullptr) {
    ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int exponent_digits = 0;
    // The bound keeps the exponent from overflowing; digits left over after it make the
    // end-of-text test below fail.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && exponent < 10000; ++i, ++exponent_digits) {
      exponent = exponent * 10 + (s[i] - '0');
    }
    if (exponent_digits == 0) return false;
    if (negative) exponent = -exponent;
  }
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i != s.size()) return false;
  // Trailing zeros count as typed digits: "1.20e2" has two decimals and exponent 2, so its unit is
  // 1.
  unit = std::pow(10.0, static_cast<double>(exponent - fraction));
  return true;
}

}  // namespace

// Two values are asked for, so that a second one in the field shows up as More. NaN marks a target
// the reader left alone. Calls share one source and must not overlap.
FieldStatus read_field(std::string_view text, float& value) {
  // The line source's buffer is large: one for every call.
  static text::LineSource source;
  text::MemoryStream stream(text);
  source.reset(&stream);
  constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
  float first = kUnset;
  float second = kUnset;
  const text::Target targets[2] = {text::target(first), text::target(second)};
  const text::ReadStatus status = text::read_values(source, targets);
  // The stream is local, so the static source must let go of it before the return.
  source.reset(nullptr);
  switch (status) {
    case text::ReadStatus::ConversionError:
      return FieldStatus::TooLarge;
    case text::ReadStatus::SyntaxError:
    case text::ReadStatus::ReadError:
      return FieldStatus::Invalid;
    case text::ReadStatus::Ok:
    case text::ReadStatus::End:
      break;
  }
  if (std::isnan(first)) return FieldStatus::Empty;
  value = first;
  return std::isnan(second) ? FieldStatus::Ok : FieldStatus::More;
}

Agreement compare_typed(std::string_view typed, float value, double scale) {
  float number = 0.0f;
  const FieldStatus status = read_field(typed, number);
  if (status != FieldStatus::Ok) return Agreement::Unreadable;
  char a[text::kE12_6Width];
  char b[text::kE12_6Width];
  text::format_e12_6(number, a);
  text::format_e12_6(value, b);
  if (std::memcmp(a, b, sizeof a) == 0) return Agreement::Same;
  if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
  const double difference = std::fabs(static_cast<double>(number) - static_cast<double>(value));
  // A typed "0" has the unit 1 and would fail the precision rule below, so zero has its own
  // tolerance.
  if (number == 0.0f) {
    return difference <= 1e-6 * scale ? Agreement::ToTypedDigits : Agreement::Differs;
  }
  double unit = 0.0;
  if (!last_digit_unit(typed, unit) || !(unit < scale / 100.0)) return Agreement::Differs;
  // Half a unit, and the rounding of the typed decimal to single precision.
  const double slack = unit / 2.0 + std::fabs(static_cast<double>(number)) * 1e-7;
  return difference <= slack ? Agreement::ToTypedDigits : Agreement::Differs;
}

}  // namespace explorer
