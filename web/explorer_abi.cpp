// The explorer's entry points (explorer_abi.h): the explorer library behind flat
// arrays, the program's number forms for every printed field.
#include "explorer_abi.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>

#include "explorer/explorer.h"
#include "explorer/slips.h"
#include "explorer/typed.h"
#include "layout_json.h"
#include "principal/principal.h"
#include "text/format.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
// Nothing in the C++ calls these functions, so EMSCRIPTEN_KEEPALIVE is what stops the linker from
// dropping them as dead code. C linkage keeps their names unmangled, so JavaScript can find them
// by name.
#define VIRAXIAL_EXPLORER_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define VIRAXIAL_EXPLORER_EXPORT extern "C"
#endif

namespace {

// Tells only which status viraxial_explore returns. It does not gate the computation, so one NaN
// or infinity among the inputs still lets the results be written.
bool all_finite(const float* x, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(static_cast<double>(x[i]))) return false;
  }
  return true;
}

// Turns the page's flat input into the Case that the explorer functions take. viraxial_explore and
// viraxial_explorer_check both go through here, so an answer is checked against the same case that
// was displayed.
explorer::Case case_of(int itype, const float* in) {
  explorer::Case c;
  c.ITYPE = itype;
  c.TETA = in[VIRAXIAL_EXPLORER_IN_ANGLES];
  c.BETA = in[VIRAXIAL_EXPLORER_IN_ANGLES + 1];
  c.PSI = in[VIRAXIAL_EXPLORER_IN_ANGLES + 2];
  for (int i = 0; i < 3; ++i) c.FVEC.v[i] = in[VIRAXIAL_EXPLORER_IN_FORCE + i];
  const float normal[3] = {in[VIRAXIAL_EXPLORER_IN_NORMAL], in[VIRAXIAL_EXPLORER_IN_NORMAL + 1],
                           in[VIRAXIAL_EXPLORER_IN_NORMAL + 2]};
  const float shear[3] = {in[VIRAXIAL_EXPLORER_IN_SHEAR], in[VIRAXIAL_EXPLORER_IN_SHEAR + 1],
                          in[VIRAXIAL_EXPLORER_IN_SHEAR + 2]};
  // The input holds normal and shear components as two groups of three. Everything later reads the
  // tensor make_tensor builds from them for this type code, not the raw six numbers.
  c.TENS = explorer::make_tensor(itype, normal, shear);
  return c;
}

// The texts lie in one flat array at a fixed stride, so text 3 starts at byte 3 *
// VIRAXIAL_EXPLORER_SLOT. The index is not checked against the end of the array.
char* slot(char* texts, int index) {
  return texts + VIRAXIAL_EXPLORER_SLOT * index;
}

// Fills one slot with the width 12, 6 digit form. The zero goes at index 12, right after the
// field, so a slot must have at least 13 characters.
void exponent(char* texts, int index, float x) {
  char* out = slot(texts, index);
  text::format_exponent(x, 12, 6, out);
  out[12] = '\0';
}

// The form for angles: width 5 with one decimal, ended at index 5.
void fixed(char* texts, int index, float x) {
  char* out = slot(texts, index);
  text::format_fixed(x, 5, 1, out);
  out[5] = '\0';
}

// Writes nine consecutive slots row by row. Mat3's call operator counts from 1, so k = 5 gives
// m(2, 3). Mat3's own array m runs column by column, so copying it straight through would
// transpose the matrix on the page.
void matrix_texts(char* texts, int at, const rotation::Mat3& m) {
  for (int k = 0; k < 9; ++k) exponent(texts, at + k, m(k / 3 + 1, k % 3 + 1));
}

void matrix_numbers(double* out, int at, const rotation::Mat3& m) {
  for (int k = 0; k < 9; ++k) out[at + k] = static_cast<double>(m(k / 3 + 1, k % 3 + 1));
}

// Same row order as the Mat3 overload, but explorer::Matrix is indexed from 0 as [row][column].
// Callers can therefore mix both kinds of matrix in the numbers array without the page having to
// tell them apart.
void matrix_numbers(double* out, int at, const explorer::Matrix& m) {
  for (int k = 0; k < 9; ++k) out[at + k] = m.m[k / 3][k % 3];
}

