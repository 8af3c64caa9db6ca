// The explorer's entry points (web/explorer.js calls them), beside the page's
// interface (abi.h). Plain C, flat arrays in the module's memory.
//
//   viraxial_explorer_read(text, value)     a field, read as the dialogue reads a value
//   viraxial_explorer_shortest(x, out)      the shortest decimal that reads back as x
//   viraxial_explore(itype, in, options, numbers, texts)
//                                           one case: what the report prints, in its
//                                           number forms, and the aids beside it
//   viraxial_explorer_check(step, itype, in, typed, out)
//                                           a step worked by hand against the program's
//   viraxial_explorer_files(angles, tensor, itype, values)
//                                           Angles.txt and Tensor.txt as the program reads them
//   viraxial_explorer_layout()              the layouts below, as JSON text
//
// Every value the report prints comes from the program's routines: the angles' radians
// by its conversion, DCOSINE, FORCE and MAG or ROTATE3 and INVAR, in single precision,
// written by the report's own number forms. The rest (the steps, principal values,
// measures, traction, yield, the plane rotation's circle) is an aid in double precision.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The case, VIRAXIAL_EXPLORER_IN_SIZE floats as the dialogue reads them: TETA, BETA,
// PSI in degrees; the force Fx, Fy, Fz; the normal components (x, y, z) and the shears
// (xy, xz, yz) of a tensor, for strain the engineering shears the dialogue asks for.
enum {
  VIRAXIAL_EXPLORER_IN_ANGLES = 0,
  VIRAXIAL_EXPLORER_IN_FORCE = 3,
  VIRAXIAL_EXPLORER_IN_NORMAL = 6,
  VIRAXIAL_EXPLORER_IN_SHEAR = 9,
  VIRAXIAL_EXPLORER_IN_SIZE = 12
};

// The options, VIRAXIAL_EXPLORER_OPTIONS_SIZE doubles: the yield stress (0: none), the
// plane's normal (x, y, z; scaled to unit length), the axis of the plane rotation (0 z,
// 1 x, 2 y) and its angle in degrees (as a single-precision value).
enum {
  VIRAXIAL_EXPLORER_OPTION_YIELD = 0,
  VIRAXIAL_EXPLORER_OPTION_NORMAL = 1,
  VIRAXIAL_EXPLORER_OPTION_AXIS = 4,
  VIRAXIAL_EXPLORER_OPTION_ANGLE = 5,
  VIRAXIAL_EXPLORER_OPTIONS_SIZE = 6
};

// The texts, VIRAXIAL_EXPLORER_TEXTS slots of VIRAXIAL_EXPLORER_SLOT characters, each a
// field of the report with its terminating zero, matrices row by row:
//   angles (3, fixed 5.1 as the rotation description prints them), DCM (9, exponent
//   12.6), AXANG (9, fixed 5.1), FVEC (3), FVECN (3), FMAG (1), TENS (9, tensorial
//   shears), TENS with engineering shears (9), TENSN (9), TENSN with engineering shears
//   (9), TINV (3), all exponent 12.6; then TENS as the program writes Tensor.txt: the
//   shortest decimal of each member, row by row (9), and the angles likewise (3).
enum {
  VIRAXIAL_EXPLORER_SLOT = 16,
  VIRAXIAL_EXPLORER_T_ANGLES = 0,
  VIRAXIAL_EXPLORER_T_DCM = 3,
  VIRAXIAL_EXPLORER_T_AXANG = 12,
  VIRAXIAL_EXPLORER_T_FVEC = 21,
  VIRAXIAL_EXPLORER_T_FVECN = 24,
  VIRAXIAL_EXPLORER_T_FMAG = 27,
  VIRAXIAL_EXPLORER_T_TENS = 28,
  VIRAXIAL_EXPLORER_T_TENS_ENGINEERING = 37,
  VIRAXIAL_EXPLORER_T_TENSN = 46,
  VIRAXIAL_EXPLORER_T_TENSN_ENGINEERING = 55,
  VIRAXIAL_EXPLORER_T_TINV = 64,
  VIRAXIAL_EXPLORER_T_FILE_TENS = 67,
  VIRAXIAL_EXPLORER_T_FILE_FORCE = 76,
  VIRAXIAL_EXPLORER_T_FILE_ANGLES = 79,
  VIRAXIAL_EXPLORER_TEXTS = 82
};

