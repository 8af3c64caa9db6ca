// The result report: OUTPUT writes the report of a run to the console (unit
// 6) and to answer.txt (unit 11).
//
// answer.txt gets an 11-line header first (file only); every later statement
// goes to the console and then, identical, to the file before the next one
// starts; a matrix is written row by row, each row paired the same way. Order:
// echo of the quantity, rotation description, direction cosines, axis angles,
// result of the quantity. ITYPE 1 is a force vector, 2 a stress tensor, any
// other code a strain tensor.
//
// Worked examples (TETA = 30, BETA = 0, PSI = 0):
//   rotation line (a):  "     (a) GIRANDO  30.0 GRADOS ALREDEDOR DEL EJE z"
//   cosine row 2:       "    -.500000E+00  0.866025E+00  0.000000E+00"
//   axis angle y'''-x:  "  ANGULO ENTRE y'''- Y LOS EJES x : 120.0 GARDOS"
//   angle 1000:         "     (a) GIRANDO ***** GRADOS ALREDEDOR DEL EJE z"
// answer.txt holds 66 lines for a force, 70 for a stress and 87 for a strain
// tensor; the console gets 11 fewer.
//
// For a strain tensor the shear members of TENS and TENSN are doubled in place
// (engineering shear strains) after their tensorial rows have been written;
// the invariants are printed as they arrive.
#pragma once

#include <cstdint>
#include <string_view>

#include "rotation/rotation.h"

namespace report {

// The credit lines of the banner and of the file header.
inline constexpr std::string_view kCredit1 = "MECANICA DE SOLIDOS";
inline constexpr std::string_view kCredit2 = "TRANSFORMACION DE COORDENADAS";
inline constexpr std::string_view kCredit3 = "PROGRAMA DIDACTICO";

void OUTPUT(const std::int32_t& ITYPE, const float& TETA, const float& BETA, const float& PSI,
            const float& FMAG, const rotation::Vec3& FVEC, const rotation::Vec3& FVECN,
            const rotation::Vec3& TINV, rotation::Mat3& TENS, rotation::Mat3& TENSN,
            const rotation::Mat3& DCM, const rotation::Mat3& AXANG);

}  // namespace report
