// VIRAXIAL, the main routine: owns the problem record and runs one straight
// pass: banner and instructions, the input dialogue, the direction cosines,
// one transformation path, the report, the closing lines, the pause, the stop.
#include "driver/viraxial.h"

#include <cstdint>

#include "dialogue/input.h"
#include "report/output.h"
#include "rotation/case.h"
#include "rotation/rotation.h"
#include "runtime/failure.h"
#include "runtime/pause.h"
#include "runtime/run.h"
#include "runtime/statements.h"
#include "runtime/units.h"
#include "text/statement.h"

namespace driver {

namespace {

using namespace runtime;
using text::end;
using text::free_text;
using text::Item;
using text::move;
using text::text;

using report::kCredit1;
using report::kCredit2;
using report::kCredit3;
using namespace rotation;

// Banner: 8 records.
// clang-format off
constexpr Item kBanner[] = {
    move(18), text("***PROGRAMA VIRAXIAL***"), end(),
    move(14), text(kCredit1), end(),
    move(13), text(kCredit2), end(),
    move(17), text(kCredit3), end(),
    end(),
    text(" ESTE PROGRAMA TRANSFORMA UN TENSOR, EXPRESADO EN EL SISTEMA COORDENADO x-y-z,"), end(),
    text(" A OTRO SISTEMA CARTESIANO: x'''-y'''-z''' DEFINIDO POR TRES GIROS CONSECUTIVOS "
         "(VER PROBLEMA 2 PARA CASA EN EL CAPITULO 2)"), end(),
};

// Instructions: 11 records.
constexpr Item kInstructions[] = {
    text(" EL USUARIO DEBE:"), end(),
    end(),
    text("(a) INTRODUCIR LOS TRES ANGULOS DE GIRO: TETA, BETA Y PSI"), end(),
    // Kept on purpose: "TENSOR DE FUERZA", though a force is a vector.
    text("(b) INDICAR SI SE DESEA TRANSFORMAR UN TENSOR DE FUERZA, DE TENSIONES O DE "
         "DEFORMACIONES"), end(),
    text("    Y"), end(),
    text("(c) INTRODUCIR LAS COMPONENTES DEL VECTOR FUERZA, DEL TENSOR DE TENSIONES O DE "
         "DEFORMACIONES"), end(),
    text("    APROPIADAMENTE."), end(),
    end(),
    text("ESTA INFORMACION PUEDE SER PROPORCIONADA A TRAVES DEL TECLADO"), end(),
    text("O LEIDA DESDE UN ARCHIVO"), end(),
};
// clang-format on

// The problem record: statically allocated, all zero at the start of a run.
struct ProblemRecord {
  std::int32_t ITYPE;
  float TETA, BETA, PSI;
  float TETAR, BETAR, PSIR;
  Vec3 FVEC, FVECN;
  float FMAG;
  Mat3 TENS, TENSN, DCM, AXANG;
  Vec3 TINV;
};
ProblemRecord g_record;
LastRun g_last;
void (*g_report_complete)() = nullptr;

void VIRAXIAL() {
  RoutineScope scope("VIRAXIAL", "viraxial.cpp");
  ProblemRecord& r = g_record;

  write_edited(kConsole, kBanner);
  write_edited(kConsole, kInstructions);

  dialogue::INPUT(r.TETA, r.BETA, r.PSI, r.TETAR, r.BETAR, r.PSIR, r.FVEC, r.TENS, r.ITYPE);
  g_last = {true, false, r.ITYPE, r.TETA, r.BETA, r.PSI, r.FVEC, r.TENS};
  transform_case(r.ITYPE, r.TETAR, r.BETAR, r.PSIR, r.FVEC, r.FVECN, r.FMAG, r.TENS, r.TENSN, r.DCM,
                 r.AXANG, r.TINV);
  report::OUTPUT(r.ITYPE, r.TETA, r.BETA, r.PSI, r.FMAG, r.FVEC, r.FVECN, r.TINV, r.TENS, r.TENSN,
                 r.DCM, r.AXANG);
  g_last.reported = true;
  if (g_report_complete != nullptr) g_report_complete();

  write_free(kConsole, {free_text("  TRABAJO TERMINADO CON NORMALIDAD")});
  write_free(kConsole, {free_text("  LOS RESULTADOS SE SALVARON EN EL ARCHIVO \"answer.txt\"")});
  write_free(kConsole, {free_text("  PRESIONE CUALQUIER TECLA PARA TERMINAR EL PROGRAMA")});
  pause();
  stop();
}

}  // namespace

int run(platform::Platform& host, void (*report_complete)()) {
  g_report_complete = report_complete;
  try {
    runtime::start(host);
    g_record = ProblemRecord{};
    g_last = LastRun{};
    install_console_events();
    VIRAXIAL();
  } catch (const platform::RunEnd& end) {
    return static_cast<int>(end.status);
  }
  return 0;
}

const LastRun& last_run() {
  return g_last;
}

}  // namespace driver