// The numbers, VIRAXIAL_EXPLORER_SIZE doubles (matrices row by row):
//   DCM 9, TENS 9 (tensorial shears), TENSN 9, FVEC 3, FVECN 3, FMAG 1, TINV 3: the
//     program's single-precision values;
//   the aids: R1, R2, R3 (9 each), R2 R1 (9), R3 R2 R1 (9); the force after TETA, BETA,
//     PSI (3 x 3); the tensor after each (3 x 9); the frames of the four systems (4 x 9:
//     x, y, z axes in x-y-z, as principal::rotation_frames); principal values 3, axes 9
//     (n1, n2, n3), Mohr's circles 6 (centre, radius: 12, 23, 13); tau max, gamma max,
//     von Mises, octahedral normal and shear; Tresca, its safety factor and von Mises's
//     (NaN without a yield stress); the traction: unit normal 3, t 3, normal 1, shear
//     vector 3, shear 1, valid 1 (0 for a zero normal); the points of Mohr's diagram of
//     the planes normal to x, y, z and to x''', y''', z''' (6 x 2); the plane rotation:
//     first, second, shear (the program's TENSN members), centre, radius, first and
//     shear from the closed form.
enum {
  VIRAXIAL_EXPLORER_DCM = 0,
  VIRAXIAL_EXPLORER_TENS = 9,
  VIRAXIAL_EXPLORER_TENSN = 18,
  VIRAXIAL_EXPLORER_FVEC = 27,
  VIRAXIAL_EXPLORER_FVECN = 30,
  VIRAXIAL_EXPLORER_FMAG = 33,
  VIRAXIAL_EXPLORER_TINV = 34,
  VIRAXIAL_EXPLORER_R1 = 37,
  VIRAXIAL_EXPLORER_R2 = 46,
  VIRAXIAL_EXPLORER_R3 = 55,
  VIRAXIAL_EXPLORER_R21 = 64,
  VIRAXIAL_EXPLORER_PRODUCT = 73,
  VIRAXIAL_EXPLORER_STEP_FORCE = 82,
  VIRAXIAL_EXPLORER_STEP_TENSOR = 91,
  VIRAXIAL_EXPLORER_FRAMES = 118,
  VIRAXIAL_EXPLORER_PRINCIPAL = 154,
  VIRAXIAL_EXPLORER_AXES = 157,
  VIRAXIAL_EXPLORER_CIRCLES = 166,
  VIRAXIAL_EXPLORER_MAX_SHEAR = 172,
  VIRAXIAL_EXPLORER_GAMMA_MAX = 173,
  VIRAXIAL_EXPLORER_VON_MISES = 174,
  VIRAXIAL_EXPLORER_OCTAHEDRAL_NORMAL = 175,
  VIRAXIAL_EXPLORER_OCTAHEDRAL_SHEAR = 176,
  VIRAXIAL_EXPLORER_TRESCA = 177,
  VIRAXIAL_EXPLORER_TRESCA_FACTOR = 178,
  VIRAXIAL_EXPLORER_VON_MISES_FACTOR = 179,
  VIRAXIAL_EXPLORER_TRACTION_N = 180,
  VIRAXIAL_EXPLORER_TRACTION_T = 183,
  VIRAXIAL_EXPLORER_TRACTION_NORMAL = 186,
  VIRAXIAL_EXPLORER_TRACTION_SHEAR_VECTOR = 187,
  VIRAXIAL_EXPLORER_TRACTION_SHEAR = 190,
  VIRAXIAL_EXPLORER_TRACTION_VALID = 191,
  VIRAXIAL_EXPLORER_POINTS = 192,
  VIRAXIAL_EXPLORER_PLANE = 204,
  VIRAXIAL_EXPLORER_SIZE = 211
};

