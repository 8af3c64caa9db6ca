// Angles.txt and Tensor.txt, given as text, read as the program reads them (the same
// statements as the dialogue, case_files.h), for the explorer to start from a run's
// files.
//
//   "   30.00000       45.00000       60.00000    " and "2", "10 2 3", "2 20 4",
//   "3 4 30" -> stress, TETA 30, BETA 45, PSI 60, TENS row 1 (10, 2, 3)
//   a type code 0, 4 or -1 -> false: the program would read the rows and show them as
//     a strain tensor, the explorer shows only the menu's three types
#pragma once

#include <string_view>

#include "explorer/case.h"

namespace explorer {

// False when either file would give the program's apology or failure, or the type is
// not 1, 2 or 3 (then c is left as it was). Tensorial shears for strain, as saved.
bool read_files(std::string_view angles, std::string_view tensor, Case& c);

}  // namespace explorer
