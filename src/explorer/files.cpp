// The two files of a run, read from text by the program's statements (files.h).
#include "explorer/files.h"

#include <cstdint>
#include <initializer_list>
#include <span>

#include "case_files/case_files.h"
#include "text/freeform.h"
#include "text/linesource.h"

namespace explorer {

bool read_files(std::string_view angles, std::string_view tensor, Case& c) {
  // The line source's buffer is large: one for every call.
  static text::LineSource source;
  Case read = c;
  std::int32_t itype = 0;
  auto statement = [&](std::initializer_list<text::Target> targets, case_files::Statement s) {
    if (text::read_values(source, std::span<const text::Target>(targets.begin(), targets.size())) !=
        text::ReadStatus::Ok) {
      return false;
    }
    // The menu's three types only.
    return s != case_files::Statement::TypeCode || (itype >= kForce && itype <= kStrain);
  };
  text::MemoryStream angles_stream(angles);
  source.reset(&angles_stream);
  bool ok = case_files::read_angles(read.TETA, read.BETA, read.PSI, statement);
  text::MemoryStream tensor_stream(tensor);
  source.reset(&tensor_stream);
  ok = ok && case_files::read_quantity(itype, read.FVEC, read.TENS, statement);
  source.reset(nullptr);
  if (!ok) return false;
  read.ITYPE = itype;
  c = read;
  return true;
}

}  // namespace explorer