// Field statuses of viraxial_explorer_read (explorer::FieldStatus).
enum {
  VIRAXIAL_FIELD_OK = 0,
  VIRAXIAL_FIELD_MORE = 1,
  VIRAXIAL_FIELD_EMPTY = 2,
  VIRAXIAL_FIELD_INVALID = 3,
  VIRAXIAL_FIELD_TOO_LARGE = 4
};

// The result of viraxial_explorer_check, VIRAXIAL_CHECK_SIZE ints: the count of numbers
// of the step, one mark each (0 the printed digits, 1 right to the digits typed, 2
// wrong, 3 unreadable, 4 not typed), right (1 or 0), close (1 or 0), the slip bits
// (explorer::Slip) and the mask of the other orders (explorer::kOrders).
enum {
  VIRAXIAL_CHECK_COUNT = 0,
  VIRAXIAL_CHECK_MARKS = 1,
  VIRAXIAL_CHECK_RIGHT = 10,
  VIRAXIAL_CHECK_CLOSE = 11,
  VIRAXIAL_CHECK_SLIPS = 12,
  VIRAXIAL_CHECK_ORDERS = 13,
  VIRAXIAL_CHECK_SIZE = 14
};

// The case of viraxial_explorer_files, VIRAXIAL_EXPLORER_FILES_SIZE floats, as a run
// holds it: TETA, BETA, PSI; the force; the tensor column by column (tensorial shears).
enum {
  VIRAXIAL_EXPLORER_FILES_ANGLES = 0,
  VIRAXIAL_EXPLORER_FILES_FORCE = 3,
  VIRAXIAL_EXPLORER_FILES_TENSOR = 6,
  VIRAXIAL_EXPLORER_FILES_SIZE = 15
};

// Reads a field's text (zero-terminated) by the program's free-form reader, as the
// dialogue reads a typed value; writes *value for OK and MORE. Returns a
// VIRAXIAL_FIELD_* status, or -1 for a null pointer.
int viraxial_explorer_read(const char* text, float* value);

// Writes the shortest decimal (1 to 9 significant digits) that the program's reader
// takes back to exactly x, zero-terminated, in at most VIRAXIAL_EXPLORER_SLOT bytes.
// Returns 0, or -1 for a null pointer or a value that is not finite.
int viraxial_explorer_shortest(float x, char* out);

// One case of type itype (1 force, 2 stress, 3 strain). Returns 0, 1 when some input is
// not finite (the results are still written), -1 for a null pointer or another type.
int viraxial_explore(int itype, const float* in, const double* options, double* numbers,
                     char* texts);

// The step (0 R1, 1 R2, 2 R3, 3 DCM, 4 the transformed quantity, 5 the invariants or
// the magnitude) worked by hand: `typed` holds its numbers' texts separated by tab
// characters (an empty text for a number not typed). Returns 0, or -1 for a null
// pointer, another type or another step.
int viraxial_explorer_check(int step, int itype, const float* in, const char* typed, int* out);

// The texts of Angles.txt and Tensor.txt (zero-terminated) read by the program's own
// statements; *itype and values as above. Returns 1 when both read as the program would
// read them and the type is 1, 2 or 3; 0 otherwise (nothing written); -1 for a null
// pointer.
int viraxial_explorer_files(const char* angles, const char* tensor, int* itype, float* values);

// The layouts of this header as one JSON object: {"in": {...}, "options": {...},
// "texts": {...}, "numbers": {...}, "field": {...}, "check": {...}}, names in lower
// case without their prefix.
const char* viraxial_explorer_layout(void);

#ifdef __cplusplus
}
#endif
