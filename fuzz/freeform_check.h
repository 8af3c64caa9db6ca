// Properties of the line source and the free-form reader that must hold for
// any bytes whatever. Shared by the fuzz target and the replay test.
//
// The first byte of an input picks the read size of the stream and the
// targets of the statements; the rest is the text read.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text/freeform.h"
#include "text/linesource.h"

namespace freeform_check {

// The lines a byte sequence holds, split the plain way.
inline std::vector<std::string> reference_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t lf = text.find('\n', at);
    std::string line(text.substr(at, lf == std::string_view::npos ? text.npos : lf - at));
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.pop_back();
    if (line == "\x1A") break;
    lines.push_back(std::move(line));
    if (lf == std::string_view::npos) break;
    at = lf + 1;
  }
  return lines;
}

// A plain decimal number as the C library reads it: sign, digits with an
// optional point, an optional "e" exponent with digits.
inline bool plain_decimal(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t e = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++e;
    if (e == 0) return false;
  }
  return i == s.size();
}

inline std::size_t step_of(std::uint8_t mode) {
  static constexpr std::size_t steps[8] = {0, 1, 2, 3, 5, 64, 4095, 65537};
  return steps[mode & 7];
}

// Checks every property on one input; nullptr when all hold, otherwise the
// property that failed.
inline const char* check(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return nullptr;
  const std::uint8_t mode = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t step = step_of(mode);

  // 1. The lines come out as the plain split gives them, whatever the read size.
  {
    const std::vector<std::string> expected = reference_lines(text);
    text::MemoryStream stream(text, step);
    static text::LineSource source;
    source.reset(&stream);
    std::size_t n = 0;
    for (;;) {
      text::LineSource::Status s = source.next_line();
      if (s == text::LineSource::Status::Error) return "line source: read error";
      if (s == text::LineSource::Status::End) break;
      std::string line;
      std::string_view piece;
      do {
        if (source.piece(piece) != text::LineSource::Status::Ok) return "piece: read error";
        line.append(piece);
      } while (!piece.empty());
      if (n >= expected.size() || line != expected[n]) return "line source: wrong line";
      ++n;
    }
    if (n != expected.size()) return "line source: lines missing";
    if (source.next_line() != text::LineSource::Status::End) return "line source: end not kept";
  }

  // 2. Statements over the whole input end, one line at least each.
  {
    text::MemoryStream stream(text, step);
    static text::LineSource source;
    source.reset(&stream);
    float x[3] = {1.0f, 2.0f, 3.0f};
    std::int32_t code = 7;
    const text::Target mixed[4] = {text::target(x[0]), text::target(code), text::target(x[1]),
                                   text::target(x[2])};
    const std::size_t lines = reference_lines(text).size();
    std::size_t statements = 0;
    for (;;) {
      if (++statements > lines + 2) return "reader: more statements than lines";
      text::ReadStatus s;
      switch ((mode >> 3) & 3) {
        case 0:
          s = text::read_values(source, std::span(mixed, 4));
          break;
        case 1:
          s = text::read_values(source, std::span(mixed + 1, 1));
          break;
        case 2: {
          char answer = 0;
          s = text::read_character(source, answer);
          break;
        }
        default:
          s = text::read_values(source, std::span(mixed, 1));
          break;
      }
      if (s == text::ReadStatus::End) break;
      if (s == text::ReadStatus::ReadError) return "reader: read error";
    }
  }

  // 3. A plain decimal converts as the C library converts it.
  if (plain_decimal(text)) {
    const std::string copy(text);
    errno = 0;
    const float want = std::strtof(copy.c_str(), nullptr);
    const bool too_large = errno == ERANGE && std::isinf(want);
    text::MemoryStream stream(text, step);
    static text::LineSource source;
    source.reset(&stream);
    float got = 42.0f;
    const text::Target one[1] = {text::target(got)};
    const text::ReadStatus s = text::read_values(source, std::span(one, 1));
    if (too_large) {
      if (s != text::ReadStatus::ConversionError) return "real: overflow not reported";
    } else {
      if (s != text::ReadStatus::Ok) return "real: valid number refused";
      if (std::memcmp(&got, &want, sizeof got) != 0) return "real: not the nearest float";
    }
    // Digits alone for the integer: the value, or a conversion error beyond 32 bits.
    if (copy.find_first_of(".eE") == std::string::npos && copy.size() <= 18) {
      const long long v = std::strtoll(copy.c_str(), nullptr, 10);
      text::MemoryStream again(text, step);
      source.reset(&again);
      std::int32_t i = 5;
      const text::Target code[1] = {text::target(i)};
      const text::ReadStatus t = text::read_values(source, std::span(code, 1));
      if (v < INT32_MIN || v > INT32_MAX) {
        if (t != text::ReadStatus::ConversionError) return "integer: range not checked";
      } else if (t != text::ReadStatus::Ok || i != v) {
        return "integer: wrong value";
      }
    }
  }
  return nullptr;
}

}  // namespace freeform_check
