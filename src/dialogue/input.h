// The input dialogue: INPUT asks for the three rotation angles and then for
// the quantity (its type code and components), each from the keyboard or from
// its file, echoes them, has them confirmed and saves them.
//
//   Angles.txt  one line: TETA, BETA, PSI in degrees
//               "   30.00000       45.00000       60.00000    "
//   Tensor.txt  the type code, then one line of force components or three
//               tensor rows: "           1"
//                            "   100.0000      0.0000000E+00  -50.00000    "
//
// A strain tensor is typed with engineering shear strains; INPUT halves them
// (0.002 is stored, echoed and saved as 0.001) and Tensor.txt holds the
// tensorial values, which are read back as they stand.
//
// Everything INPUT keeps is fixed-size local data; nothing is allocated.
// A wrong yes/no answer or type code gets an error block and the question
// again; any other input failure ends the program with its failure report.
#pragma once

#include <cstdint>

#include "rotation/rotation.h"

namespace dialogue {

void INPUT(float& TETA, float& BETA, float& PSI, float& TETAR, float& BETAR, float& PSIR,
           rotation::Vec3& FVEC, rotation::Mat3& TENS, std::int32_t& ITYPE);

}  // namespace dialogue
