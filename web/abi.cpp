// The page's entry points (abi.h): one run on the browser's host, what it
// confirmed, and the program's own conversion of the angles, DCOSINE, FORCE and
// MAG and the exponent form, with the principal library, behind flat arrays.
#include "abi.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string_view>

#include "case_files/case_files.h"
#include "driver/viraxial.h"
#include "layout_json.h"
#include "platform/system.h"
#include "principal/principal.h"
#include "rotation/model.h"
#include "rotation/rotation.h"
#include "text/format.h"
#include "text/freeform.h"
#include "text/linesource.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
// C linkage keeps each entry point's name unmangled, so the page can find it by name, and the
// keepalive attribute stops the linker from dropping functions that no C++ code calls.
#define VIRAXIAL_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
// clang-format off
EM_JS(void, viraxial_report_complete, (), {
  if (Module.host.reportComplete) Module.host.reportComplete();
});
// clang-format on
#else
#define VIRAXIAL_EXPORT extern "C"
// Natively (the tests) there is no page to tell.
static void viraxial_report_complete() {}
#endif

namespace {

// Stops at the first NaN or infinity. The entry points use it only to choose between returning 0
// and 1, after their output has been written.
bool all_finite(const float* x, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(static_cast<double>(x[i]))) return false;
  }
  return true;
}

// The run's radian angles and direction cosines from the angles in degrees.
rotation::Mat3 direction_cosines(const float* angles) {
  // The three angles are taken in the fixed order teta, beta, psi. DCOSINE also fills axang, which
  // is dropped here because the callers need only the cosines.
  const float tetar = rotation::to_radians(angles[0]);
  const float betar = rotation::to_radians(angles[1]);
  const float psir = rotation::to_radians(angles[2]);
  rotation::Mat3 dcm;
  rotation::Mat3 axang;
  rotation::DCOSINE(tetar, betar, psir, dcm, axang);
  return dcm;
}

// Handed to driver::run as its callback, so the run need not know whether the JavaScript hook or
// the empty native function stands behind it.
void report_complete() {
  viraxial_report_complete();
}

}  // namespace

VIRAXIAL_EXPORT int viraxial_run() {
  return driver::run(platform::system(), report_complete);
}

// Returns 1 when the values were copied, 0 when no run has been reported yet, and -1 for a null
// pointer. With 0 or -1 nothing is written, so the caller's arrays keep their old contents.
VIRAXIAL_EXPORT int viraxial_last_run(int* itype, float* values) {
  if (itype == nullptr || values == nullptr) return -1;
  const driver::LastRun& last = driver::last_run();
  if (!last.reported) return 0;
  *itype = last.ITYPE;
  values[VIRAXIAL_LAST_RUN_ANGLES] = last.TETA;
  values[VIRAXIAL_LAST_RUN_ANGLES + 1] = last.BETA;
  values[VIRAXIAL_LAST_RUN_ANGLES + 2] = last.PSI;
  for (int i = 0; i < 3; ++i) values[VIRAXIAL_LAST_RUN_FORCE + i] = last.FVEC.v[i];
  // Copied in the storage order of m, the same order in which viraxial_principal takes its tensor,
  // so these nine values can be passed on to it unchanged.
  for (int k = 0; k < 9; ++k) values[VIRAXIAL_LAST_RUN_TENSOR + k] = last.TENS.m[k];
  return 1;
}

