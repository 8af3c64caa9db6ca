// INPUT: the angle section, then the quantity section. Each section is a
// small state machine whose states are its steps; every transition, and so
// every point a wrong answer or a "no" goes back to, is written in one place.
//
// Layout tables are written one record per line: a line ends with the end()
// that closes its record, and the last record is closed by the end of the
// layout. A table for the records "empty; TEXT; empty" reads
//   end(),               // empty
//   text(" TEXT"), end(),
//                        // empty
#include "dialogue/input.h"

#include <cstdint>
#include <span>

#include "files.h"
#include "rotation/rotation.h"
#include "rotation/shear.h"
#include "runtime/failure.h"
#include "runtime/statements.h"
#include "runtime/units.h"
#include "text/freeform.h"
#include "text/statement.h"
#include "yesno.h"

namespace dialogue {

namespace {

using runtime::kConsole;
using runtime::kKeyboard;
using text::e12_6;
using text::end;
using text::exponent;
using text::fixed;
using text::group;
using text::move;
using text::target;
using text::text;

// The yes/no question at one of its places: the step for yes, the step for
// no, and the step a wrong answer goes back to (after the error block).
template <typename Step>
Step ask(std::span<const text::Item> question, Step on_yes, Step on_no, Step on_wrong) {
  switch (ask_yes_no(question)) {
    case Answer::Yes:
      return on_yes;
    case Answer::No:
      return on_no;
    case Answer::Wrong:
      return on_wrong;
  }
  return on_wrong;
}

// The angle confirmation and the three quantity confirmations.
// clang-format off
constexpr text::Item kConfirmation[] = {
    end(),
    text("    SON CORRECTOS ESTOS DATOS? (S/N)"), end(),
};
// clang-format on

// ---------------------------------------------------------------------------
// The angle section.

// clang-format off
constexpr text::Item kAngleSource[] = {
    end(),
    text(" LOS ANGULOS DE GIROS SE LEERAN DESDE UN ARCHIVO? (S/N)"), end(),
};

constexpr text::Item kTetaPrompt[] = {
    end(),
    text("   INTRODUZCA EL ANGULO TETA (EN GRADOS)"), end(),
};

constexpr text::Item kBetaPrompt[] = {
    end(),
    text("   INTRODUZCA EL ANGULO BETA (EN GRADOS)"), end(),
};

constexpr text::Item kPsiPrompt[] = {
    end(),
    text("   INTRODUZCA EL ANGULO PSI (EN GRADOS)"), end(),
};

constexpr text::Item kAngleEcho[] = {
    end(),
    text(" LOS ANGULOS INTRODUCIDOS SON:"), end(),
    end(),
    text("     TETA = "), fixed(6, 1), text(" GRADOS"), end(),
    text("     BETA = "), fixed(6, 1), text(" GRADOS"), end(),
    text("      PSI = "), fixed(6, 1), text(" GRADOS"), end(),
};
// clang-format on

enum class AngleStep {
  Source,    // 1: from Angles.txt?
  ReadFile,  // 2
  Keyboard,  // 3
  Echo,      // 4
  Confirm,   // 5
  Save,      // 6
  Convert,   // 7
  Done,
};

void angle_section(float& TETA, float& BETA, float& PSI, float& TETAR, float& BETAR, float& PSIR) {
  AngleStep step = AngleStep::Source;
  while (step != AngleStep::Done) {
    switch (step) {
      case AngleStep::Source:
        step = ask(kAngleSource, /*yes=*/AngleStep::ReadFile, /*no=*/AngleStep::Keyboard,
                   /*wrong=*/AngleStep::Source);
        break;
      case AngleStep::ReadFile:
        step = read_angles(TETA, BETA, PSI) ? AngleStep::Echo : AngleStep::Keyboard;
        break;
      case AngleStep::Keyboard:
        // One statement per angle, so each starts on a fresh line.
        runtime::write_edited(kConsole, kTetaPrompt);
        runtime::read_free(kKeyboard, {target(TETA)});
        runtime::write_edited(kConsole, kBetaPrompt);
        runtime::read_free(kKeyboard, {target(BETA)});
        runtime::write_edited(kConsole, kPsiPrompt);
        runtime::read_free(kKeyboard, {target(PSI)});
        step = AngleStep::Echo;
        break;
      case AngleStep::Echo:
        runtime::write_edited(kConsole, kAngleEcho, {TETA, BETA, PSI});
        step = AngleStep::Confirm;
        break;
      case AngleStep::Confirm:
        // No asks for all three angles again, also when they came from the file.
        step = ask(kConfirmation, /*yes=*/AngleStep::Save, /*no=*/AngleStep::Keyboard,
                   /*wrong=*/AngleStep::Echo);
        break;
      case AngleStep::Save:
        save_angles(TETA, BETA, PSI);
        step = AngleStep::Convert;
        break;
      case AngleStep::Convert:
        TETAR = rotation::to_radians(TETA);
        BETAR = rotation::to_radians(BETA);
        PSIR = rotation::to_radians(PSI);
        step = AngleStep::Done;
        break;
      case AngleStep::Done:
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// The quantity section.

// clang-format off

constexpr text::Item kQuantitySource[] = {
    end(),
    text(" SE DEFINIRA EL TENSOR DESDE UN ARCHIVO? (S/N)"), end(),
};

constexpr text::Item kTypeMenu[] = {
    end(),
    text("   INDIQUE EL TIPO DE TENSOR QUE DESEA TRANSFORMAR:"), end(),
    end(),
    text("      1 = VECTOR DE FUERZAS"), end(),
    text("      2 = TENSOR DE TENSIONES"), end(),
    text("      3 = TENSOR DE DEFORMACIONES"), end(),
};

constexpr text::Item kTypeError[] = {
    end(),
    text("   ***ERROR***"), end(),
    end(),
    text("    DEBE INDICAR EL TIPO DE TENSOR QUE DESEA TRANSFORMAR"), end(),
    text("    INTRODUCIENDO ALGUNO DE LOS NUMEROS 1, 2, 3"), end(),
};

constexpr text::Item kForcePrompt[] = {
    end(),
    text("   INTRODUZCA LAS COMPONENTES DEL VECTOR FUERZA Fx, Fy, Y Fz"), end(),
};

constexpr text::Item kForceEcho[] = {
    end(),
    text(" DESEA TRANSFORMAR EL VECTOR FUERZA"), end(),
    text("   QUE POSEE LAS SIGUIENTES COMPONENTES?:"), end(),
    end(),
    text("    Fx = "), e12_6(), end(),
    text("    Fy = "), e12_6(), end(),
    text("    Fz = "), e12_6(), end(),
};

constexpr text::Item kNormalStressPrompt[] = {
    end(),
    text(" INTRODUZCA LAS TRES TENSIONES NORMALES SIGMAxx, SIGMAyy, Y SIGMAzz"), end(),
};

constexpr text::Item kShearStressPrompt[] = {
    end(),
    text(" INTRODUZCA LAS TRES TENSIONES CORTANTES TAUxy, TAUxz, Y TAUyz"), end(),
};

constexpr text::Item kStressEchoHeader[] = {
    end(),
    text(" DESEA TRANSFORMAR UN TENSOR DE TENSIONES CON LAS SIGUIENTES COMPONENTES?:"), end(),
    end(),
};

constexpr text::Item kNormalStrainPrompt[] = {
    end(),
    text(" INTRODUZCA LAS TRES DEFORMACIONES LONGITUDINALES EPSxx, EPSyy, EPSzz"), end(),
};

constexpr text::Item kShearStrainPrompt[] = {
    end(),
    text(" INTRODUZCA LAS TRES DEFORMACIONES ANGULARES INGENIERILES"), end(),
    text("   GAMMAxy, GAMMAxz, GAMMAyz"), end(),
};

// The A of "MAS" carries an acute accent: the single byte C1 (ISO 8859-1).
constexpr text::Item kStrainEchoHeader[] = {
    end(),
    text(" DESEA TRANSFORMAR UN TENSOR DE DEFORMACIONES DE LAS SIGUIENTES COMPONENTES?:"), end(),
    text(" (NOTA: LAS COMPONENTES TENSORIALES SE MUESTRAN M\xC1" "S ABAJO)"), end(),
    end(),
};

// One record: a move of 4, then three times exponent 12.5 and a move of 2.
constexpr text::Item kTensorRow[] = {
    move(4), group(3, 2), exponent(12, 5), move(2),
};

// Four record ends: five empty records.
constexpr text::Item kFinish[] = {
    end(),
    end(),
    end(),
    end(),
};

// clang-format on

void write_tensor_rows(rotation::Mat3& TENS) {
  for (std::int32_t i = 1; i <= 3; ++i) {
    runtime::write_edited(kConsole, kTensorRow, {TENS(i, 1), TENS(i, 2), TENS(i, 3)});
  }
}

// The lower members become exact copies of the upper ones, once those are final.
void mirror_shear(rotation::Mat3& TENS) {
  TENS(2, 1) = TENS(1, 2);
  TENS(3, 1) = TENS(1, 3);
  TENS(3, 2) = TENS(2, 3);
}

enum class QuantityStep {
  Source,         // 1: from Tensor.txt?
  ReadFile,       // 2
  Menu,           // 3
  Choose,         // 4
  ForceEntry,     // F1
  ForceEcho,      // F2
  ForceConfirm,   // F3
  StressEntry,    // S1
  StressEcho,     // S2
  StressConfirm,  // S3
  StrainEntry,    // E1
  StrainEcho,     // E2
  StrainConfirm,  // E3
  Finish,         // 5
  Done,
};

// The echo for a type code read from Tensor.txt: every code but 1 and 2 is
// shown as a strain tensor.
QuantityStep echo_for(std::int32_t ITYPE) {
  if (ITYPE == 1) return QuantityStep::ForceEcho;
  if (ITYPE == 2) return QuantityStep::StressEcho;
  return QuantityStep::StrainEcho;
}

void quantity_section(rotation::Vec3& FVEC, rotation::Mat3& TENS, std::int32_t& ITYPE) {
  // A bad menu entry is a wrong code; the end of the input still ends the
  // program. The component reads have no branches at all.
  constexpr runtime::Branches kMenuBranches{.failure = true, .end = false};

  QuantityStep step = QuantityStep::Source;
  while (step != QuantityStep::Done) {
    switch (step) {
      case QuantityStep::Source:
        step = ask(kQuantitySource, /*yes=*/QuantityStep::ReadFile, /*no=*/QuantityStep::Menu,
                   /*wrong=*/QuantityStep::Source);
        break;
      case QuantityStep::ReadFile:
        // The file holds tensorial shear strains: nothing is halved here.
        step = read_quantity(ITYPE, FVEC, TENS) ? echo_for(ITYPE) : QuantityStep::Menu;
        break;
      case QuantityStep::Menu:
        runtime::write_edited(kConsole, kTypeMenu);
        if (runtime::read_free(kKeyboard, {target(ITYPE)}, kMenuBranches) ==
            runtime::ReadOutcome::Failure) {
          runtime::write_edited(kConsole, kTypeError);
          step = QuantityStep::Menu;
        } else {
          // A lone slash leaves ITYPE as it was and is judged like a typed code.
          step = QuantityStep::Choose;
        }
        break;
      case QuantityStep::Choose:
        if (ITYPE == 1) {
          step = QuantityStep::ForceEntry;
        } else if (ITYPE == 2) {
          step = QuantityStep::StressEntry;
        } else if (ITYPE == 3) {
          step = QuantityStep::StrainEntry;
        } else {
          runtime::write_edited(kConsole, kTypeError);
          step = QuantityStep::Menu;
        }
        break;

      // A "no" at any confirmation goes back to the type menu, never to the
      // source question; a wrong answer repeats the whole echo of its type.
      case QuantityStep::ForceEntry:
        runtime::write_edited(kConsole, kForcePrompt);
        runtime::read_free(kKeyboard, {target(FVEC(1)), target(FVEC(2)), target(FVEC(3))});
        step = QuantityStep::ForceEcho;
        break;
      case QuantityStep::ForceEcho:
        runtime::write_edited(kConsole, kForceEcho, {FVEC(1), FVEC(2), FVEC(3)});
        step = QuantityStep::ForceConfirm;
        break;
      case QuantityStep::ForceConfirm:
        step = ask(kConfirmation, /*yes=*/QuantityStep::Finish, /*no=*/QuantityStep::Menu,
                   /*wrong=*/QuantityStep::ForceEcho);
        break;

      case QuantityStep::StressEntry:
        runtime::write_edited(kConsole, kNormalStressPrompt);
        runtime::read_free(kKeyboard, {target(TENS(1, 1)), target(TENS(2, 2)), target(TENS(3, 3))});
        runtime::write_edited(kConsole, kShearStressPrompt);
        runtime::read_free(kKeyboard, {target(TENS(1, 2)), target(TENS(1, 3)), target(TENS(2, 3))});
        mirror_shear(TENS);
        step = QuantityStep::StressEcho;
        break;
      case QuantityStep::StressEcho:
        runtime::write_edited(kConsole, kStressEchoHeader);
        write_tensor_rows(TENS);
        step = QuantityStep::StressConfirm;
        break;
      case QuantityStep::StressConfirm:
        step = ask(kConfirmation, /*yes=*/QuantityStep::Finish, /*no=*/QuantityStep::Menu,
                   /*wrong=*/QuantityStep::StressEcho);
        break;

      case QuantityStep::StrainEntry:
        runtime::write_edited(kConsole, kNormalStrainPrompt);
        runtime::read_free(kKeyboard, {target(TENS(1, 1)), target(TENS(2, 2)), target(TENS(3, 3))});
        runtime::write_edited(kConsole, kShearStrainPrompt);
        runtime::read_free(kKeyboard, {target(TENS(1, 2)), target(TENS(1, 3)), target(TENS(2, 3))});
        // The engineering shears typed become tensorial ones, then their mirror copies.
        rotation::to_tensorial(TENS);
        step = QuantityStep::StrainEcho;
        break;
      case QuantityStep::StrainEcho:
        runtime::write_edited(kConsole, kStrainEchoHeader);
        write_tensor_rows(TENS);
        step = QuantityStep::StrainConfirm;
        break;
      case QuantityStep::StrainConfirm:
        step = ask(kConfirmation, /*yes=*/QuantityStep::Finish, /*no=*/QuantityStep::Menu,
                   /*wrong=*/QuantityStep::StrainEcho);
        break;

      case QuantityStep::Finish:
        runtime::write_edited(kConsole, kFinish);
        save_quantity(ITYPE, FVEC, TENS);
        step = QuantityStep::Done;
        break;
      case QuantityStep::Done:
        break;
    }
  }
}

}  // namespace

void INPUT(float& TETA, float& BETA, float& PSI, float& TETAR, float& BETAR, float& PSIR,
           rotation::Vec3& FVEC, rotation::Mat3& TENS, std::int32_t& ITYPE) {
  runtime::RoutineScope scope("INPUT", "input.cpp");
  angle_section(TETA, BETA, PSI, TETAR, BETAR, PSIR);
  quantity_section(FVEC, TENS, ITYPE);
}

}  // namespace dialogue
