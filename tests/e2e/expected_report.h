// Expected report lines, assembled by hand from the report's line tables.
//
// Every builder takes the field texts as they must appear (12 characters for
// an exponent 12.6 field, 5 for a fixed 5.1 field) and returns its records,
// each followed by carriage return and line feed. report_body() is what the
// console receives; answer_text() is answer.txt (the file header first).
//
// The complete answer.txt texts at the end are for TETA = 30, BETA = 0, PSI = 0:
//   force (10, 0, 0)                     66 lines
//   stress sigma_x = 100, all others 0   70 lines
//   strain eps_x = 100, all others 0     87 lines
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace expected {

using Row = std::array<std::string_view, 3>;
using Rows = std::array<Row, 3>;

inline std::string rec(std::string_view s) {
  std::string r(s);
  r.append("\r\n");
  return r;
}

inline std::string empties(int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r.append("\r\n");
  return r;
}

// The credit lines the program uses (its own choice of text).
inline constexpr std::string_view kCredit1 = "MECANICA DE SOLIDOS";
inline constexpr std::string_view kCredit2 = "TRANSFORMACION DE COORDENADAS";
inline constexpr std::string_view kCredit3 = "PROGRAMA DIDACTICO";

// File header (answer.txt only), 11 lines.
inline std::string file_header() {
  return rec(std::string(14, ' ') + "***PROGRAMA VIRAXIAL***") + empties(1) +
         rec(std::string(10, ' ') + std::string(kCredit1)) +
         rec(std::string(9, ' ') + std::string(kCredit2)) +
         rec(std::string(13, ' ') + std::string(kCredit3)) + empties(1) +
         rec(" ESTE PROGRAMA TRANSFORMA UNA FUERZA, UN TENSOR DE TENSIONES") +
         rec(" O UNO DE DEFORMACIONES DESDE EL SISTEMA DE COORDENADAS x-y-z") +
         rec(" AL SISTEMA x'''-y'''-z'''") + empties(2);
}

// Matrix row line: 4 blanks, then the three fields 2 blanks apart (44 characters).
inline std::string matrix_row(const Row& r) {
  return rec("    " + std::string(r[0]) + "  " + std::string(r[1]) + "  " + std::string(r[2]));
}

inline std::string matrix(const Rows& m) {
  return matrix_row(m[0]) + matrix_row(m[1]) + matrix_row(m[2]);
}

// Rotation description, 16 lines; the angles as fixed 5.1 texts.
inline std::string rotation(std::string_view teta, std::string_view beta, std::string_view psi) {
  return empties(2) + rec("* EL NUEVO SISTEMA DE COORDENADAS x'''-y''''-z''' ES GENERADO") +
         rec("  A PARTIR DEL SISTEMA DE COORDENADAS ORIGINAL x-y-z :") + empties(1) +
         rec("     (a) GIRANDO " + std::string(teta) + " GRADOS ALREDEDOR DEL EJE z") +
         rec("         (LO CUAL DEFINE UN SISTEMA DE COORDENADAS INTERMEDIO x'-y'-z' ") +
         rec("         SEGUIDO POR") + empties(1) +
         rec("     (b) UN GIRO DE " + std::string(beta) + " GRADOS ALREDEDOR DEL EJE x' ") +
         rec("         (LO CUAL DEFINE UN SISTEMA DE COORDENADAS x''-y''-z'')") +
         rec("         SEGUIDO POR") + empties(1) +
         rec("     (c) UN GIRO DE " + std::string(psi) + " GRADOS ALREDEDOR DEL EJE y''") +
         empties(2);
}

// Direction cosines, 5 lines.
inline std::string cosines(const Rows& dcm) {
  return rec("* LOS COSENOS DIRECTORES SON:") + empties(1) + matrix(dcm);
}

// Axis angles, 17 lines; the angles as fixed 5.1 texts, row by row.
inline std::string axis_angles(const Rows& a) {
  static constexpr std::string_view kNew[] = {"x'''", "y'''", "z'''"};
  static constexpr std::string_view kOld[] = {"x", "y", "z"};
  std::string s = empties(2) + rec("* LOS ANGULOS ENTRE LOS EJES COORDENADOS SON:") + empties(1);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      std::string_view unit = (i == 1 && j == 0) ? " GARDOS" : " GRADOS";
      s += rec("  ANGULO ENTRE " + std::string(kNew[i]) + "- Y LOS EJES " + std::string(kOld[j]) +
               " : " + std::string(a[i][j]) + std::string(unit));
    }
    s += empties(1);
  }
  return s + empties(1);
}

