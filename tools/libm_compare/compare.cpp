// Prints the double-precision results of sine, cosine and arc cosine of
// single-precision arguments, and the single-precision results of whole runs
// of the rotation routines, as hexadecimal bit patterns, one line each. Built
// natively and with MinGW-w64 (run.sh), the two outputs are compared line by
// line: the elementary functions of the two C libraries may differ in the last
// bit, and this measures how often that happens and whether it ever reaches a
// value the report prints. The program itself uses its own functions
// (rotation/elementary.h), which must give the same bits in both builds.
//
//   compare functions   the C library's sin, cos, acos of a seeded sample and
//                       of sweeps
//   compare own         the program's sine, cosine, arc_cosine of the same
//                       arguments
//   compare runs        DCM, AXANG, the force and the tensor results of
//                       seeded angle triples, as the program computes them
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "rotation/elementary.h"
#include "rotation/rotation.h"

namespace {

// A small generator with the same sequence everywhere (splitmix64).
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi), rounded to single precision.
  float uniform(double lo, double hi) {
    return static_cast<float>(lo + (hi - lo) * static_cast<double>(next() >> 11) * 0x1p-53);
  }
};

std::uint32_t bits(float x) {
  std::uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}
std::uint64_t bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}
float from_bits(std::uint32_t b) {
  float x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// The three functions compared: the C library's or the program's own.
struct Functions {
  double (*sin)(double);
  double (*cos)(double);
  double (*acos)(double);
};
const Functions kLibrary = {[](double x) { return std::sin(x); },
                            [](double x) { return std::cos(x); },
                            [](double x) { return std::acos(x); }};
// The program's functions take the single-precision argument (every argument
// here is one).
const Functions kOwn = {[](double x) { return rotation::sine(static_cast<float>(x)); },
                        [](double x) { return rotation::cosine(static_cast<float>(x)); },
                        [](double x) { return rotation::arc_cosine(x); }};

// Kind letter, argument and the three results (acos only within [-1, 1]).
void functions_line(const Functions& f, char kind, float x) {
  double d = static_cast<double>(x);
  volatile double s = f.sin(d);
  volatile double c = f.cos(d);
  if (d >= -1.0 && d <= 1.0) {
    volatile double a = f.acos(d);
    std::printf("%c %08" PRIx32 " %016" PRIx64 " %016" PRIx64 " %016" PRIx64 "\n", kind, bits(x),
                bits(static_cast<double>(s)), bits(static_cast<double>(c)),
                bits(static_cast<double>(a)));
  } else {
    std::printf("%c %08" PRIx32 " %016" PRIx64 " %016" PRIx64 " -\n", kind, bits(x),
                bits(static_cast<double>(s)), bits(static_cast<double>(c)));
  }
}

void functions(const Functions& f) {
  // Every 4099th float in [-2 pi, 2 pi] (the radians of one turn either way).
  const std::uint32_t two_pi = bits(2.0f * rotation::PI);
  for (std::uint32_t b = 0; b <= two_pi; b += 4099) {
    functions_line(f, 's', from_bits(b));
    functions_line(f, 's', from_bits(b | 0x80000000u));
  }
  // Every 2003rd float in [-1, 1] (the arguments of the arc cosine).
  for (std::uint32_t b = 0; b <= bits(1.0f); b += 2003) {
    functions_line(f, 'a', from_bits(b));
    functions_line(f, 'a', from_bits(b | 0x80000000u));
  }
  // A seeded sample of radians of angles up to ten turns, and of arguments
  // near the multiples of pi / 2 (where results are small residues).
  Random random{20240607};
  for (int i = 0; i < 1000000; ++i)
    functions_line(f, 'r', random.uniform(-20 * 3.141592653589793, 20 * 3.141592653589793));
  for (int i = 0; i < 200000; ++i) {
    float base = rotation::to_radians(90.0f * static_cast<float>(random.next() % 41) - 1800.0f);
    std::uint32_t b = bits(base) + static_cast<std::uint32_t>(random.next() % 33) - 16u;
    functions_line(f, 'q', from_bits(b));
  }
}

void print(const char* tag, int n, const float* v) {
  std::printf(" %s", tag);
  for (int i = 0; i < n; ++i) std::printf(" %08" PRIx32, bits(v[i]));
}

// One run of the mathematics, as the program computes it from the typed angles.
void run_line(int index, float teta, float beta, float psi) {
  float TETAR = rotation::to_radians(teta);
  float BETAR = rotation::to_radians(beta);
  float PSIR = rotation::to_radians(psi);
  rotation::Mat3 DCM, AXANG;
  rotation::DCOSINE(TETAR, BETAR, PSIR, DCM, AXANG);
  rotation::Vec3 FVEC, FVECN;
  FVEC(1) = 100.0f;
  FVEC(2) = -35.5f;
  FVEC(3) = 12.25f;
  float FMAG = 0;
  rotation::FORCE(FVEC, FVECN, DCM);
  rotation::MAG(FMAG, FVECN);
  rotation::Mat3 TENS, TENSN;
  const float tensor[9] = {10, 4.5f, 0, 4.5f, -20, -6.25f, 0, -6.25f, 30};
  std::memcpy(TENS.m, tensor, sizeof tensor);
  rotation::Vec3 TINV;
  rotation::ROTATE3(TENS, TENSN, DCM);
  rotation::INVAR(TENSN, TINV);
  std::printf("%d %08" PRIx32 " %08" PRIx32 " %08" PRIx32, index, bits(teta), bits(beta),
              bits(psi));
  print("DCM", 9, DCM.m);
  print("AXANG", 9, AXANG.m);
  print("FVECN", 3, FVECN.v);
  print("FMAG", 1, &FMAG);
  print("TENSN", 9, TENSN.m);
  print("TINV", 3, TINV.v);
  std::printf("\n");
}

void runs() {
  Random random{19790101};
  int index = 0;
  // Whole degrees, as students type them, and multiples of 15 with quarter turns.
  for (int i = 0; i < 20000; ++i) {
    auto whole = [&] { return static_cast<float>(static_cast<int>(random.next() % 721) - 360); };
    run_line(index++, whole(), whole(), whole());
  }
  for (int t = -360; t <= 360; t += 15) {
    for (int b = -360; b <= 360; b += 45) {
      for (int p = -360; p <= 360; p += 45) {
        run_line(index++, static_cast<float>(t), static_cast<float>(b), static_cast<float>(p));
      }
    }
  }
  // Real angles typed with decimals.
  for (int i = 0; i < 20000; ++i) {
    run_line(index++, random.uniform(-720, 720), random.uniform(-720, 720),
             random.uniform(-720, 720));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "functions") == 0) {
    functions(kLibrary);
  } else if (argc == 2 && std::strcmp(argv[1], "own") == 0) {
    functions(kOwn);
  } else if (argc == 2 && std::strcmp(argv[1], "runs") == 0) {
    runs();
  } else {
    std::fprintf(stderr, "usage: compare functions|own|runs\n");
    return 2;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
