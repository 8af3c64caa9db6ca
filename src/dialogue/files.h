// Angles.txt and Tensor.txt, pieces INPUT is made of: each file is opened on
// unit 10 only inside one of these. A failed read closes the unit, writes
// its apology block and returns false. The quantity read fails that way only
// up to the type code; a failed component read ends the program. A failed
// save ends the program.
#pragma once

#include <cstdint>

#include "rotation/rotation.h"

namespace dialogue {

bool read_angles(float& TETA, float& BETA, float& PSI);
void save_angles(const float& TETA, const float& BETA, const float& PSI);
bool read_quantity(std::int32_t& ITYPE, rotation::Vec3& FVEC, rotation::Mat3& TENS);
void save_quantity(const std::int32_t& ITYPE, const rotation::Vec3& FVEC,
                   const rotation::Mat3& TENS);

}  // namespace dialogue