// Force echo, 8 lines.
inline std::string force_echo(const Row& f) {
  return empties(1) + rec(" * EL SIGUIENTE VECTOR FUERZA PASA DE REFERIRSE RESPECTO") +
         rec("  DEL SISTEMA DE COORDENADAS x-y-z AL NUEVO SISTEMA COORDENADO:") +
         rec("    Fx = " + std::string(f[0])) + rec("    Fy = " + std::string(f[1])) +
         rec("    Fz = " + std::string(f[2])) + empties(2);
}

// Transformed force (6 lines) and magnitude (3 lines).
inline std::string force_result(const Row& f, std::string_view magnitude) {
  return rec("* EL VECTOR FUERZA TRANSFORMADO RESULTA SER:") +
         rec("    Fx\" = " + std::string(f[0])) + rec("    Fy\" = " + std::string(f[1])) +
         rec("    Fz\" = " + std::string(f[2])) + empties(2) +
         rec("* MODULO DE ESTE VECTOR FUERZA = " + std::string(magnitude)) + empties(2);
}

// Invariant statement, 8 lines.
inline std::string invariants(std::string_view title, const Row& inv) {
  return empties(1) + rec(title) + empties(1) +
         rec("     PRIMER INVARIANTE = " + std::string(inv[0])) +
         rec("     SEGUNDO INVARIANTE = " + std::string(inv[1])) +
         rec("     TERCER INVARIANTE = " + std::string(inv[2])) + empties(2);
}

// Stress echo, 5 + 3 lines.
inline std::string stress_echo(const Rows& tens) {
  return empties(1) + rec("* EL SIGUIENTE TENSOR DE TENSIONES PASA DE REFERIRSE RESPECTO") +
         rec("  DEL SISTEMA DE COORDENADAS x-y-z AL NUEVO SISTEMA COORDENADO:") + empties(2) +
         matrix(tens);
}

// Stress result, 2 + 3 + 8 lines.
inline std::string stress_result(const Rows& tensn, const Row& inv) {
  return rec("* EL TENSOR DE TENSIONES TRANSFORMADO ES:") + empties(1) + matrix(tensn) +
         invariants("* SUS INVARIANTES SON:", inv);
}

// Strain echo, 5 + 3 + 5 + 3 lines: tensorial rows, then engineering rows.
inline std::string strain_echo(const Rows& tensorial, const Rows& engineering) {
  return empties(1) + rec("* EL SIGUIENTE TENSOR DE DEFORMACIONES PASA DE REFERIRSERESPECTO") +
         rec("  DEL SISTEMA DE COORDENADAS x-y-z AL NUEVO SISTEMA COORDENADO:"
             "  (COMPONENTES TENSORIALES DE LA DEFORMACION ANGULAR):") +
         empties(2) + matrix(tensorial) + empties(1) +
         rec("* POR LO QUE LAS NUEVAS COMPONENTES DE LA DEFORMACION QUE RESULTAN SON") +
         rec("  (SE MUESTRAN LAS DEFORMACIONES ENGULARES INGENIERILES):") + empties(2) +
         matrix(engineering);
}

// Strain result, 3 + 3 + 5 + 3 + 8 lines.
inline std::string strain_result(const Rows& tensorial, const Rows& engineering, const Row& inv) {
  return rec("* EL TENSOR DE DEFORMACIONES TRANSFORMADO ES:") +
         rec("  (SE MUESTRAN LAS DEFORMACIONES ANGULARES TENSORIALES):") + empties(1) +
         matrix(tensorial) + empties(2) + rec("* POR LO QUE LAS DEFORMACIONES TRANSFORMADAS SON") +
         rec("  (SE MUESTRAN LAS DEFORMACIONES ANGULARES INGENIERILES):") + empties(1) +
         matrix(engineering) +
         invariants("* LOS INVARIANTES DEL TENSOR DE DEFORMACIONES SON:", inv);
}