// Compares the bits, not the values, so a text passes only if the field reader returns exactly the
// same float, down to the sign of a zero.
bool reads_back(const char* text, float x) {
  float back = 0.0f;
  return explorer::read_field(text, back) == explorer::FieldStatus::Ok &&
         std::memcmp(&back, &x, sizeof x) == 0;
}

// x to `digits` significant digits by the report's own exponent form
// ("0.333333E+02", "-.25E-06"): the digits, without trailing zeros, and the power of
// ten of the first (33.3333 gives "333333" and 1). False when the form does not hold
// them.
bool significant(float x, int digits, char (&mantissa)[18], int& power) {
  // The width leaves seven characters beside the digits: sign, leading zero, point, E, exponent
  // sign and two exponent digits. With the 9 digits shortest goes up to, that is 16 characters,
  // well within form.
  char form[32];
  const int width = digits + 7;
  text::format_exponent(x, width, digits, form);
  int at = 0;
  while (at < width && form[at] == ' ') ++at;
  if (at < width && form[at] == '-') ++at;
  // The zero before the point is optional, as a narrow field may drop it: "-.25E-06" has none.
  if (at < width && form[at] == '0') ++at;
  if (at >= width || form[at] != '.') return false;
  ++at;
  int n = 0;
  while (at < width && form[at] >= '0' && form[at] <= '9' && n < digits) mantissa[n++] = form[at++];
  // Exactly the requested digits must be followed by E, a sign and two exponent digits. Anything
  // else in the field makes the caller skip this digit count instead of using half-parsed digits.
  if (n != digits || at + 4 > width || form[at] != 'E') return false;
  const bool negative = form[at + 1] == '-';
  if (form[at + 2] < '0' || form[at + 2] > '9' || form[at + 3] < '0' || form[at + 3] > '9')
    return false;
  const int exponent = (form[at + 2] - '0') * 10 + (form[at + 3] - '0');
  // The form puts the point before the first digit, so its exponent is one more than the power of
  // ten of that digit: 0.25E-06 is 2.5E-07, and power becomes -7.
  power = (negative ? -exponent : exponent) - 1;
  while (n > 1 && mantissa[n - 1] == '0') --n;
  // The trimming above stops at one digit, so 0.100000E+03 leaves "1" with power 2, and the caller
  // can rely on mantissa[0].
  mantissa[n] = '\0';
  return true;
}

// Appends text to out[0..at), within the slot.
void put(char* out, int& at, const char* text) {
  while (*text != '\0' && at + 1 < VIRAXIAL_EXPLORER_SLOT) out[at++] = *text++;
  out[at] = '\0';
}

// The fewest significant digits that read back; of the two forms with that many, the
// plain one (30, 0.001, 168356000) unless the exponent form is shorter by more than
// two characters or the power of ten is below -5 (2.5e-07, 1e+09, 3.4028235e+38).
void shortest(float x, char* out) {
  // Starts with an empty text, so an infinite or NaN value leaves an empty slot and not the text
  // of an earlier call.
  out[0] = '\0';
  if (!std::isfinite(static_cast<double>(x))) return;
  // Zero has no leading digit to take a power of ten from, so it is settled here. Since -0 equals
  // 0 in the comparison, only signbit can keep the two apart.
  if (x == 0.0f) {
    int at = 0;
    put(out, at, std::signbit(x) ? "-0" : "0");
    return;
  }
  // Goes up from one digit, so the first text that reads back is the shortest in digits. Nine
  // significant digits are enough to tell any two single-precision numbers apart, hence the upper
  // limit. For 0.1f the loop ends at once with "0.1".
  for (int digits = 1; digits <= 9; ++digits) {
    char m[18];
    int power = 0;
    if (!significant(x, digits, m, power)) continue;
    const int n = static_cast<int>(std::strlen(m));
    const char* sign = x < 0.0f ? "-" : "";
    // The exponent form: 2.5e-07.
    char exponent_form[VIRAXIAL_EXPLORER_SLOT];
    int e = 0;
    put(exponent_form, e, sign);
    const char first[2] = {m[0], '\0'};
    put(exponent_form, e, first);
    if (n > 1) {
      put(exponent_form, e, ".");
      put(exponent_form, e, m + 1);
    }
    const int magnitude = power < 0 ? -power : power;
    // Two exponent digits are enough, because the powers of ten of finite nonzero floats run from
    // -45 to 38.
    const char tail[5] = {'e', power < 0 ? '-' : '+', static_cast<char>('0' + magnitude / 10),
                          static_cast<char>('0' + magnitude % 10), '\0'};
    put(exponent_form, e, tail);
    // The plain form: 30, 33.3333, 0.001.
    char plain[VIRAXIAL_EXPLORER_SLOT];
    int p = 0;
    bool plain_fits = power >= -5 && power < 10;
    if (plain_fits) {
      put(plain, p, sign);
      // Below one, zeros fill the places between the point and the first digit. For 0.001 the
      // power is -3, so k runs over -1 and -2 and gives "0.00" before the digit 1.
      if (power < 0) {
        put(plain, p, "0.");
        for (int k = -1; k > power; --k) put(plain, p, "0");
        put(plain, p, m);
      } else {
        // Writes power + 1 integer digits, with zeros where the trimmed digits have run out:
        // "168356" with power 8 becomes 168356000. Digits left over go after the point: "333333"
        // with power 1 becomes 33.3333.
        for (int k = 0; k <= power; ++k) {
          const char digit[2] = {k < n ? m[k] : '0', '\0'};
          put(plain, p, digit);
        }
        if (n > power + 1) {
          put(plain, p, ".");
          put(plain, p, m + power + 1);
        }
      }
      // put cuts silently at the end of the slot and leaves p at VIRAXIAL_EXPLORER_SLOT - 1, so
      // the first test rejects a cut text. The second weighs the lengths: 1000000 has 7 characters
      // against 5 for 1e+06 and stays plain, while 10000000 has 8 and becomes 1e+07.
      plain_fits = p + 1 < VIRAXIAL_EXPLORER_SLOT && p <= e + 2;
    }
    const char* chosen = plain_fits ? plain : exponent_form;
    // The test is on the finished text, not on the digits, so what the page shows or puts in a
    // file has itself been through the reader.
    if (!reads_back(chosen, x)) continue;
    int at = 0;
    put(out, at, chosen);
    return;
  }
}

}  // namespace

