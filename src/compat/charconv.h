// std::from_chars for single precision, also where the standard library
// lacks it (libc++ before version 20, among them the one of Emscripten 3.1.6
// that builds the page for web browsers).
//
// Elsewhere it is std::from_chars itself. The stand-in takes the plain
// decimal forms, "[-]digits[.[digits]][(e|E)[+-]digits]" and "[-].digits...",
// the longest such text from `first`, and behaves as the standard one does on
// them: the value correctly rounded to nearest, ties to even (subnormal
// values included); result_out_of_range, with the value untouched, when it
// rounds to infinity or to zero from a non-zero digit; invalid_argument when
// no digit comes first. It does not take "inf" and "nan", nor texts longer
// than 511 bytes (invalid_argument): the program hands it neither.
//
//   "2.5e1x" -> 25.0f, ptr at "x";   "1e"   -> 1.0f, ptr at "e"
//   "7e-46"  -> result_out_of_range;  "1e-45" -> 0x1p-149
#pragma once

#include <charconv>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000
#include <cmath>
#include <cstdlib>
#include <cstring>
#endif

namespace compat {

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 200000

inline std::from_chars_result from_chars(const char* first, const char* last, float& value) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const char* p = first;
  if (p != last && *p == '-') ++p;
  bool any_digit = false;
  bool non_zero = false;
  for (; p != last && digit(*p); ++p) {
    any_digit = true;
    non_zero = non_zero || *p != '0';
  }
  if (p != last && *p == '.') {
    ++p;
    for (; p != last && digit(*p); ++p) {
      any_digit = true;
      non_zero = non_zero || *p != '0';
    }
  }
  if (!any_digit) return {first, std::errc::invalid_argument};
  // An exponent counts only with at least one digit.
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && digit(*q)) {
      while (q != last && digit(*q)) ++q;
      p = q;
    }
  }
  char text[512];
  const auto size = static_cast<std::size_t>(p - first);
  if (size >= sizeof text) return {first, std::errc::invalid_argument};
  std::memcpy(text, first, size);
  text[size] = '\0';
  // The C library's conversion rounds correctly to single precision at once
  // (never by way of double precision); its errno is not used, since it also
  // flags subnormal results.
  const float converted = std::strtof(text, nullptr);
  if (std::isinf(converted) || (converted == 0.0f && non_zero)) {
    return {p, std::errc::result_out_of_range};
  }
  value = converted;
  return {p, std::errc()};
}

#else

using std::from_chars;

#endif

}  // namespace compat
