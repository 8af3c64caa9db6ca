// OUTPUT: the report on the console and in answer.txt.
//
// Each statement's layout is a table of items, one source line per item run,
// with every record closed by end(); the end of a layout writes its last
// record, so a table whose last line is end() finishes with an empty record.
#include "report/output.h"

#include <cstdint>
#include <initializer_list>
#include <span>

#include "rotation/rotation.h"
#include "rotation/shear.h"
#include "runtime/failure.h"
#include "runtime/statements.h"
#include "runtime/units.h"
#include "text/statement.h"

namespace report {
namespace {

using rotation::Mat3;
using rotation::Vec3;
using text::e12_6;
using text::end;
using text::fixed;
using text::group;
using text::Item;
using text::move;
using text::text;

// One statement to the console, then the identical statement to the file.
void both(std::span<const Item> layout, std::initializer_list<float> values = {}) {
  runtime::write_edited(runtime::kConsole, layout, values);
  runtime::write_edited(runtime::kAnswerFile, layout, values);
}

// ---------------------------------------------------------------- frame

// File header, answer.txt only (11 lines).
// clang-format off
constexpr Item kFileHeader[] = {
    move(14), text("***PROGRAMA VIRAXIAL***"), end(),
    end(),
    move(10), text(kCredit1), end(),
    move(9), text(kCredit2), end(),
    move(13), text(kCredit3), end(),
    end(),
    text(" ESTE PROGRAMA TRANSFORMA UNA FUERZA, UN TENSOR DE TENSIONES"), end(),
    text(" O UNO DE DEFORMACIONES DESDE EL SISTEMA DE COORDENADAS x-y-z"), end(),
    text(" AL SISTEMA x'''-y'''-z'''"), end(),
    end(),
    // (empty)
};
// clang-format on

// Rotation description: TETA, BETA, PSI (16 lines).
// clang-format off
constexpr Item kRotation[] = {
    end(),
    end(),
    // A misprint kept on purpose: four primes on y (x'''-y''''-z''').
    text("* EL NUEVO SISTEMA DE COORDENADAS x'''-y''''-z''' ES GENERADO"), end(),
    text("  A PARTIR DEL SISTEMA DE COORDENADAS ORIGINAL x-y-z :"), end(),
    end(),
    text("     (a) GIRANDO "), fixed(5, 1), text(" GRADOS ALREDEDOR DEL EJE z"), end(),
    // Kept on purpose: the parenthesis opened here is never closed.
    text("         (LO CUAL DEFINE UN SISTEMA DE COORDENADAS INTERMEDIO x'-y'-z' "), end(),
    text("         SEGUIDO POR"), end(),
    end(),
    text("     (b) UN GIRO DE "), fixed(5, 1), text(" GRADOS ALREDEDOR DEL EJE x' "), end(),
    text("         (LO CUAL DEFINE UN SISTEMA DE COORDENADAS x''-y''-z'')"), end(),
    text("         SEGUIDO POR"), end(),
    end(),
    text("     (c) UN GIRO DE "), fixed(5, 1), text(" GRADOS ALREDEDOR DEL EJE y''"), end(),
    end(),
    // (empty)
};
// clang-format on

// One row of a 3x3 matrix (44 characters).
// clang-format off
constexpr Item kMatrixRow[] = {
    move(4), group(3, 2), e12_6(), move(2),
};
// clang-format on

void matrix_rows(const Mat3& m) {
  for (int i = 1; i <= 3; ++i) both(kMatrixRow, {m(i, 1), m(i, 2), m(i, 3)});
}

// Direction cosines: this header (2 lines), then the rows of DCM.
// clang-format off
constexpr Item kCosines[] = {
    text("* LOS COSENOS DIRECTORES SON:"), end(),
    // (empty)
};
// clang-format on

// Axis angles: AXANG row by row (17 lines).
// clang-format off
constexpr Item kAxisAngles[] = {
    end(),
    end(),
    text("* LOS ANGULOS ENTRE LOS EJES COORDENADOS SON:"), end(),
    end(),
    // Kept as written: "x'''- Y LOS EJES", the hyphen right after the primes.
    text("  ANGULO ENTRE x'''- Y LOS EJES x : "), fixed(5, 1), text(" GRADOS"), end(),
    text("  ANGULO ENTRE x'''- Y LOS EJES y : "), fixed(5, 1), text(" GRADOS"), end(),
    text("  ANGULO ENTRE x'''- Y LOS EJES z : "), fixed(5, 1), text(" GRADOS"), end(),
    end(),
    // A misprint kept on purpose: "GARDOS" for GRADOS, on this line alone.
    text("  ANGULO ENTRE y'''- Y LOS EJES x : "), fixed(5, 1), text(" GARDOS"), end(),
    text("  ANGULO ENTRE y'''- Y LOS EJES y : "), fixed(5, 1), text(" GRADOS"), end(),
    text("  ANGULO ENTRE y'''- Y LOS EJES z : "), fixed(5, 1), text(" GRADOS"), end(),
    end(),
    text("  ANGULO ENTRE z'''- Y LOS EJES x : "), fixed(5, 1), text(" GRADOS"), end(),
    text("  ANGULO ENTRE z'''- Y LOS EJES y : "), fixed(5, 1), text(" GRADOS"), end(),
    text("  ANGULO ENTRE z'''- Y LOS EJES z : "), fixed(5, 1), text(" GRADOS"), end(),
    end(),
    // (empty)
};
// clang-format on

// ---------------------------------------------------------------- force vector

// Echo: FVEC (8 lines).
// clang-format off
constexpr Item kForceEcho[] = {
    end(),
    text(" * EL SIGUIENTE VECTOR FUERZA PASA DE REFERIRSE RESPECTO"), end(),
    text("  DEL SISTEMA DE COORDENADAS x-y-z AL NUEVO SISTEMA COORDENADO:"), end(),
    text("    Fx = "), e12_6(), end(),
    text("    Fy = "), e12_6(), end(),
    text("    Fz = "), e12_6(), end(),
    end(),
    // (empty)
};
// clang-format on

// Result: FVECN (6 lines).
// clang-format off
constexpr Item kForceResult[] = {
    text("* EL VECTOR FUERZA TRANSFORMADO RESULTA SER:"), end(),
    text("    Fx\" = "), e12_6(), end(),
    text("    Fy\" = "), e12_6(), end(),
    text("    Fz\" = "), e12_6(), end(),
    end(),
    // (empty)
};
// clang-format on

// Result: FMAG (3 lines).
// clang-format off
constexpr Item kForceMagnitude[] = {
    text("* MODULO DE ESTE VECTOR FUERZA = "), e12_6(), end(),
    end(),
    // (empty)
};
// clang-format on

// ---------------------------------------------------------------- stress tensor

// Echo: this header (5 lines), then the rows of TENS.
// clang-format off
constexpr Item kStressEcho[] = {
    end(),
    text("* EL SIGUIENTE TENSOR DE TENSIONES PASA DE REFERIRSE RESPECTO"), end(),
    text("  DEL SISTEMA DE COORDENADAS x-y-z AL NUEVO SISTEMA COORDENADO:"), end(),
    end(),
    // (empty)
};
// clang-format on

// Result: this header (2 lines), then the rows of TENSN, then the invariants.
// clang-format off
constexpr Item kStressResult[] = {
    text("* EL TENSOR DE TENSIONES TRANSFORMADO ES:"), end(),
    // (empty)
};
// clang-format on

// Invariants: TINV (8 lines).
// clang-format off
constexpr Item kStressInvariants[] = {
    end(),
    text("* SUS INVARIANTES SON:"), end(),
    end(),
    text("     PRIMER INVARIANTE = "), e12_6(), end(),
    text("     SEGUNDO INVARIANTE = "), e12_6(), end(),
    text("     TERCER INVARIANTE = "), e12_6(), end(),
    end(),
    // (empty)
};
// clang-format on

// ---------------------------------------------------------------- strain tensor

// Echo: this header (5 lines), then the tensorial rows of TENS.
// clang-format off
constexpr Item kStrainEcho[] = {
    end(),
    // A misprint kept on purpose: "REFERIRSERESPECTO", the blank lost.
    text("* EL SIGUIENTE TENSOR DE DEFORMACIONES PASA DE REFERIRSERESPECTO"), end(),
    // Kept on purpose: the note runs on, on the same line (117 characters).
    text("  DEL SISTEMA DE COORDENADAS x-y-z AL NUEVO SISTEMA COORDENADO:"),
        text("  (COMPONENTES TENSORIALES DE LA DEFORMACION ANGULAR):"), end(),
    end(),
    // (empty)
};
// clang-format on

// Echo: this header (5 lines), then the engineering rows of TENS.
// clang-format off
constexpr Item kStrainEchoEngineering[] = {
    end(),
    // Kept on purpose: these lines introduce the starting tensor, still in
    // x-y-z (with engineering shears), not new components; and "ENGULARES"
    // is a misprint for ANGULARES.
    text("* POR LO QUE LAS NUEVAS COMPONENTES DE LA DEFORMACION QUE RESULTAN SON"), end(),
    text("  (SE MUESTRAN LAS DEFORMACIONES ENGULARES INGENIERILES):"), end(),
    end(),
    // (empty)
};
// clang-format on

// Result: this header (3 lines), then the tensorial rows of TENSN.
// clang-format off
constexpr Item kStrainResult[] = {
    text("* EL TENSOR DE DEFORMACIONES TRANSFORMADO ES:"), end(),
    text("  (SE MUESTRAN LAS DEFORMACIONES ANGULARES TENSORIALES):"), end(),
    // (empty)
};
// clang-format on

// Result: this header (5 lines), then the engineering rows of TENSN.
// clang-format off
constexpr Item kStrainResultEngineering[] = {
    end(),
    end(),
    text("* POR LO QUE LAS DEFORMACIONES TRANSFORMADAS SON"), end(),
    text("  (SE MUESTRAN LAS DEFORMACIONES ANGULARES INGENIERILES):"), end(),
    // (empty)
};
// clang-format on

// Invariants: TINV (8 lines).
// clang-format off
constexpr Item kStrainInvariants[] = {
    end(),
    text("* LOS INVARIANTES DEL TENSOR DE DEFORMACIONES SON:"), end(),
    end(),
    text("     PRIMER INVARIANTE = "), e12_6(), end(),
    text("     SEGUNDO INVARIANTE = "), e12_6(), end(),
    text("     TERCER INVARIANTE = "), e12_6(), end(),
    end(),
    // (empty)
};
// clang-format on

// ---------------------------------------------------------------- blocks

void echo_block(std::int32_t ITYPE, const Vec3& FVEC, Mat3& TENS) {
  if (ITYPE == 1) {
    both(kForceEcho, {FVEC(1), FVEC(2), FVEC(3)});
  } else if (ITYPE == 2) {
    both(kStressEcho);
    matrix_rows(TENS);
  } else {
    both(kStrainEcho);
    matrix_rows(TENS);
    rotation::to_engineering(TENS);
    both(kStrainEchoEngineering);
    matrix_rows(TENS);
  }
}

void result_block(std::int32_t ITYPE, float FMAG, const Vec3& FVECN, const Vec3& TINV,
                  Mat3& TENSN) {
  if (ITYPE == 1) {
    both(kForceResult, {FVECN(1), FVECN(2), FVECN(3)});
    both(kForceMagnitude, {FMAG});
  } else if (ITYPE == 2) {
    both(kStressResult);
    matrix_rows(TENSN);
    both(kStressInvariants, {TINV(1), TINV(2), TINV(3)});
  } else {
    both(kStrainResult);
    matrix_rows(TENSN);
    rotation::to_engineering(TENSN);
    both(kStrainResultEngineering);
    matrix_rows(TENSN);
    both(kStrainInvariants, {TINV(1), TINV(2), TINV(3)});
  }
}

}  // namespace

void OUTPUT(const std::int32_t& ITYPE, const float& TETA, const float& BETA, const float& PSI,
            const float& FMAG, const Vec3& FVEC, const Vec3& FVECN, const Vec3& TINV, Mat3& TENS,
            Mat3& TENSN, const Mat3& DCM, const Mat3& AXANG) {
  runtime::RoutineScope scope("OUTPUT", "output.cpp");

  runtime::open_unknown(runtime::kAnswerFile, "answer.txt");
  runtime::write_edited(runtime::kAnswerFile, kFileHeader);

  echo_block(ITYPE, FVEC, TENS);

  both(kRotation, {TETA, BETA, PSI});

  both(kCosines);
  matrix_rows(DCM);

  both(kAxisAngles, {AXANG(1, 1), AXANG(1, 2), AXANG(1, 3),  //
                     AXANG(2, 1), AXANG(2, 2), AXANG(2, 3),  //
                     AXANG(3, 1), AXANG(3, 2), AXANG(3, 3)});

  result_block(ITYPE, FMAG, FVECN, TINV, TENSN);

  runtime::close_unit(runtime::kAnswerFile);
}

}  // namespace report