// The status goes out as the enumerator's own number, so renumbering explorer::FieldStatus changes
// what the page receives. -1 is kept for a null pointer.
VIRAXIAL_EXPLORER_EXPORT int viraxial_explorer_read(const char* text, float* value) {
  if (text == nullptr || value == nullptr) return -1;
  return static_cast<int>(explorer::read_field(text, *value));
}

// Both failures return -1, but they differ in effect: a null out is left alone, while an infinite
// or NaN x leaves an empty text in out.
VIRAXIAL_EXPLORER_EXPORT int viraxial_explorer_shortest(float x, char* out) {
  if (out == nullptr) return -1;
  out[0] = '\0';
  if (!std::isfinite(static_cast<double>(x))) return -1;
  shortest(x, out);
  return 0;
}

// Computes everything the explorer shows for one case in a single call. Arguments are checked
// before the first write, so -1 leaves both output arrays untouched. No lengths are passed, so the
// caller's arrays must have the sizes given by the layout.
VIRAXIAL_EXPLORER_EXPORT int viraxial_explore(int itype, const float* in, const double* options,
                                              double* numbers, char* texts) {
  if (in == nullptr || options == nullptr || numbers == nullptr || texts == nullptr) return -1;
  if (itype < explorer::kForce || itype > explorer::kStrain) return -1;
  const explorer::Case c = case_of(itype, in);
  // The printed texts and the numbers for the drawings both come from this one result, so they
  // cannot disagree about the DCM or the rotated values.
  const explorer::Printed p = explorer::compute(c);

  // What the report prints, in its forms.
  fixed(texts, VIRAXIAL_EXPLORER_T_ANGLES, c.TETA);
  fixed(texts, VIRAXIAL_EXPLORER_T_ANGLES + 1, c.BETA);
  fixed(texts, VIRAXIAL_EXPLORER_T_ANGLES + 2, c.PSI);
  matrix_texts(texts, VIRAXIAL_EXPLORER_T_DCM, p.DCM);
  for (int k = 0; k < 9; ++k)
    fixed(texts, VIRAXIAL_EXPLORER_T_AXANG + k, p.AXANG(k / 3 + 1, k % 3 + 1));
  // From here on the force and tensor fields are filled whatever itype is, so no slot keeps a text
  // from an earlier case of another type.
  for (int i = 0; i < 3; ++i) {
    exponent(texts, VIRAXIAL_EXPLORER_T_FVEC + i, c.FVEC.v[i]);
    exponent(texts, VIRAXIAL_EXPLORER_T_FVECN + i, p.FVECN.v[i]);
    exponent(texts, VIRAXIAL_EXPLORER_T_TINV + i, p.TINV.v[i]);
  }
  exponent(texts, VIRAXIAL_EXPLORER_T_FMAG, p.FMAG);
  matrix_texts(texts, VIRAXIAL_EXPLORER_T_TENS, c.TENS);
  matrix_texts(texts, VIRAXIAL_EXPLORER_T_TENS_ENGINEERING, p.TENS_ENGINEERING);
  matrix_texts(texts, VIRAXIAL_EXPLORER_T_TENSN, p.TENSN);
  matrix_texts(texts, VIRAXIAL_EXPLORER_T_TENSN_ENGINEERING, p.TENSN_ENGINEERING);
  // These texts use the shortest form instead of the report's six digits, because reading them
  // back must give the same floats. The tensor is taken as the run holds it, row by row.
  for (int k = 0; k < 9; ++k) {
    shortest(c.TENS(k / 3 + 1, k % 3 + 1), slot(texts, VIRAXIAL_EXPLORER_T_FILE_TENS + k));
  }
  for (int i = 0; i < 3; ++i) {
    shortest(c.FVEC.v[i], slot(texts, VIRAXIAL_EXPLORER_T_FILE_FORCE + i));
    shortest(in[VIRAXIAL_EXPLORER_IN_ANGLES + i], slot(texts, VIRAXIAL_EXPLORER_T_FILE_ANGLES + i));
  }

  // The program's values.
  matrix_numbers(numbers, VIRAXIAL_EXPLORER_DCM, p.DCM);
  matrix_numbers(numbers, VIRAXIAL_EXPLORER_TENS, c.TENS);
  matrix_numbers(numbers, VIRAXIAL_EXPLORER_TENSN, p.TENSN);
  for (int i = 0; i < 3; ++i) {
    numbers[VIRAXIAL_EXPLORER_FVEC + i] = static_cast<double>(c.FVEC.v[i]);
    numbers[VIRAXIAL_EXPLORER_FVECN + i] = static_cast<double>(p.FVECN.v[i]);
    numbers[VIRAXIAL_EXPLORER_TINV + i] = static_cast<double>(p.TINV.v[i]);
  }
  numbers[VIRAXIAL_EXPLORER_FMAG] = static_cast<double>(p.FMAG);

  // The aids.
  const explorer::Steps s = explorer::steps(c, p);
  matrix_numbers(numbers, VIRAXIAL_EXPLORER_R1, s.R1);
  matrix_numbers(numbers, VIRAXIAL_EXPLORER_R2, s.R2);
  matrix_numbers(numbers, VIRAXIAL_EXPLORER_R3, s.R3);
  matrix_numbers(numbers, VIRAXIAL_EXPLORER_R21, s.R21);
  matrix_numbers(numbers, VIRAXIAL_EXPLORER_PRODUCT, s.product);
  // Step k has its force at offset 3k and its tensor at 9k, so the last step's force is at 6 to 8
  // and its tensor at 18 to 26 of their blocks.
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 3; ++i) numbers[VIRAXIAL_EXPLORER_STEP_FORCE + 3 * k + i] = s.force[k][i];
    matrix_numbers(numbers, VIRAXIAL_EXPLORER_STEP_TENSOR + 9 * k, s.tensor[k]);
  }
  // Takes the radians that compute stored, not a second conversion from degrees, so the drawn axes
  // turn by the same angles as the DCM.
  const principal::Frames f = principal::rotation_frames(p.TETAR, p.BETAR, p.PSIR);
  for (int k = 0; k < 4; ++k) {
    for (int a = 0; a < 3; ++a) {
      // Runs over frame, axis and component: the z component of the second axis of frame 2 is at
      // 18 + 3 + 2 = 23.
      for (int i = 0; i < 3; ++i)
        numbers[VIRAXIAL_EXPLORER_FRAMES + 9 * k + 3 * a + i] = f.axes[k][a][i];
    }
  }

  principal::Principal pr;
  // Fills pr, which the circles, the shear and octahedral values and the yield results below all
  // depend on, so this must come first.
  principal::principal_values_and_directions(c.TENS, pr);
  for (int k = 0; k < 3; ++k) {
    numbers[VIRAXIAL_EXPLORER_PRINCIPAL + k] = pr.value[k];
    for (int i = 0; i < 3; ++i) numbers[VIRAXIAL_EXPLORER_AXES + 3 * k + i] = pr.axis[k][i];
  }
  const principal::MohrCircles circles = principal::mohr_circles(pr);
  // The order is part of the layout: sigma1-sigma2, sigma2-sigma3, then the outer circle.
  // Principal values 30, 20, 10 give centre and radius 25 and 5, 15 and 5, 20 and 10; the maximum
  // shear is then 10 and gamma max 20.
  const principal::Circle three[3] = {circles.c12, circles.c23, circles.c13};
  for (int k = 0; k < 3; ++k) {
    numbers[VIRAXIAL_EXPLORER_CIRCLES + 2 * k] = three[k].centre;
    numbers[VIRAXIAL_EXPLORER_CIRCLES + 2 * k + 1] = three[k].radius;
  }
  numbers[VIRAXIAL_EXPLORER_MAX_SHEAR] = principal::max_shear(pr);
  numbers[VIRAXIAL_EXPLORER_GAMMA_MAX] = principal::max_engineering_shear_strain(pr);
  numbers[VIRAXIAL_EXPLORER_VON_MISES] = principal::von_mises(pr);
  numbers[VIRAXIAL_EXPLORER_OCTAHEDRAL_NORMAL] = principal::octahedral_normal(pr);
  numbers[VIRAXIAL_EXPLORER_OCTAHEDRAL_SHEAR] = principal::octahedral_shear(pr);
  const explorer::Yield y = explorer::yield(pr, options[VIRAXIAL_EXPLORER_OPTION_YIELD]);
  numbers[VIRAXIAL_EXPLORER_TRESCA] = y.tresca;
  numbers[VIRAXIAL_EXPLORER_TRESCA_FACTOR] = y.tresca_factor;
  numbers[VIRAXIAL_EXPLORER_VON_MISES_FACTOR] = y.von_mises_factor;

  const double normal[3] = {options[VIRAXIAL_EXPLORER_OPTION_NORMAL],
                            options[VIRAXIAL_EXPLORER_OPTION_NORMAL + 1],
                            options[VIRAXIAL_EXPLORER_OPTION_NORMAL + 2]};
  explorer::Traction t;
  // The traction fields are written whether or not this succeeds, so the page has to look at the
  // valid flag before it uses them.
  const bool valid = explorer::traction(explorer::from_mat3(c.TENS), normal, t);
  for (int i = 0; i < 3; ++i) {
    numbers[VIRAXIAL_EXPLORER_TRACTION_N + i] = t.n[i];
    numbers[VIRAXIAL_EXPLORER_TRACTION_T + i] = t.t[i];
    numbers[VIRAXIAL_EXPLORER_TRACTION_SHEAR_VECTOR + i] = t.shear_vector[i];
  }
  numbers[VIRAXIAL_EXPLORER_TRACTION_NORMAL] = t.normal;
  numbers[VIRAXIAL_EXPLORER_TRACTION_SHEAR] = t.shear;
  numbers[VIRAXIAL_EXPLORER_TRACTION_VALID] = valid ? 1.0 : 0.0;

  // Normal and shear alternate: the old axes take places 0 to 5 and the new axes 6 to 11, so the
  // point for z''' is at 10 and 11.
  const principal::AxisPoints points = principal::axis_points(c.TENS, p.DCM);
  for (int k = 0; k < 3; ++k) {
    numbers[VIRAXIAL_EXPLORER_POINTS + 2 * k] = points.old_axis[k].normal;
    numbers[VIRAXIAL_EXPLORER_POINTS + 2 * k + 1] = points.old_axis[k].shear;
    numbers[VIRAXIAL_EXPLORER_POINTS + 6 + 2 * k] = points.new_axis[k].normal;
    numbers[VIRAXIAL_EXPLORER_POINTS + 6 + 2 * k + 1] = points.new_axis[k].shear;
  }

  const double axis = options[VIRAXIAL_EXPLORER_OPTION_AXIS];
  // The axis arrives as a double and is matched exactly. Any value other than 1 or 2, NaN
  // included, means the z axis.
  const int which = axis == 1.0   ? explorer::kAboutX
                    : axis == 2.0 ? explorer::kAboutY
                                  : explorer::kAboutZ;
  const explorer::Plane plane = explorer::plane_rotation(
      c.TENS, which, static_cast<float>(options[VIRAXIAL_EXPLORER_OPTION_ANGLE]));
  // The layout gives this block only one name and offset, so the order of the seven values is
  // itself the agreement with the page; a new value belongs at the end.
  const double plane_values[7] = {plane.first,  plane.second,       plane.shear,       plane.centre,
                                  plane.radius, plane.first_closed, plane.shear_closed};
  for (int k = 0; k < 7; ++k) numbers[VIRAXIAL_EXPLORER_PLANE + k] = plane_values[k];

  // Only the case's own input decides between 0 and 1. A NaN among the options does not change the
  // status.
  return all_finite(in, VIRAXIAL_EXPLORER_IN_SIZE) ? 0 : 1;
}

