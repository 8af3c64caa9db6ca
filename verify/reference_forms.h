// Reference renderings of the program's five number forms, built from the C
// library's correctly rounded printf conversions and rearranged into each
// form's layout. Independent of the program's own formatter on purpose: the
// verification compares the two.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace reference {

// The text right-aligned in w columns, or w asterisks when it does not fit.
inline std::string fit(std::string text, int w, bool drop_leading_zero) {
  if (static_cast<int>(text.size()) > w && drop_leading_zero) {
    std::size_t zero = text.find("0.");
    if (zero != std::string::npos && (zero == 0 || text[zero - 1] == '-')) text.erase(zero, 1);
  }
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

inline bool not_a_number_form(float x, int w, std::string& out) {
  if (std::isnan(x)) {
    out = " NaN";
  } else if (std::isinf(x)) {
    out = x < 0 ? " -Infinity" : " Infinity";
  } else {
    return false;
  }
  out.resize(static_cast<std::size_t>(w), ' ');
  return true;
}

// Exponent form "0.dddddE+ee" of width w with d digits.
inline std::string exponent(float x, int w, int d) {
  std::string out;
  if (not_a_number_form(x, w, out)) return out;
  if (x == 0) return fit("0." + std::string(static_cast<std::size_t>(d), '0') + "E+00", w, true);
  char buf[64];
  // "%.*e" gives "D.DDDDe+XX" with d significant digits: the value is 0.DDDDD x 10^(XX+1).
  std::snprintf(buf, sizeof buf, "%.*e", d - 1, static_cast<double>(std::fabs(x)));
  std::string digits;
  digits.push_back(buf[0]);
  const char* e = std::strchr(buf, 'e');
  digits.append(buf + 2, static_cast<std::size_t>(e - (buf + 2)));
  int exp10 = std::atoi(e + 1) + 1;
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
  std::string text = std::string(x < 0 ? "-" : "") + "0." + digits + tail;
  return fit(text, w, true);
}

// Fixed form of width w with d digits after the point.
inline std::string fixed(float x, int w, int d) {
  std::string out;
  if (not_a_number_form(x, w, out)) return out;
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*f", d, static_cast<double>(x));
  std::string text = buf;
  // A result of zero carries no minus sign.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return fit(text, w, true);
}

// Free-form real, 15 columns.
inline std::string free_real(float x) {
  if (x == 0) return "  0.0000000E+00";
  std::string out;
  if (not_a_number_form(x, 15, out)) return out;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(std::fabs(x)));
  int exp10 = std::atoi(std::strchr(buf, 'e') + 1);
  std::string sign = x < 0 ? "-" : "";
  if (exp10 >= -1 && exp10 <= 6) {
    // Seven significant digits with the point after the integer digits.
    std::string digits;
    digits.push_back(buf[0]);
    digits.append(buf + 2, 6);
    std::string text;
    if (exp10 == -1) {
      text = "0." + digits;
    } else {
      text = digits.substr(0, static_cast<std::size_t>(exp10) + 1) + "." +
             digits.substr(static_cast<std::size_t>(exp10) + 1);
    }
    text = sign + text;
    return std::string(11 - text.size(), ' ') + text + "    ";
  }
  std::snprintf(buf, sizeof buf, "%.7E", static_cast<double>(std::fabs(x)));
  std::string text = sign + buf;
  return std::string(15 - text.size(), ' ') + text;
}

// Free-form integer, 12 columns.
inline std::string free_integer(int v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%12d", v);
  return buf;
}

}  // namespace reference