// Returns -1 for a null pointer, before anything is written. Otherwise out is filled in every
// case, and the result 0 or 1 tells whether all the input was finite.
VIRAXIAL_EXPORT int viraxial_principal(const float* tensor, const float* angles, double* out) {
  if (tensor == nullptr || angles == nullptr || out == nullptr) return -1;
  rotation::Mat3 tens;
  for (int k = 0; k < 9; ++k) tens.m[k] = tensor[k];
  // The angles matter only to the new-axis points further down; the principal values, directions,
  // shears and circles come from the tensor alone.
  const rotation::Mat3 dcm = direction_cosines(angles);

  principal::Principal p;
  // The result is kept for the return value and not acted on here, so the remaining slots are
  // still written when it is false.
  const bool tensor_finite = principal::principal_values_and_directions(tens, p);
  for (int k = 0; k < 3; ++k) {
    out[VIRAXIAL_PRINCIPAL_VALUES + k] = p.value[k];
    // Each direction takes three neighbouring slots: component i = 1 of direction k = 2 lands at
    // offset 3 * 2 + 1 = 7.
    for (int i = 0; i < 3; ++i) out[VIRAXIAL_PRINCIPAL_AXES + 3 * k + i] = p.axis[k][i];
  }
  out[VIRAXIAL_PRINCIPAL_MAX_SHEAR] = principal::max_shear(p);
  out[VIRAXIAL_PRINCIPAL_GAMMA_MAX] = principal::max_engineering_shear_strain(p);
  out[VIRAXIAL_PRINCIPAL_VON_MISES] = principal::von_mises(p);
  out[VIRAXIAL_PRINCIPAL_OCTAHEDRAL_NORMAL] = principal::octahedral_normal(p);
  out[VIRAXIAL_PRINCIPAL_OCTAHEDRAL_SHEAR] = principal::octahedral_shear(p);

  const principal::MohrCircles circles = principal::mohr_circles(p);
  // This order fixes what the page reads: 1-2, then 2-3, then 1-3. The radius of the 1-3 circle is
  // therefore at offset 2 * 2 + 1 = 5.
  const principal::Circle c[3] = {circles.c12, circles.c23, circles.c13};
  for (int k = 0; k < 3; ++k) {
    out[VIRAXIAL_PRINCIPAL_CIRCLES + 2 * k] = c[k].centre;
    out[VIRAXIAL_PRINCIPAL_CIRCLES + 2 * k + 1] = c[k].radius;
  }
  // Needs the tensor as given and the cosines, not the principal values. Both sets are stored as
  // normal and shear pairs, in axis order.
  const principal::AxisPoints points = principal::axis_points(tens, dcm);
  for (int k = 0; k < 3; ++k) {
    out[VIRAXIAL_PRINCIPAL_POINTS + 2 * k] = points.old_axis[k].normal;
    out[VIRAXIAL_PRINCIPAL_POINTS + 2 * k + 1] = points.old_axis[k].shear;
    out[VIRAXIAL_PRINCIPAL_NEW_POINTS + 2 * k] = points.new_axis[k].normal;
    out[VIRAXIAL_PRINCIPAL_NEW_POINTS + 2 * k + 1] = points.new_axis[k].shear;
  }
  const principal::EulerAngles e = principal::angles_to_principal(p);
  out[VIRAXIAL_PRINCIPAL_ANGLES] = e.teta;
  out[VIRAXIAL_PRINCIPAL_ANGLES + 1] = e.beta;
  out[VIRAXIAL_PRINCIPAL_ANGLES + 2] = e.psi;
  // The array holds doubles throughout, so the flag travels as 1 or 0.
  out[VIRAXIAL_PRINCIPAL_QUARTER_TURN] = e.quarter_turn ? 1.0 : 0.0;
  return tensor_finite && all_finite(angles, 3) ? 0 : 1;
}

VIRAXIAL_EXPORT int viraxial_frames(const float* angles, double* out) {
  if (angles == nullptr || out == nullptr) return -1;
  const principal::Frames f =
      principal::rotation_frames(rotation::to_radians(angles[0]), rotation::to_radians(angles[1]),
                                 rotation::to_radians(angles[2]));
  for (int s = 0; s < 4; ++s) {
    for (int a = 0; a < 3; ++a) {
      // Frames are VIRAXIAL_FRAMES_FRAME apart, with three components per axis inside each: frame
      // 2, axis 1, component 2 is at 2 * VIRAXIAL_FRAMES_FRAME + 5.
      for (int i = 0; i < 3; ++i) out[VIRAXIAL_FRAMES_FRAME * s + 3 * a + i] = f.axes[s][a][i];
    }
  }
  const rotation::Mat3 dcm = direction_cosines(angles);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      // The matrix accessor counts from one and the output from zero, row by row: dcm(2, 3) goes
      // to offset 3 * 1 + 2 = 5.
      out[VIRAXIAL_FRAMES_DCM + 3 * (i - 1) + (j - 1)] = static_cast<double>(dcm(i, j));
    }
  }
  return all_finite(angles, 3) ? 0 : 1;
}

VIRAXIAL_EXPORT int viraxial_force(const float* force, const float* angles, double* out) {
  if (force == nullptr || angles == nullptr || out == nullptr) return -1;
  rotation::Vec3 fvec;
  for (int i = 0; i < 3; ++i) fvec.v[i] = force[i];
  const rotation::Mat3 dcm = direction_cosines(angles);
  rotation::Vec3 fvecn;
  // FORCE must come before MAG, since the magnitude is taken of the rotated vector fvecn. Both
  // work in single precision, and widening their results to double changes no value.
  rotation::FORCE(fvec, fvecn, dcm);
  float fmag = 0.0f;
  rotation::MAG(fmag, fvecn);
  for (int i = 0; i < 3; ++i) {
    out[VIRAXIAL_FORCE_OLD + i] = static_cast<double>(fvec.v[i]);
    out[VIRAXIAL_FORCE_NEW + i] = static_cast<double>(fvecn.v[i]);
  }
  out[VIRAXIAL_FORCE_MAGNITUDE] = static_cast<double>(fmag);
  return all_finite(force, 3) && all_finite(angles, 3) ? 0 : 1;
}

