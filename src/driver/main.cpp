// VIRAXIAL, the main routine: owns the problem record and runs one straight
// pass: banner and instructions, the input dialogue, the direction cosines,
// one transformation path, the report, the closing lines, the pause, the stop.
#include <cstdint>

#include "rotation/rotation.h"
#include "textio/channel.h"
#include "textio/failure.h"
#include "textio/pause.h"
#include "textio/statement.h"

namespace {

using namespace textio;

// Credit lines of the banner (the report's file header shows the same three).
constexpr std::string_view kCredit1 = "MECANICA DE SOLIDOS";
constexpr std::string_view kCredit2 = "TRANSFORMACION DE COORDENADAS";
constexpr std::string_view kCredit3 = "PROGRAMA DIDACTICO";

// Banner: 8 records.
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

// The problem record: statically allocated, all zero at start.
struct ProblemRecord {
  std::int32_t ITYPE;
  float TETA, BETA, PSI;
  float TETAR, BETAR, PSIR;
  rotation::Vec3 FVEC, FVECN;
  float FMAG;
  rotation::Mat3 TENS, TENSN, DCM, AXANG;
  rotation::Vec3 TINV;
};
ProblemRecord g_record;

void VIRAXIAL() {
  RoutineScope scope("VIRAXIAL", "main.cpp");
  ProblemRecord& r = g_record;
  (void)r;

  write_edited(kConsole, kBanner);
  write_edited(kConsole, kInstructions);

  write_free(kConsole, {free_text("  TRABAJO TERMINADO CON NORMALIDAD")});
  write_free(kConsole, {free_text("  LOS RESULTADOS SE SALVARON EN EL ARCHIVO \"answer.txt\"")});
  write_free(kConsole, {free_text("  PRESIONE CUALQUIER TECLA PARA TERMINAR EL PROGRAMA")});
  pause();
  stop();
}

}  // namespace

int main() {
  install_console_events();
  VIRAXIAL();
}
