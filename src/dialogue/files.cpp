// Angles.txt and Tensor.txt: reading them with the two apology blocks, and
// saving them in the program's own free-form layout.
// Layout tables hold one record per line, as input.cpp explains.
#include "files.h"

#include <cstdint>
#include <initializer_list>

#include "case_files/case_files.h"
#include "runtime/statements.h"
#include "runtime/units.h"
#include "text/freeform.h"
#include "text/statement.h"

namespace dialogue {

namespace {

using runtime::kConsole;
using runtime::kDataFile;
using text::end;
using text::free_integer;
using text::free_real;
using text::text;

constexpr const char* kAnglesFile = "Angles.txt";
constexpr const char* kTensorFile = "Tensor.txt";

// A missing or empty file, too few values, an invalid value or a failed open
// all end here, and the block says that no file exists.
constexpr runtime::Branches kToApology{.failure = true, .end = true};

// clang-format off
constexpr text::Item kAnglesApology[] = {
    end(),
    end(),
    text("         ***LO SIENTO!!***"), end(),
    end(),
    text("  NO EXISTE UN ARCHIVO QUE CONTENGA LOS ANGULOS DE GIRO"), end(),
    text("  DEBE INTRODUCIR LOS ANGULOS REQUERIDOS A TRAVES DEL TECLADO"), end(),
    text("    (SE CREARA UN ARCHIVO PARA USO POSTERIOR)"), end(),
};
// clang-format on

// clang-format off
constexpr text::Item kTensorApology[] = {
    end(),
    end(),
    text("                 ***LO SIENTO!!***"), end(),
    end(),
    text("    NO EXISTE UN ARCHIVO QUE CONTENGA LA DESCRIPCION DEL TENSOR"), end(),
    text("    DEBE INTRODUCIR LAS COMPONENTES DEL TENSOR A TRAVES DEL TECLADO"), end(),
    text("    (SE CREARA UN ARCHIVO PARA USO POSTERIOR)"), end(),
    end(),
};
// clang-format on

// Closing a unit whose open failed does nothing; a file the open has just
// created stays on disk, empty.
bool apologize(std::span<const text::Item> block) {
  runtime::close_unit(kDataFile);
  runtime::write_edited(kConsole, block);
  return false;
}

}  // namespace

bool read_angles(float& TETA, float& BETA, float& PSI) {
  if (!runtime::open_unknown(kDataFile, kAnglesFile, /*failure_branch=*/true)) {
    return apologize(kAnglesApology);
  }
  const bool read = case_files::read_angles(
      TETA, BETA, PSI, [](std::initializer_list<text::Target> targets, case_files::Statement) {
        return runtime::read_free(kDataFile, targets, kToApology) == runtime::ReadOutcome::Ok;
      });
  if (!read) return apologize(kAnglesApology);
  runtime::close_unit(kDataFile);
  return true;
}

void save_angles(const float& TETA, const float& BETA, const float& PSI) {
  runtime::open_unknown(kDataFile, kAnglesFile);
  runtime::write_free(kDataFile, {free_real(TETA), free_real(BETA), free_real(PSI)});
  runtime::close_unit(kDataFile);
}

bool read_quantity(std::int32_t& ITYPE, rotation::Vec3& FVEC, rotation::Mat3& TENS) {
  if (!runtime::open_unknown(kDataFile, kTensorFile, /*failure_branch=*/true)) {
    return apologize(kTensorApology);
  }
  // The type code leads to the apology; it is not range-checked (every code but 1
  // is read as a tensor). The components have no branches: a short or bad file
  // ends the program.
  const bool read = case_files::read_quantity(
      ITYPE, FVEC, TENS,
      [](std::initializer_list<text::Target> targets, case_files::Statement statement) {
        if (statement == case_files::Statement::TypeCode) {
          return runtime::read_free(kDataFile, targets, kToApology) == runtime::ReadOutcome::Ok;
        }
        runtime::read_free(kDataFile, targets);
        return true;
      });
  if (!read) return apologize(kTensorApology);
  runtime::close_unit(kDataFile);
  return true;
}

void save_quantity(const std::int32_t& ITYPE, const rotation::Vec3& FVEC,
                   const rotation::Mat3& TENS) {
  runtime::open_unknown(kDataFile, kTensorFile);
  runtime::write_free(kDataFile, {free_integer(ITYPE)});
  if (ITYPE == 1) {
    runtime::write_free(kDataFile, {free_real(FVEC(1)), free_real(FVEC(2)), free_real(FVEC(3))});
  } else {
    for (std::int32_t i = 1; i <= 3; ++i) {
      runtime::write_free(kDataFile,
                          {free_real(TENS(i, 1)), free_real(TENS(i, 2)), free_real(TENS(i, 3))});
    }
  }
  runtime::close_unit(kDataFile);
}

}  // namespace dialogue