// The argument is a double, which is rounded to single precision first, so the text is that of the
// float. The caller's buffer needs one char more than the width, for the terminator.
VIRAXIAL_EXPORT int viraxial_format_e12_6(double x, char* out) {
  if (out == nullptr) return -1;
  text::format_e12_6(rotation::round_to_single(x), out);
  out[VIRAXIAL_E12_6_WIDTH] = '\0';
  return 0;
}

namespace {

// The reader of viraxial_check_file; its buffer is large, so it is not on the stack.
text::LineSource g_check_source;

// There is no default label, so a compiler can warn when a new status lacks a case. ReadError, and
// any value outside the enumeration, ends at the final return.
int why_of(text::ReadStatus status) {
  switch (status) {
    case text::ReadStatus::Ok:
      return VIRAXIAL_WHY_NONE;
    case text::ReadStatus::End:
      return VIRAXIAL_WHY_END;
    case text::ReadStatus::SyntaxError:
      return VIRAXIAL_WHY_SYNTAX;
    case text::ReadStatus::ConversionError:
      return VIRAXIAL_WHY_CONVERSION;
    case text::ReadStatus::ReadError:
      break;
  }
  return VIRAXIAL_WHY_READ;
}

}  // namespace

// Returns -1 for bad arguments, before any output is touched. A null bytes is accepted when size
// is 0 and stands for an empty file.
VIRAXIAL_EXPORT int viraxial_check_file(int file, const char* bytes, int size, int* itype,
                                        float* values, int* why) {
  if ((file != VIRAXIAL_FILE_ANGLES && file != VIRAXIAL_FILE_TENSOR) || size < 0 ||
      (bytes == nullptr && size > 0) || itype == nullptr || values == nullptr || why == nullptr) {
    return -1;
  }
  text::MemoryStream stream(
      std::string_view(bytes == nullptr ? "" : bytes, static_cast<std::size_t>(size)));
  // The reader is shared by all calls and outlives this call's stream, so it must be reset before
  // the first read, and two calls must not overlap.
  g_check_source.reset(&stream);
  // The run's members are zero until a read assigns them.
  for (int k = 0; k < VIRAXIAL_CHECK_SIZE; ++k) values[k] = 0.0f;
  *itype = 0;
  *why = VIRAXIAL_WHY_NONE;
  // The program's statements for the file (case_files.h), each read from the bytes.
  text::ReadStatus status = text::ReadStatus::Ok;
  // Captures status by reference, so the outcome of the latest statement is still there for why_of
  // once the case_files function has returned only true or false.
  auto statement = [&](std::initializer_list<text::Target> targets, case_files::Statement) {
    status = text::read_values(g_check_source,
                               std::span<const text::Target>(targets.begin(), targets.size()));
    return status == text::ReadStatus::Ok;
  };
  if (file == VIRAXIAL_FILE_ANGLES) {
    // The reader assigns straight into the caller's array, so no copy is needed afterwards.
    const bool read = case_files::read_angles(values[0], values[1], values[2], statement);
    *why = why_of(status);
    return read ? VIRAXIAL_CHECK_READ : VIRAXIAL_CHECK_APOLOGY;
  }
  std::int32_t code = 0;
  rotation::Vec3 FVEC;
  rotation::Mat3 TENS;
  bool code_read = false;
  // The wrapper notes whether the type code itself was read, because the overall result alone
  // cannot tell a bad code from bad components.
  const bool read = case_files::read_quantity(
      code, FVEC, TENS, [&](std::initializer_list<text::Target> targets, case_files::Statement s) {
        const bool ok = statement(targets, s);
        if (s == case_files::Statement::TypeCode) code_read = ok;
        return ok;
      });
  *why = why_of(status);
  // Leaves *itype and the values at the zeros set above; only *why says more.
  if (!code_read) return VIRAXIAL_CHECK_APOLOGY;
  *itype = code;
  // Every code but 1 is read as a tensor; the components have no branch.
  if (code == 1) {
    // Only the first three slots are used for a force; the others stay zero.
    for (int i = 0; i < 3; ++i) values[i] = FVEC.v[i];
  } else {
    // Turns the flat index into one-based row and column: k = 5 gives TENS(2, 3).
    for (int k = 0; k < 9; ++k) values[k] = TENS(k / 3 + 1, k % 3 + 1);
  }
  // The type code and components have been copied out by now on failure as well as on success.
  return read ? VIRAXIAL_CHECK_READ : VIRAXIAL_CHECK_FAILURE;
}