// The frame around a quantity's blocks: what the console receives.
struct Frame {
  std::string_view teta, beta, psi;  // fixed 5.1
  Rows dcm;                          // exponent 12.6
  Rows axang;                        // fixed 5.1
};

inline std::string report_body(const Frame& f, const std::string& echo, const std::string& result) {
  return echo + rotation(f.teta, f.beta, f.psi) + cosines(f.dcm) + axis_angles(f.axang) + result;
}

inline std::string answer_text(const Frame& f, const std::string& echo, const std::string& result) {
  return file_header() + report_body(f, echo, result);
}

// ---------------------------------------------------------------- fixed cases

inline constexpr std::string_view kZero = "0.000000E+00";
inline constexpr Row kZeroRow = {kZero, kZero, kZero};

// TETA = 30, BETA = 0, PSI = 0.
inline Frame teta30() {
  return {
      " 30.0",
      "  0.0",
      "  0.0",
      {{{"0.866025E+00", "0.500000E+00", kZero},
        {"-.500000E+00", "0.866025E+00", kZero},
        {kZero, kZero, "0.100000E+01"}}},
      {{{" 30.0", " 60.0", " 90.0"}, {"120.0", " 30.0", " 90.0"}, {" 90.0", " 90.0", "  0.0"}}}};
}

// All three angles 0: the identity, 0 and 90 degrees.
inline Frame no_rotation() {
  return {
      "  0.0",
      "  0.0",
      "  0.0",
      {{{"0.100000E+01", kZero, kZero},
        {kZero, "0.100000E+01", kZero},
        {kZero, kZero, "0.100000E+01"}}},
      {{{"  0.0", " 90.0", " 90.0"}, {" 90.0", "  0.0", " 90.0"}, {" 90.0", " 90.0", "  0.0"}}}};
}

// The tensor with only its (1,1) member 100, before and after a turn of 30
// degrees about z: rows (75, -43.30127, 0), (-43.30127, 25, 0), (0, 0, 0),
// invariants (100, 5.698204e-5, 0).
inline constexpr Rows kSigmaX100 = {{{"0.100000E+03", kZero, kZero}, kZeroRow, kZeroRow}};
inline constexpr Rows kSigmaX100Turned = {
    {{"0.750000E+02", "-.433013E+02", kZero}, {"-.433013E+02", "0.250000E+02", kZero}, kZeroRow}};
// The same with the shear members doubled: -86.60254.
inline constexpr Rows kSigmaX100TurnedEngineering = {
    {{"0.750000E+02", "-.866025E+02", kZero}, {"-.866025E+02", "0.250000E+02", kZero}, kZeroRow}};
inline constexpr Row kSigmaX100Invariants = {"0.100000E+03", "0.569820E-04", kZero};

inline std::string force_teta30_body() {
  return report_body(teta30(), force_echo({"0.100000E+02", kZero, kZero}),
                     force_result({"0.866025E+01", "-.500000E+01", kZero}, "0.100000E+02"));
}

inline std::string stress_teta30_body() {
  return report_body(teta30(), stress_echo(kSigmaX100),
                     stress_result(kSigmaX100Turned, kSigmaX100Invariants));
}

inline std::string strain_teta30_body() {
  return report_body(
      teta30(), strain_echo(kSigmaX100, kSigmaX100),
      strain_result(kSigmaX100Turned, kSigmaX100TurnedEngineering, kSigmaX100Invariants));
}

inline std::string force_teta30_answer() {
  return file_header() + force_teta30_body();
}
inline std::string stress_teta30_answer() {
  return file_header() + stress_teta30_body();
}
inline std::string strain_teta30_answer() {
  return file_header() + strain_teta30_body();
}

}  // namespace expected