// Checks what the user typed for one step against the case. step is cast straight to
// explorer::Step, so a step added there also needs the upper limit raised here.
VIRAXIAL_EXPLORER_EXPORT int viraxial_explorer_check(int step, int itype, const float* in,
                                                     const char* typed, int* out) {
  if (in == nullptr || typed == nullptr || out == nullptr) return -1;
  if (itype < explorer::kForce || itype > explorer::kStrain || step < 0 || step > 5) return -1;
  std::string_view texts[9];
  std::string_view rest(typed);
  // Splits typed at the tabs into nine fields. "1\t\t3" gives "1", an empty field, "3" and six
  // more empty ones; anything after a ninth tab is ignored. The fields are views into typed, not
  // copies, so typed must stay unchanged until diagnose returns.
  for (std::string_view& t : texts) {
    const std::size_t tab = rest.find('\t');
    t = rest.substr(0, tab);
    // The case without a tab needs its own branch: npos + 1 wraps round to 0, and rest would then
    // repeat the last field in all the remaining places.
    rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
  }
  const explorer::Diagnosis d =
      explorer::diagnose(case_of(itype, in), static_cast<explorer::Step>(step), texts);
  out[VIRAXIAL_CHECK_COUNT] = d.size;
  // All nine places are written even when the step has fewer fields. 4 stands for a field that was
  // not typed, so a mark numbered 4 could not be told from it.
  for (int k = 0; k < 9; ++k)
    out[VIRAXIAL_CHECK_MARKS + k] = d.typed[k] ? static_cast<int>(d.marks[k]) : 4;
  out[VIRAXIAL_CHECK_RIGHT] = d.right ? 1 : 0;
  out[VIRAXIAL_CHECK_CLOSE] = d.close ? 1 : 0;
  out[VIRAXIAL_CHECK_SLIPS] = static_cast<int>(d.slips);
  out[VIRAXIAL_CHECK_ORDERS] = static_cast<int>(d.order_mask);
  return 0;
}

