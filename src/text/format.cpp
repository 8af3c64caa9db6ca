// Number forms by exact integer arithmetic.
//
// A finite single-precision value is m * 2^e with m < 2^24. Its decimal digits
// come from D = floor(|x| * 10^s) and a sticky flag telling whether anything
// was dropped: for s >= 0 that is m * 5^s shifted by e + s bits (the product
// needs up to 192 bits for the tiniest values), for s < 0 an integer division
// of m * 2^e (below 2^128) by 10^-s. D carries one guard digit beyond the
// digits shown; guard digit and sticky flag give the rounding to nearest with
// ties to even. No library formatting is used anywhere.
#include "text/format.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "compat/bit.h"

namespace text {
namespace {

__extension__ typedef unsigned __int128 u128;

constexpr int kMaxPow5 = 55;   // 5^55 < 2^128
constexpr int kMaxPow10 = 38;  // 10^38 < 2^128

constexpr std::array<u128, kMaxPow5 + 1> make_pow5() {
  std::array<u128, kMaxPow5 + 1> p{};
  p[0] = 1;
  for (int i = 1; i <= kMaxPow5; ++i) p[i] = p[i - 1] * 5;
  return p;
}
constexpr std::array<u128, kMaxPow10 + 1> make_pow10() {
  std::array<u128, kMaxPow10 + 1> p{};
  p[0] = 1;
  for (int i = 1; i <= kMaxPow10; ++i) p[i] = p[i - 1] * 10;
  return p;
}
constexpr auto kPow5 = make_pow5();
constexpr auto kPow10 = make_pow10();

// Largest digit counts the forms accept: D must stay below 2^64 for the
// exponent form (digits + guard digit + one spare digit) and below 2^128 for
// the fixed form (2^24 * 10^(digits + 1)).
constexpr int kMaxExponentDigits = 17;
constexpr int kMaxFixedDigits = 30;

constexpr bool fits64(u128 v) {
  return (v >> 64) == 0;
}

// q = v / d, r = v % d, with 64-bit instructions whenever both fit.
inline u128 divmod(u128 v, u128 d, u128& r) {
  if (fits64(v) && fits64(d)) {
    const auto a = static_cast<std::uint64_t>(v);
    const auto b = static_cast<std::uint64_t>(d);
    r = a % b;
    return a / b;
  }
  r = v % d;
  return v / d;
}

// floor(v / 2^shift) for v = w[0] + w[1] 2^64 + w[2] 2^128; the quotient must
// fit 128 bits. Dropped one bits set sticky.
u128 shift_right(const std::uint64_t (&w)[3], int shift, bool& sticky) {
  if (shift >= 192) {
    sticky = sticky || (w[0] | w[1] | w[2]) != 0;
    return 0;
  }
  const int limb = shift / 64;
  const int bit = shift % 64;
  for (int i = 0; i < limb; ++i) sticky = sticky || w[i] != 0;
  if (bit != 0 && (w[limb] & ((std::uint64_t{1} << bit) - 1)) != 0) sticky = true;
  std::uint64_t r[3] = {0, 0, 0};
  for (int i = 0; i + limb < 3; ++i) {
    std::uint64_t v = w[i + limb] >> bit;
    if (bit != 0 && i + limb + 1 < 3) v |= w[i + limb + 1] << (64 - bit);
    r[i] = v;
  }
  return (static_cast<u128>(r[1]) << 64) | r[0];
}

// floor(m * 2^e * 10^s), m < 2^24; sticky is set when the floor dropped
// anything. The caller keeps the result below 2^128 and s within
// [-kMaxPow10, kMaxPow5 + 13].
u128 scale(std::uint32_t m, int e, int s, bool& sticky) {
  if (s >= 0) {
    const int shift = e + s;
    std::uint64_t w[3];
    if (s <= 40) {  // m * 5^40 < 2^117
      const u128 p = static_cast<u128>(m) * kPow5[s];
      if (shift >= 0) return p << shift;
      if (-shift < 128) {
        if ((p & ((static_cast<u128>(1) << -shift) - 1)) != 0) sticky = true;
        return p >> -shift;
      }
      w[0] = static_cast<std::uint64_t>(p);
      w[1] = static_cast<std::uint64_t>(p >> 64);
      w[2] = 0;
    } else {
      // a * 5^b with a = m * 5^(s - b) below 2^64 and 5^b below 2^128.
      const int b = s > kMaxPow5 ? kMaxPow5 : s;
      const std::uint64_t a = m * static_cast<std::uint64_t>(kPow5[s - b]);
      const u128 p = kPow5[b];
      const u128 lo = static_cast<u128>(a) * static_cast<std::uint64_t>(p);
      const u128 hi = static_cast<u128>(a) * static_cast<std::uint64_t>(p >> 64);
      const u128 mid = (lo >> 64) + static_cast<std::uint64_t>(hi);
      w[0] = static_cast<std::uint64_t>(lo);
      w[1] = static_cast<std::uint64_t>(mid);
      w[2] = static_cast<std::uint64_t>((hi >> 64) + (mid >> 64));
      if (shift >= 0) return ((static_cast<u128>(w[1]) << 64) | w[0]) << shift;
    }
    return shift_right(w, -shift, sticky);
  }
  const u128 divisor = kPow10[-s];
  u128 n;
  if (e >= 0) {
    n = static_cast<u128>(m) << e;
  } else {
    const int drop = -e;
    if (drop >= 32) {
      sticky = sticky || m != 0;
      return 0;
    }
    if ((m & ((std::uint32_t{1} << drop) - 1)) != 0) sticky = true;
    n = m >> drop;
  }
  u128 r;
  const u128 q = divmod(n, divisor, r);
  if (r != 0) sticky = true;
  return q;
}

struct Parts {
  bool negative;
  bool nan;
  bool infinite;
  std::uint32_t m;  // 0 for zero
  int e;
};

Parts decompose(float x) {
  const auto bits = compat::bit_cast<std::uint32_t>(x);
  const std::uint32_t exponent = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  Parts p{(bits >> 31) != 0, false, false, 0, 0};
  if (exponent == 0xFF) {
    p.nan = fraction != 0;
    p.infinite = fraction == 0;
  } else if (exponent == 0) {
    p.m = fraction;
    p.e = -149;
  } else {
    p.m = fraction | 0x800000;
    p.e = static_cast<int>(exponent) - 150;
  }
  return p;
}

// The P leading digits of m * 2^e (m > 0): D in [10^(P-1), 10^P) with
// |x| = 0.D... * 10^exp10, plus the sticky flag of the digits beyond.
std::uint64_t leading_digits(std::uint32_t m, int e, int P, int& exp10, bool& sticky) {
  // 2^n <= |x| < 2^(n+1); floor(n log10 2) + 1 is the decimal exponent or one below it.
  const int n = e + std::bit_width(m) - 1;
  exp10 = ((n * 78913) >> 18) + 1;
  for (;;) {
    sticky = false;
    // The estimate is the exponent or one below it, so D < 10^(P+1) < 2^64.
    auto D = static_cast<std::uint64_t>(scale(m, e, P - exp10, sticky));
    while (D >= kPow10[P]) {
      if (D % 10 != 0) sticky = true;
      D /= 10;
      ++exp10;
    }
    if (D >= kPow10[P - 1]) return D;
    --exp10;  // estimate one too high: take one more digit
  }
}

// Rounds the P digits of D (with sticky) to n digits, ties to even; a carry
// into a new digit raises exp10.
std::uint64_t round_to(std::uint64_t D, int P, bool sticky, int n, int& exp10) {
  const auto div = static_cast<std::uint64_t>(kPow10[P - n]);
  std::uint64_t q = D / div;
  const std::uint64_t r = D % div;
  const std::uint64_t half = div / 2;
  if (r > half || (r == half && (sticky || (q & 1) != 0))) ++q;
  if (q == static_cast<std::uint64_t>(kPow10[n])) {
    q = static_cast<std::uint64_t>(kPow10[n - 1]);
    ++exp10;
  }
  return q;
}

// Writes the decimal digits of v ending just before end; returns the first.
char* digits_before(u128 v, char* end) {
  while (!fits64(v)) {
    u128 r;
    v = divmod(v, 10, r);
    *--end = static_cast<char>('0' + static_cast<int>(r));
  }
  auto u = static_cast<std::uint64_t>(v);
  do {
    *--end = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  return end;
}

// Exactly count digits of v, zero-padded on the left.
char* put_fixed_digits(u128 v, int count, char* out) {
  char* p = out + count;
  while (p != out) {
    u128 r;
    v = divmod(v, 10, r);
    *--p = static_cast<char>('0' + static_cast<int>(r));
  }
  return out + count;
}

char* put_exponent(int exp10, char* p) {
  *p++ = 'E';
  *p++ = exp10 < 0 ? '-' : '+';
  const int a = exp10 < 0 ? -exp10 : exp10;  // at most 45 for single precision
  *p++ = static_cast<char>('0' + a / 10 % 10);
  *p++ = static_cast<char>('0' + a % 10);
  return p;
}

void fill(char* out, int count, char c) {
  for (int i = 0; i < count; ++i) out[i] = c;
}

void asterisks(int w, char* out) {
  fill(out, w, '*');
}

// Right-aligns text[0, len) in w columns; when it is longer than w, the "0"
// at zero_at (or -1 for none) is dropped, and if still too long, asterisks.
void place(const char* text, int len, int zero_at, int w, char* out) {
  int skip = -1;
  if (len > w && zero_at >= 0) {
    skip = zero_at;
    --len;
  }
  if (len > w) {
    asterisks(w, out);
    return;
  }
  const int pad = w - len;
  fill(out, pad, ' ');
  char* p = out + pad;
  for (int i = 0; p != out + w; ++i) {
    if (i != skip) *p++ = text[i];
  }
}

void non_number(const Parts& p, int w, char* out) {
  const char* text = p.nan ? " NaN" : p.negative ? " -Infinity" : " Infinity";
  int i = 0;
  for (; i < w && text[i] != '\0'; ++i) out[i] = text[i];
  fill(out + i, w - i, ' ');
}

}  // namespace

void format_exponent(float x, int w, int d, char* out) {
  if (w <= 0) return;
  const Parts p = decompose(x);
  if (p.nan || p.infinite) {
    non_number(p, w, out);
    return;
  }
  if (d < 1 || d > kMaxExponentDigits) {
    asterisks(w, out);
    return;
  }
  char text[4 + kMaxExponentDigits + 4];
  char* t = text;
  int exp10 = 0;
  if (p.m == 0) {
    *t++ = '0';
    *t++ = '.';
    fill(t, d, '0');
    t += d;
  } else {
    bool sticky = false;
    const std::uint64_t D = leading_digits(p.m, p.e, d + 1, exp10, sticky);
    const std::uint64_t q = round_to(D, d + 1, sticky, d, exp10);
    if (p.negative) *t++ = '-';
    *t++ = '0';
    *t++ = '.';
    t = put_fixed_digits(q, d, t);
  }
  t = put_exponent(exp10, t);
  const int zero_at = p.negative && p.m != 0 ? 1 : 0;
  place(text, static_cast<int>(t - text), zero_at, w, out);
}

void format_fixed(float x, int w, int d, char* out) {
  if (w <= 0) return;
  const Parts p = decompose(x);
  if (p.nan || p.infinite) {
    non_number(p, w, out);
    return;
  }
  if (d < 0 || d > kMaxFixedDigits) {
    asterisks(w, out);
    return;
  }
  u128 whole = 0;
  u128 frac = 0;
  if (p.e >= 0) {
    // An integer below 2^128: nothing to round. Too many integer digits for
    // the field is settled before any digit is made.
    whole = static_cast<u128>(p.m) << p.e;
    const int room = w - d - 1 - (p.negative ? 1 : 0);
    if (room < 1 || (room <= kMaxPow10 && whole >= kPow10[room])) {
      asterisks(w, out);
      return;
    }
  } else if (p.m != 0) {
    // |x| < 2^24, so |x| * 10^(d + 1) < 2^128.
    bool sticky = false;
    const u128 D = scale(p.m, p.e, d + 1, sticky);
    u128 guard;
    u128 q = divmod(D, 10, guard);
    if (guard > 5 || (guard == 5 && (sticky || (q & 1) != 0))) ++q;
    whole = divmod(q, kPow10[d], frac);
  }
  const bool zero = whole == 0 && frac == 0;
  // Sign, up to 39 integer digits, point, digits.
  char text[1 + 40 + 1 + kMaxFixedDigits];
  char* t = text;
  if (p.negative && !zero) *t++ = '-';
  const int zero_at = whole == 0 ? static_cast<int>(t - text) : -1;
  char digits[40];
  char* const digits_end = digits + sizeof digits;
  for (const char* c = digits_before(whole, digits_end); c != digits_end; ++c) *t++ = *c;
  *t++ = '.';
  t = put_fixed_digits(frac, d, t);
  place(text, static_cast<int>(t - text), zero_at, w, out);
}

void format_free_real(float x, char* out) {
  const Parts p = decompose(x);
  if (p.nan || p.infinite) {
    non_number(p, kFreeRealWidth, out);
    return;
  }
  if (p.m == 0) {
    const char zero[] = "  0.0000000E+00";
    for (int i = 0; i < kFreeRealWidth; ++i) out[i] = zero[i];
    return;
  }
  constexpr int P = 9;
  bool sticky = false;
  int exp10 = 0;
  const std::uint64_t D = leading_digits(p.m, p.e, P, exp10, sticky);
  int exp7 = exp10;
  const std::uint64_t q7 = round_to(D, P, sticky, 7, exp7);
  char text[kFreeRealWidth];
  char* t = text;
  if (p.negative) *t++ = '-';
  if (exp7 >= 0 && exp7 <= 7) {
    // 0.1 <= rounded magnitude < 10^7: the seven digits with the point placed.
    char digits[7];
    put_fixed_digits(q7, 7, digits);
    if (exp7 == 0) *t++ = '0';
    for (int i = 0; i < 7; ++i) {
      if (i == exp7) *t++ = '.';
      *t++ = digits[i];
    }
    if (exp7 == 7) *t++ = '.';
    constexpr int kFixedPart = kFreeRealWidth - 4;
    place(text, static_cast<int>(t - text), -1, kFixedPart, out);
    fill(out + kFixedPart, 4, ' ');
    return;
  }
  int exp8 = exp10;
  const std::uint64_t q8 = round_to(D, P, sticky, 8, exp8);
  char digits[8];
  put_fixed_digits(q8, 8, digits);
  *t++ = digits[0];
  *t++ = '.';
  for (int i = 1; i < 8; ++i) *t++ = digits[i];
  t = put_exponent(exp8 - 1, t);
  place(text, static_cast<int>(t - text), -1, kFreeRealWidth, out);
}

void format_free_integer(std::int32_t v, char* out) {
  char text[kFreeIntegerWidth];
  char* const end = text + kFreeIntegerWidth;
  const std::int64_t wide = v;
  char* first = digits_before(static_cast<u128>(wide < 0 ? -wide : wide), end);
  if (wide < 0) *--first = '-';
  place(first, static_cast<int>(end - first), -1, kFreeIntegerWidth, out);
}

}  // namespace text
