// Free-form input: each target (a real or the integer type code) takes the
// next value of the source, in a form fixed by its type alone; and the
// one-character read of a yes/no answer.
//
//   "30", "  30.  ", "3E1", "3d1"  -> 30.0        "1-2" -> 0.01    "1e" -> 1.0
//   "1,,3" leaves the second target unchanged;  "1 /" ends after the first
//   "2*5 1" -> 5, 5, 1    "f" -> 0.0, "TETA" -> -1.0 (truth values)
//   "abc" -> syntax error   "1e39" -> conversion error   "1e-46" -> 0.0
//   integer target: "2.9" -> 2, "-1.5" -> -1, "99999999999" -> conversion error
//
// Where the rules leave a choice:
//   ",5" -> the first target unchanged, the second 5 (a comma first is a null value)
//   integer target: "T", ".f", "'2'" -> syntax error; "2147483647.9" -> 2147483647,
//     "2147483648.5" -> conversion error (the real form truncated exactly)
//   "0*5", "99999999999*1" -> syntax error (a repeat count is 1 to 2147483647);
//     a count larger than the targets left fills them and ends the statement
//   "1e+", "1e-" -> syntax error (a sign with no digits)
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "text/linesource.h"

namespace text {

struct Target {
  enum class Kind : unsigned char { Real, Integer } kind;
  float* real = nullptr;
  std::int32_t* integer = nullptr;
};
inline Target target(float& x) {
  return {Target::Kind::Real, &x, nullptr};
}
inline Target target(std::int32_t& v) {
  return {Target::Kind::Integer, nullptr, &v};
}

enum class ReadStatus { Ok, SyntaxError, ConversionError, End, ReadError };

// One free-form input statement over a line source. Pure: no report, no exit.
// Starts on a new line, assigns values as they are read, and leaves the rest of
// its last line to be discarded by the next statement.
ReadStatus read_values(LineSource& source, std::span<const Target> targets);

// The one-character read over a line source: the first character of the next
// line, a blank for an empty line; the rest of the line is discarded.
ReadStatus read_character(LineSource& source, char& answer);

}  // namespace text