namespace {

// The layouts of abi.h by name, for viraxial_layout. A group of entry points
// of another source file adds its line to kLayouts.
using Field = viraxial_page::LayoutField;

constexpr Field kLastRun[] = {{"angles", VIRAXIAL_LAST_RUN_ANGLES},
                              {"force", VIRAXIAL_LAST_RUN_FORCE},
                              {"tensor", VIRAXIAL_LAST_RUN_TENSOR},
                              {"size", VIRAXIAL_LAST_RUN_SIZE}};
constexpr Field kPrincipal[] = {{"values", VIRAXIAL_PRINCIPAL_VALUES},
                                {"axes", VIRAXIAL_PRINCIPAL_AXES},
                                {"maxShear", VIRAXIAL_PRINCIPAL_MAX_SHEAR},
                                {"gammaMax", VIRAXIAL_PRINCIPAL_GAMMA_MAX},
                                {"vonMises", VIRAXIAL_PRINCIPAL_VON_MISES},
                                {"octahedralNormal", VIRAXIAL_PRINCIPAL_OCTAHEDRAL_NORMAL},
                                {"octahedralShear", VIRAXIAL_PRINCIPAL_OCTAHEDRAL_SHEAR},
                                {"circles", VIRAXIAL_PRINCIPAL_CIRCLES},
                                {"points", VIRAXIAL_PRINCIPAL_POINTS},
                                {"newPoints", VIRAXIAL_PRINCIPAL_NEW_POINTS},
                                {"angles", VIRAXIAL_PRINCIPAL_ANGLES},
                                {"quarterTurn", VIRAXIAL_PRINCIPAL_QUARTER_TURN},
                                {"size", VIRAXIAL_PRINCIPAL_SIZE}};
// Here "frame" is the distance between two frames, not an offset.
constexpr Field kFrames[] = {
    {"frame", VIRAXIAL_FRAMES_FRAME}, {"dcm", VIRAXIAL_FRAMES_DCM}, {"size", VIRAXIAL_FRAMES_SIZE}};
constexpr Field kForce[] = {{"old", VIRAXIAL_FORCE_OLD},
                            {"new", VIRAXIAL_FORCE_NEW},
                            {"magnitude", VIRAXIAL_FORCE_MAGNITUDE},
                            {"size", VIRAXIAL_FORCE_SIZE}};
constexpr Field kE12[] = {{"width", VIRAXIAL_E12_6_WIDTH}, {"size", VIRAXIAL_E12_6_SIZE}};
// These are values for the file argument of viraxial_check_file, not array offsets.
constexpr Field kFile[] = {{"angles", VIRAXIAL_FILE_ANGLES}, {"tensor", VIRAXIAL_FILE_TENSOR}};
// The first three are return values of viraxial_check_file; "size" is the number of floats it
// clears in values.
constexpr Field kCheck[] = {{"read", VIRAXIAL_CHECK_READ},
                            {"apology", VIRAXIAL_CHECK_APOLOGY},
                            {"failure", VIRAXIAL_CHECK_FAILURE},
                            {"size", VIRAXIAL_CHECK_SIZE}};
constexpr Field kWhy[] = {{"none", VIRAXIAL_WHY_NONE},
                          {"end", VIRAXIAL_WHY_END},
                          {"syntax", VIRAXIAL_WHY_SYNTAX},
                          {"conversion", VIRAXIAL_WHY_CONVERSION},
                          {"read", VIRAXIAL_WHY_READ}};

using viraxial_page::layout_group;

// One group a line.
// clang-format off
constexpr viraxial_page::LayoutGroup kLayouts[] = {
    layout_group("lastRun", kLastRun),
    layout_group("principal", kPrincipal),
    layout_group("frames", kFrames),
    layout_group("force", kForce),
    layout_group("e12", kE12),
    layout_group("file", kFile),
    layout_group("check", kCheck),
    layout_group("why", kWhy),
};
// clang-format on

char g_layout[2048];

}  // namespace

VIRAXIAL_EXPORT const char* viraxial_layout() {
  // Static storage starts as zeros, so a first char other than NUL means the text was built by an
  // earlier call. The caller must not free the result.
  if (g_layout[0] != '\0') return g_layout;
  // The writer is given the buffer's size, so a longer kLayouts may call for a larger g_layout.
  return viraxial_page::write_layout_json(kLayouts, static_cast<int>(std::size(kLayouts)), g_layout,
                                          static_cast<int>(sizeof g_layout));
}
