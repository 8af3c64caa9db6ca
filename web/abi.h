// The page's interface to the module: every C entry point the page calls, in
// one place beside the page. Plain C, flat arrays in the module's memory.
//
//   viraxial_run()            one whole run on the browser's host; its exit status
//   viraxial_last_run(...)    what the last run's dialogue confirmed
//   viraxial_frames(...)      the axes after each rotation and the program's DCM
//   viraxial_principal(...)   principal values and axes, Mohr's circles, the angles to them
//   viraxial_force(...)       the force in both systems and its magnitude
//   viraxial_format_e12_6(...) a number in the report's exponent form
//   viraxial_layout()         the layouts below, as JSON text, for the page's JavaScript
//
// While a run goes on, the module tells the page (Module.host.reportComplete())
// once that run's report is complete: on the console and in answer.txt.
//
// Every function takes the values as the run stores them: the tensor as nine
// single-precision numbers column by column (TENS(1,1), TENS(2,1), TENS(3,1),
// TENS(1,2), ...; for a strain tensor with the tensorial shear components the run
// holds), the force as three, and the angles TETA, BETA, PSI in degrees as confirmed
// in the dialogue. The angles become radians by the dialogue's own conversion and
// direction cosines by the program's own DCOSINE, so the drawings use the report's DCM.
//
// Return value of the computations: 0 when every input is finite; 1 when some input is
// infinite or NaN (every result is still written; those that depend on it are NaN);
// -1 when a pointer is null (nothing is written).
//
// The page reads every offset below by name from viraxial_layout(), never as a bare
// number: {"principal": {"values": 0, "axes": 3, ...}, "frames": {...}, ...}. A new
// group of entry points (in a source file of its own beside this one) adds its layout
// to the list in abi.cpp.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Layout of the result of viraxial_last_run, VIRAXIAL_LAST_RUN_SIZE floats: [0..2]
// TETA, BETA, PSI in degrees; [3..5] the force FVEC; [6..14] the tensor TENS column by
// column (a strain tensor with its tensorial shears).
enum {
  VIRAXIAL_LAST_RUN_ANGLES = 0,
  VIRAXIAL_LAST_RUN_FORCE = 3,
  VIRAXIAL_LAST_RUN_TENSOR = 6,
  VIRAXIAL_LAST_RUN_SIZE = 15
};

// Layout of the result of viraxial_principal, offsets into an array of
// VIRAXIAL_PRINCIPAL_SIZE doubles:
//   [0..2]   sigma1 >= sigma2 >= sigma3 (principal strains for a strain tensor)
//   [3..11]  n1 (x, y, z), n2, n3: the right-handed principal triad; the component of
//            largest magnitude of n1 and of n2 is positive (ties: x before y before z),
//            n3 = n1 x n2
//   [12]     maximum shear stress (sigma1 - sigma3) / 2
//   [13]     maximum engineering shear strain gamma max = epsilon1 - epsilon3
//   [14]     von Mises equivalent stress
//   [15]     octahedral normal stress
//   [16]     octahedral shear stress
//   [17..22] Mohr's circles, centre and radius each: through sigma1 and sigma2, through
//            sigma2 and sigma3, through sigma1 and sigma3
//   [23..34] Mohr's points, normal and shear magnitude each, of the planes normal to
//            x, y, z, x''', y''', z''' (the new axes: the rows of the program's DCM)
//   [35..37] TETA, BETA, PSI in degrees that take x-y-z to the principal axes
//            (x''' along n1, y''' along n2, z''' along n3)
//   [38]     1 if the quarter-turn rule gave those angles (BETA = +-90 exactly, PSI = 0,
//            TETA from DCM(1,1) and DCM(1,2)), else 0
enum {
  VIRAXIAL_PRINCIPAL_VALUES = 0,
  VIRAXIAL_PRINCIPAL_AXES = 3,
  VIRAXIAL_PRINCIPAL_MAX_SHEAR = 12,
  VIRAXIAL_PRINCIPAL_GAMMA_MAX = 13,
  VIRAXIAL_PRINCIPAL_VON_MISES = 14,
  VIRAXIAL_PRINCIPAL_OCTAHEDRAL_NORMAL = 15,
  VIRAXIAL_PRINCIPAL_OCTAHEDRAL_SHEAR = 16,
  VIRAXIAL_PRINCIPAL_CIRCLES = 17,
  VIRAXIAL_PRINCIPAL_POINTS = 23,
  VIRAXIAL_PRINCIPAL_NEW_POINTS = 29,
  VIRAXIAL_PRINCIPAL_ANGLES = 35,
  VIRAXIAL_PRINCIPAL_QUARTER_TURN = 38,
  VIRAXIAL_PRINCIPAL_SIZE = 39
};