// Here 1 means success. 0 means the two inputs could not be read as a case, and then neither itype
// nor values is written.
VIRAXIAL_EXPLORER_EXPORT int viraxial_explorer_files(const char* angles, const char* tensor,
                                                     int* itype, float* values) {
  if (angles == nullptr || tensor == nullptr || itype == nullptr || values == nullptr) return -1;
  explorer::Case c;
  if (!explorer::read_files(angles, tensor, c)) return 0;
  *itype = c.ITYPE;
  values[VIRAXIAL_EXPLORER_FILES_ANGLES] = c.TETA;
  values[VIRAXIAL_EXPLORER_FILES_ANGLES + 1] = c.BETA;
  values[VIRAXIAL_EXPLORER_FILES_ANGLES + 2] = c.PSI;
  for (int i = 0; i < 3; ++i) values[VIRAXIAL_EXPLORER_FILES_FORCE + i] = c.FVEC.v[i];
  // Copies the storage order, which is column by column: TENS(2,1) is at 1 here but at 3 in the
  // numbers of viraxial_explore.
  for (int k = 0; k < 9; ++k) values[VIRAXIAL_EXPLORER_FILES_TENSOR + k] = c.TENS.m[k];
  return 1;
}

namespace {

using Field = viraxial_page::LayoutField;

// The strings in these tables are the keys the page's JavaScript uses, so renaming one breaks the
// page, whereas moving an offset does not.
constexpr Field kIn[] = {{"angles", VIRAXIAL_EXPLORER_IN_ANGLES},
                         {"force", VIRAXIAL_EXPLORER_IN_FORCE},
                         {"normal", VIRAXIAL_EXPLORER_IN_NORMAL},
                         {"shear", VIRAXIAL_EXPLORER_IN_SHEAR},
                         {"size", VIRAXIAL_EXPLORER_IN_SIZE}};
constexpr Field kOptions[] = {{"yield", VIRAXIAL_EXPLORER_OPTION_YIELD},
                              {"normal", VIRAXIAL_EXPLORER_OPTION_NORMAL},
                              {"axis", VIRAXIAL_EXPLORER_OPTION_AXIS},
                              {"angle", VIRAXIAL_EXPLORER_OPTION_ANGLE},
                              {"size", VIRAXIAL_EXPLORER_OPTIONS_SIZE}};
// Apart from "slot", the stride in characters, the named texts are given as slot indices. The page
// has to multiply them by the stride to get a position in the array.
constexpr Field kTexts[] = {{"slot", VIRAXIAL_EXPLORER_SLOT},
                            {"angles", VIRAXIAL_EXPLORER_T_ANGLES},
                            {"dcm", VIRAXIAL_EXPLORER_T_DCM},
                            {"axang", VIRAXIAL_EXPLORER_T_AXANG},
                            {"fvec", VIRAXIAL_EXPLORER_T_FVEC},
                            {"fvecn", VIRAXIAL_EXPLORER_T_FVECN},
                            {"fmag", VIRAXIAL_EXPLORER_T_FMAG},
                            {"tens", VIRAXIAL_EXPLORER_T_TENS},
                            {"tensEngineering", VIRAXIAL_EXPLORER_T_TENS_ENGINEERING},
                            {"tensn", VIRAXIAL_EXPLORER_T_TENSN},
                            {"tensnEngineering", VIRAXIAL_EXPLORER_T_TENSN_ENGINEERING},
                            {"tinv", VIRAXIAL_EXPLORER_T_TINV},
                            {"fileTens", VIRAXIAL_EXPLORER_T_FILE_TENS},
                            {"fileForce", VIRAXIAL_EXPLORER_T_FILE_FORCE},
                            {"fileAngles", VIRAXIAL_EXPLORER_T_FILE_ANGLES},
                            {"size", VIRAXIAL_EXPLORER_TEXTS}};
// Offsets count doubles, not bytes. A block of several values has one entry for its start; the
// order inside it is set by the loops of viraxial_explore.
constexpr Field kNumbers[] = {{"dcm", VIRAXIAL_EXPLORER_DCM},
                              {"tens", VIRAXIAL_EXPLORER_TENS},
                              {"tensn", VIRAXIAL_EXPLORER_TENSN},
                              {"fvec", VIRAXIAL_EXPLORER_FVEC},
                              {"fvecn", VIRAXIAL_EXPLORER_FVECN},
                              {"fmag", VIRAXIAL_EXPLORER_FMAG},
                              {"tinv", VIRAXIAL_EXPLORER_TINV},
                              {"r1", VIRAXIAL_EXPLORER_R1},
                              {"r2", VIRAXIAL_EXPLORER_R2},
                              {"r3", VIRAXIAL_EXPLORER_R3},
                              {"r21", VIRAXIAL_EXPLORER_R21},
                              {"product", VIRAXIAL_EXPLORER_PRODUCT},
                              {"stepForce", VIRAXIAL_EXPLORER_STEP_FORCE},
                              {"stepTensor", VIRAXIAL_EXPLORER_STEP_TENSOR},
                              {"frames", VIRAXIAL_EXPLORER_FRAMES},
                              {"principal", VIRAXIAL_EXPLORER_PRINCIPAL},
                              {"axes", VIRAXIAL_EXPLORER_AXES},
                              {"circles", VIRAXIAL_EXPLORER_CIRCLES},
                              {"maxShear", VIRAXIAL_EXPLORER_MAX_SHEAR},
                              {"gammaMax", VIRAXIAL_EXPLORER_GAMMA_MAX},
                              {"vonMises", VIRAXIAL_EXPLORER_VON_MISES},
                              {"octahedralNormal", VIRAXIAL_EXPLORER_OCTAHEDRAL_NORMAL},
                              {"octahedralShear", VIRAXIAL_EXPLORER_OCTAHEDRAL_SHEAR},
                              {"tresca", VIRAXIAL_EXPLORER_TRESCA},
                              {"trescaFactor", VIRAXIAL_EXPLORER_TRESCA_FACTOR},
                              {"vonMisesFactor", VIRAXIAL_EXPLORER_VON_MISES_FACTOR},
                              {"tractionN", VIRAXIAL_EXPLORER_TRACTION_N},
                              {"tractionT", VIRAXIAL_EXPLORER_TRACTION_T},
                              {"tractionNormal", VIRAXIAL_EXPLORER_TRACTION_NORMAL},
                              {"tractionShearVector", VIRAXIAL_EXPLORER_TRACTION_SHEAR_VECTOR},
                              {"tractionShear", VIRAXIAL_EXPLORER_TRACTION_SHEAR},
                              {"tractionValid", VIRAXIAL_EXPLORER_TRACTION_VALID},
                              {"points", VIRAXIAL_EXPLORER_POINTS},
                              {"plane", VIRAXIAL_EXPLORER_PLANE},
                              {"size", VIRAXIAL_EXPLORER_SIZE}};
// These are status codes, not offsets; they share the layout so that the page need not hold bare
// numbers for them either.
constexpr Field kField[] = {{"ok", VIRAXIAL_FIELD_OK},
                            {"more", VIRAXIAL_FIELD_MORE},
                            {"empty", VIRAXIAL_FIELD_EMPTY},
                            {"invalid", VIRAXIAL_FIELD_INVALID},
                            {"tooLarge", VIRAXIAL_FIELD_TOO_LARGE}};
constexpr Field kCheck[] = {{"count", VIRAXIAL_CHECK_COUNT}, {"marks", VIRAXIAL_CHECK_MARKS},
                            {"right", VIRAXIAL_CHECK_RIGHT}, {"close", VIRAXIAL_CHECK_CLOSE},
                            {"slips", VIRAXIAL_CHECK_SLIPS}, {"orders", VIRAXIAL_CHECK_ORDERS},
                            {"size", VIRAXIAL_CHECK_SIZE}};

constexpr Field kFiles[] = {{"angles", VIRAXIAL_EXPLORER_FILES_ANGLES},
                            {"force", VIRAXIAL_EXPLORER_FILES_FORCE},
                            {"tensor", VIRAXIAL_EXPLORER_FILES_TENSOR},
                            {"size", VIRAXIAL_EXPLORER_FILES_SIZE}};

// The slips the check names, by their bits, and the orders of the product in
// other orders (bit k of the check's orders for kOrders[k]), as the page names them.
constexpr Field kSlips[] = {{"transposed", explorer::kTransposed},
                            {"oppositeSense", explorer::kOppositeSense},
                            {"fixedAxes", explorer::kFixedAxes},
                            {"otherOrder", explorer::kOtherOrder},
                            {"degreesAsRadians", explorer::kDegreesAsRadians},
                            {"forgotTranspose", explorer::kForgotTranspose},
                            {"engineeringInTensor", explorer::kEngineeringInTensor},
                            {"engineeringOut", explorer::kEngineeringOut},
                            {"secondInvariantSign", explorer::kSecondInvariantSign}};
// The values are bit positions, unlike the slips above, which are the bits themselves: the page
// tests orders against 1 shifted left by the value. The positions must follow the indices of
// kOrders.
constexpr Field kOrderBits[] = {{explorer::kOrders[0], 0},
                                {explorer::kOrders[1], 1},
                                {explorer::kOrders[2], 2},
                                {explorer::kOrders[3], 3}};

using viraxial_page::layout_group;
// Only tables listed here reach the page. The count passed on is taken from this array, so a new
// group needs no other change than its line, as long as the text still fits g_layout.
constexpr viraxial_page::LayoutGroup kGroups[] = {
    layout_group("in", kIn),           layout_group("options", kOptions),
    layout_group("texts", kTexts),     layout_group("numbers", kNumbers),
    layout_group("field", kField),     layout_group("check", kCheck),
    layout_group("files", kFiles),     layout_group("slips", kSlips),
    layout_group("orders", kOrderBits)};

// Static storage starts as zeros, so an empty first character means that the layout has not been
// written yet.
char g_layout[4096];

}  // namespace

VIRAXIAL_EXPLORER_EXPORT const char* viraxial_explorer_layout() {
  // The text is built on the first call and handed out again afterwards, so the pointer stays the
  // same and the page must neither free nor change it.
  if (g_layout[0] != '\0') return g_layout;
  return viraxial_page::write_layout_json(kGroups, static_cast<int>(std::size(kGroups)), g_layout,
                                          static_cast<int>(sizeof g_layout));
}
