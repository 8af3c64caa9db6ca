/*
 * Joins the groups into one JSON text through a bounded append, so a full buffer keeps just the
 * leading part. Names go in unescaped and must hold no quotes or backslashes.
 */
#include "layout_json.h"

namespace viraxial_page {

namespace {

// A small value in decimal, into `out` (room for 12 characters).
const char* decimal(int value, char (&out)[16]) {
  char* p = out + sizeof out - 1;
  *p = '\0';
  const bool negative = value < 0;
  // Unsigned negation also works for the lowest int, whose magnitude no int can hold.
  unsigned v = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  // Fills from the end: -12 stores 2, 1, then the sign; zero still gets one digit.
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative) *--p = '-';
  return p;
}

struct Writer {
  char* out;
  int size;
  int at = 0;
  // Keeps the last byte for the NUL, so size must be at least 1.
  void append(const char* text) {
    while (*text != '\0' && at + 1 < size) out[at++] = *text++;
    out[at] = '\0';
  }
};

}  // namespace

const char* write_layout_json(const LayoutGroup* groups, int count, char* out, int size) {
  if (size <= 0) return out;
  Writer w{out, size};
  char number[16];
  w.out[0] = '\0';
  w.append("{");
  for (int g = 0; g < count; ++g) {
    if (g > 0) w.append(", ");
    w.append("\"");
    w.append(groups[g].name);
    w.append("\": {");
    for (int i = 0; i < groups[g].count; ++i) {
      if (i > 0) w.append(", ");
      w.append("\"");
      w.append(groups[g].fields[i].name);
      w.append("\": ");
      w.append(decimal(groups[g].fields[i].value, number));
    }
    w.append("}");
  }
  w.append("}");
  return out;
}

}  // namespace viraxial_page
