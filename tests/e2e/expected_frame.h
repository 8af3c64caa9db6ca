// Expected texts of the program's frame, typed by hand from the driver's line
// tables: the banner, the instructions, the closing lines and the pause prompt.
#pragma once

#include <string>

#include "e2e/expected_report.h"
#include "e2e/harness.h"

namespace expected_frame {

using e2e::lines;

// Banner: 8 records.
inline std::string banner() {
  return lines({
      std::string(18, ' ') + "***PROGRAMA VIRAXIAL***",
      std::string(14, ' ') + std::string(expected::kCredit1),
      std::string(13, ' ') + std::string(expected::kCredit2),
      std::string(17, ' ') + std::string(expected::kCredit3),
      "",
      " ESTE PROGRAMA TRANSFORMA UN TENSOR, EXPRESADO EN EL SISTEMA COORDENADO x-y-z,",
      " A OTRO SISTEMA CARTESIANO: x'''-y'''-z''' DEFINIDO POR TRES GIROS CONSECUTIVOS (VER "
      "PROBLEMA 2 PARA CASA EN EL CAPITULO 2)",
      "",
  });
}

// Instructions: 11 records.
inline std::string instructions() {
  return lines({
      " EL USUARIO DEBE:",
      "",
      "(a) INTRODUCIR LOS TRES ANGULOS DE GIRO: TETA, BETA Y PSI",
      "(b) INDICAR SI SE DESEA TRANSFORMAR UN TENSOR DE FUERZA, DE TENSIONES O DE DEFORMACIONES",
      "    Y",
      "(c) INTRODUCIR LAS COMPONENTES DEL VECTOR FUERZA, DEL TENSOR DE TENSIONES O DE "
      "DEFORMACIONES",
      "    APROPIADAMENTE.",
      "",
      "ESTA INFORMACION PUEDE SER PROPORCIONADA A TRAVES DEL TECLADO",
      "O LEIDA DESDE UN ARCHIVO",
      "",
  });
}

// The closing lines: free-form texts, one blank in front of each.
inline std::string closing_lines() {
  return lines({
      "   TRABAJO TERMINADO CON NORMALIDAD",
      "   LOS RESULTADOS SE SALVARON EN EL ARCHIVO \"answer.txt\"",
      "   PRESIONE CUALQUIER TECLA PARA TERMINAR EL PROGRAMA",
  });
}

// The pause prompt ends with a line feed alone.
inline const std::string kPausePrompt = "viraxial Pause - Enter command<CR> or <CR> to continue.\n";

}  // namespace expected_frame