// Layout of the result of viraxial_frames, VIRAXIAL_FRAMES_SIZE doubles: four frames of
// three unit axes (x, y, z components each), axis by axis: [0..8] x-y-z, [9..17]
// x'-y'-z' after TETA about z, [18..26] x''-y''-z'' after BETA about x', [27..35]
// x'''-y'''-z''' after PSI about y''; then [36..44] the program's DCM row by row
// (DCM(1,1), DCM(1,2), DCM(1,3), DCM(2,1), ...), which the last frame equals to single
// precision.
enum { VIRAXIAL_FRAMES_FRAME = 9, VIRAXIAL_FRAMES_DCM = 36, VIRAXIAL_FRAMES_SIZE = 45 };

// Layout of the result of viraxial_force, VIRAXIAL_FORCE_SIZE doubles: [0..2] the
// force in x-y-z as given, [3..5] in x'''-y'''-z''' by the program's FORCE, [6] its
// magnitude by the program's MAG.
enum {
  VIRAXIAL_FORCE_OLD = 0,
  VIRAXIAL_FORCE_NEW = 3,
  VIRAXIAL_FORCE_MAGNITUDE = 6,
  VIRAXIAL_FORCE_SIZE = 7
};

// The width of the report's exponent form and the size of the text
// viraxial_format_e12_6 writes, with its terminating zero.
enum { VIRAXIAL_E12_6_WIDTH = 12, VIRAXIAL_E12_6_SIZE = 13 };

// viraxial_check_file: the file an upload would become, and what the program
// will do with it when told to read it (by its own reader, as a run reads it).
enum { VIRAXIAL_FILE_ANGLES = 0, VIRAXIAL_FILE_TENSOR = 1 };
enum {
  VIRAXIAL_CHECK_READ = 0,     // it reads the values: *itype and values hold them
  VIRAXIAL_CHECK_APOLOGY = 1,  // it writes its apology block and asks at the keyboard
  VIRAXIAL_CHECK_FAILURE = 2,  // it ends with a failure report (Tensor.txt's components)
  VIRAXIAL_CHECK_SIZE = 9      // the floats of values: TETA, BETA, PSI; the force; the
                               // tensor row by row, TENS(1,1), TENS(1,2), ...
};
// Why a file is not read: the end of the file came first (an empty file, too few
// values), a value that is not a number, a number beyond single precision.
enum {
  VIRAXIAL_WHY_NONE = 0,
  VIRAXIAL_WHY_END = 1,
  VIRAXIAL_WHY_SYNTAX = 2,
  VIRAXIAL_WHY_CONVERSION = 3,
  VIRAXIAL_WHY_READ = 4
};

// One whole run on the browser's host, from the banner to the stop; the page calls it
// again for another run. Returns the run's exit status (the page reads it as unsigned:
// C000003B after a syntax error).
int viraxial_run(void);

// The last run's confirmed values, single precision as the run holds them, at the
// offsets of VIRAXIAL_LAST_RUN_*; *itype is the type code. Returns 1 when that run's
// report was complete, 0 when the run ended before (then nothing is written), -1 for a
// null pointer.
int viraxial_last_run(int* itype, float* values);

int viraxial_principal(const float* tensor, const float* angles, double* out);
int viraxial_frames(const float* angles, double* out);
int viraxial_force(const float* force, const float* angles, double* out);

// Writes x, rounded to single precision as the program stores a value, in the report's
// exponent form of width 12 with 6 digits (as "0.500000E+00", "-.500000E+00"), and a
// terminating zero: 13 characters in out. Returns 0, or -1 when out is null.
int viraxial_format_e12_6(double x, char* out);

// Reads `size` bytes as the program reads Angles.txt (file VIRAXIAL_FILE_ANGLES: three
// reals) or Tensor.txt (VIRAXIAL_FILE_TENSOR: the type code, then three reals for a
// force or three rows of three), by the program's own free-form reader. Returns a
// VIRAXIAL_CHECK_* code and sets *why (VIRAXIAL_WHY_*); *itype and the
// VIRAXIAL_CHECK_SIZE floats of values get what was read (zero where nothing was).
// Returns -1 for a bad argument (nothing is written).
//   "30 45 60"                 -> READ, values 30, 45, 60
//   "" (Angles.txt)            -> APOLOGY, END
//   "1E39 2 3"                 -> APOLOGY, CONVERSION
//   "2\n10 2 3\n" (Tensor.txt) -> FAILURE, END (the report 24)
int viraxial_check_file(int file, const char* bytes, int size, int* itype, float* values, int* why);

// Every layout of this header as one JSON object of groups, each an object of offsets
// and sizes by name (lower case, the prefix of its group dropped): for instance
// "principal": {"values": 0, "axes": 3, ..., "size": 39}. A terminated text that lives
// as long as the module.
const char* viraxial_layout(void);

#ifdef __cplusplus
}
#endif
