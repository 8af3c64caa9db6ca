// Expected dialogue texts, typed by hand from the dialogue's line tables.
//
// Every builder returns its records, each followed by carriage return and line
// feed; builders of echoes take the field texts as they must appear (6
// characters for a fixed 6.1 field, 12 for an exponent 12.6 or 12.5 field).
// The file lines are the free-form lines of Angles.txt and Tensor.txt.
//
//   angle_echo("  30.0", "  45.0", "  60.0") has the record "     TETA =   30.0 GRADOS"
//   tensor_row(" 0.10000E+03", " 0.10000E+02", " 0.20000E+02")
//       is "     0.10000E+03   0.10000E+02   0.20000E+02" (44 characters)
#pragma once

#include <string>
#include <string_view>

#include "e2e/harness.h"

namespace expected_dialogue {

using e2e::empty_lines;
using e2e::lines;

// The last two records of the instructions: the dialogue follows them.
inline std::string instructions_end() {
  return lines({"O LEIDA DESDE UN ARCHIVO", ""});
}

// ---------------------------------------------------------------------------
// Yes/no question.

inline std::string answer_error() {
  return lines({
      "",
      "",
      "    ***ERROR!***",
      "",
      "  POR FAVOR, INTRODUZCA UNA DE LAS DOS RESPUESTAS SIGUIENTES:",
      "     \"S\" O \"s\" (LO CUAL SIGNIFICA \"SI\"), O",
      "     \"N\" O \"n\" (LO CUAL SIGNIFICA \"NO\")",
      "",
  });
}

inline std::string confirmation() {
  return lines({"", "    SON CORRECTOS ESTOS DATOS? (S/N)", ""});
}

// ---------------------------------------------------------------------------
// Angles.

inline std::string angle_source() {
  return lines({"", " LOS ANGULOS DE GIROS SE LEERAN DESDE UN ARCHIVO? (S/N)", ""});
}

inline std::string teta_prompt() {
  return lines({"", "   INTRODUZCA EL ANGULO TETA (EN GRADOS)", ""});
}
inline std::string beta_prompt() {
  return lines({"", "   INTRODUZCA EL ANGULO BETA (EN GRADOS)", ""});
}
inline std::string psi_prompt() {
  return lines({"", "   INTRODUZCA EL ANGULO PSI (EN GRADOS)", ""});
}
inline std::string angle_prompts() {
  return teta_prompt() + beta_prompt() + psi_prompt();
}

// The fields are fixed 6.1 texts.
inline std::string angle_echo(std::string_view teta, std::string_view beta, std::string_view psi) {
  return lines({
      "",
      " LOS ANGULOS INTRODUCIDOS SON:",
      "",
      "     TETA = " + std::string(teta) + " GRADOS",
      "     BETA = " + std::string(beta) + " GRADOS",
      "      PSI = " + std::string(psi) + " GRADOS",
      "",
  });
}

inline std::string angles_apology() {
  return lines({
      "",
      "",
      "         ***LO SIENTO!!***",
      "",
      "  NO EXISTE UN ARCHIVO QUE CONTENGA LOS ANGULOS DE GIRO",
      "  DEBE INTRODUCIR LOS ANGULOS REQUERIDOS A TRAVES DEL TECLADO",
      "    (SE CREARA UN ARCHIVO PARA USO POSTERIOR)",
      "",
  });
}

// ---------------------------------------------------------------------------
// Quantity.

inline std::string quantity_source() {
  return lines({"", " SE DEFINIRA EL TENSOR DESDE UN ARCHIVO? (S/N)", ""});
}

inline std::string type_menu() {
  return lines({
      "",
      "   INDIQUE EL TIPO DE TENSOR QUE DESEA TRANSFORMAR:",
      "",
      "      1 = VECTOR DE FUERZAS",
      "      2 = TENSOR DE TENSIONES",
      "      3 = TENSOR DE DEFORMACIONES",
      "",
  });
}

inline std::string type_error() {
  return lines({
      "",
      "   ***ERROR***",
      "",
      "    DEBE INDICAR EL TIPO DE TENSOR QUE DESEA TRANSFORMAR",
      "    INTRODUCIENDO ALGUNO DE LOS NUMEROS 1, 2, 3",
      "",
  });
}

inline std::string force_prompt() {
  return lines({"", "   INTRODUZCA LAS COMPONENTES DEL VECTOR FUERZA Fx, Fy, Y Fz", ""});
}

// The fields are exponent 12.6 texts.
inline std::string force_echo(std::string_view fx, std::string_view fy, std::string_view fz) {
  return lines({
      "",
      " DESEA TRANSFORMAR EL VECTOR FUERZA",
      "   QUE POSEE LAS SIGUIENTES COMPONENTES?:",
      "",
      "    Fx = " + std::string(fx),
      "    Fy = " + std::string(fy),
      "    Fz = " + std::string(fz),
      "",
  });
}

inline std::string stress_prompts() {
  return lines({"", " INTRODUZCA LAS TRES TENSIONES NORMALES SIGMAxx, SIGMAyy, Y SIGMAzz", ""}) +
         lines({"", " INTRODUZCA LAS TRES TENSIONES CORTANTES TAUxy, TAUxz, Y TAUyz", ""});
}

inline std::string strain_prompts() {
  return lines({"", " INTRODUZCA LAS TRES DEFORMACIONES LONGITUDINALES EPSxx, EPSyy, EPSzz", ""}) +
         lines({"", " INTRODUZCA LAS TRES DEFORMACIONES ANGULARES INGENIERILES",
                "   GAMMAxy, GAMMAxz, GAMMAyz", ""});
}

// A tensor row line: the fields are exponent 12.5 texts.
struct Row {
  std::string_view a, b, c;
};
inline std::string tensor_row(const Row& r) {
  return lines({"    " + std::string(r.a) + "  " + std::string(r.b) + "  " + std::string(r.c)});
}

inline std::string stress_echo(const Row& r1, const Row& r2, const Row& r3) {
  return lines({
             "",
             " DESEA TRANSFORMAR UN TENSOR DE TENSIONES CON LAS SIGUIENTES COMPONENTES?:",
             "",
             "",
         }) +
         tensor_row(r1) + tensor_row(r2) + tensor_row(r3);
}

// The accented A of "MAS" is the single byte C1.
inline std::string strain_echo(const Row& r1, const Row& r2, const Row& r3) {
  return lines({
             "",
             " DESEA TRANSFORMAR UN TENSOR DE DEFORMACIONES DE LAS SIGUIENTES COMPONENTES?:",
             " (NOTA: LAS COMPONENTES TENSORIALES SE MUESTRAN M\xC1"
             "S ABAJO)",
             "",
             "",
         }) +
         tensor_row(r1) + tensor_row(r2) + tensor_row(r3);
}

inline std::string tensor_apology() {
  return lines({
      "",
      "",
      "                 ***LO SIENTO!!***",
      "",
      "    NO EXISTE UN ARCHIVO QUE CONTENGA LA DESCRIPCION DEL TENSOR",
      "    DEBE INTRODUCIR LAS COMPONENTES DEL TENSOR A TRAVES DEL TECLADO",
      "    (SE CREARA UN ARCHIVO PARA USO POSTERIOR)",
      "",
      "",
  });
}

// After every yes at a quantity confirmation.
inline std::string finish() {
  return empty_lines(5);
}

// ---------------------------------------------------------------------------
// File lines: a real takes 15 columns, an integer 12.

inline std::string file_line(std::string_view a, std::string_view b, std::string_view c) {
  return lines({std::string(a) + std::string(b) + std::string(c)});
}
inline std::string file_code(std::string_view code12) {
  return lines({code12});
}

}  // namespace expected_dialogue
