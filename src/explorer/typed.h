// What a student types in the explorer: a field read as the program reads a typed
// value, and a number worked by hand compared with the one the report prints.
//
// read_field reads the field's text with the program's free-form reader, as the
// dialogue reads one value at its prompt:
//   "30" -> 30    "3d1" -> 30    " 1e-46 " -> 0    "" -> Empty    "abc" -> Invalid
//   "1e39" -> TooLarge    "30,5" -> 30 and More (the comma separates values; the
//   program reads the first and leaves the rest)
//
// compare_typed says whether a typed number is the printed one:
//   printed 0.866025E+00 (0.8660254): "0.866025" and "8.66025e-1" -> Same;
//     "0.866" -> ToTypedDigits (3 significant digits, within half a unit of the
//     last); "0.87" -> Differs (fewer than 3 significant digits of the scale);
//     "0.8661" -> Differs.
//   printed -.437114E-07 with the scale 1 (a cosine): "0" -> ToTypedDigits.
#pragma once

#include <string_view>

namespace explorer {

enum class FieldStatus : int { Ok = 0, More = 1, Empty = 2, Invalid = 3, TooLarge = 4 };

// value is written for Ok and More (the first value of the field), else left as is.
FieldStatus read_field(std::string_view text, float& value);

enum class Agreement : int { Same = 0, ToTypedDigits = 1, Differs = 2, Unreadable = 3 };

// The number typed (read as a field) against the program's value, printed in the
// report's exponent form of 12.6. `scale` is the size of the quantity the number
// belongs to (1 for a cosine, the largest component of a tensor): a number typed
// with fewer digits counts when it is within half a unit of its last digit and that
// unit is at most a hundredth of the scale (three significant digits of the scale).
Agreement compare_typed(std::string_view typed, float value, double scale);

}  // namespace explorer
