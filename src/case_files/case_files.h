// Angles.txt and Tensor.txt as the program reads them, in one place: the input
// statements of each file, in order, and the members each one fills. How a statement
// is read (from a unit with its branches, or from a text in memory) is the caller's:
// `read(targets, statement)` reads one free-form input statement into `targets` and
// returns false to stop.
//
//   Angles.txt  one statement: TETA, BETA, PSI
//   Tensor.txt  the type code ITYPE; then, for 1, one statement FVEC(1), FVEC(2),
//               FVEC(3); for any other code, three statements, row i of TENS each:
//               TENS(i,1), TENS(i,2), TENS(i,3)
//
//   "   30.00000       45.00000       60.00000    " -> TETA 30, BETA 45, PSI 60
//   "2" "10 2 3" "2 20 4" "3 4 30" -> ITYPE 2, TENS row 1 (10, 2, 3)
//   "0" and three rows -> ITYPE 0, the rows read as a tensor (every code but 1 is)
#pragma once

#include <cstdint>
#include <initializer_list>

#include "rotation/rotation.h"
#include "text/freeform.h"

namespace case_files {

enum class Statement {
  Angles,      // the one line of Angles.txt
  TypeCode,    // the first line of Tensor.txt
  Components,  // the force, or one row of the tensor
};

template <class Read>
bool read_angles(float& TETA, float& BETA, float& PSI, Read&& read) {
  return read(std::initializer_list<text::Target>{text::target(TETA), text::target(BETA),
                                                  text::target(PSI)},
              Statement::Angles);
}

// ITYPE is written by the first statement, before the components are read.
template <class Read>
bool read_quantity(std::int32_t& ITYPE, rotation::Vec3& FVEC, rotation::Mat3& TENS, Read&& read) {
  if (!read(std::initializer_list<text::Target>{text::target(ITYPE)}, Statement::TypeCode)) {
    return false;
  }
  if (ITYPE == 1) {
    return read(std::initializer_list<text::Target>{text::target(FVEC(1)), text::target(FVEC(2)),
                                                    text::target(FVEC(3))},
                Statement::Components);
  }
  for (int i = 1; i <= 3; ++i) {
    if (!read(
            std::initializer_list<text::Target>{text::target(TENS(i, 1)), text::target(TENS(i, 2)),
                                                text::target(TENS(i, 3))},
            Statement::Components)) {
      return false;
    }
  }
  return true;
}

}  // namespace case_files
