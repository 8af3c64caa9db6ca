// Output statements: the edited statement (a layout applied to values) and
// the free-form statement (items in forms fixed by their type alone).
//
// A layout is a flat list of items. A repeat group is a header item followed
// by its inner items; the matrix row line reads
//   { move(4), group(3, 2), exponent(12, 6), move(2) }
// and gives, for 1, 2, 3, four blanks, "0.100000E+01", two blanks,
// "0.200000E+01", two blanks, "0.300000E+01" (44 characters: a final move
// never lengthens a record).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "text/record.h"

namespace text {

enum class ItemKind : unsigned char { Text, Move, End, Group, Exponent, Fixed };

struct Item {
  ItemKind kind;
  int a = 0;  // Move: columns; Group: repeat count; Exponent, Fixed: width
  int b = 0;  // Group: number of inner items that follow; Exponent, Fixed: digits
  std::string_view text{};
};

constexpr Item text(std::string_view s) {
  return {ItemKind::Text, 0, 0, s};
}
constexpr Item move(int columns) {
  return {ItemKind::Move, columns, 0, {}};
}
constexpr Item end() {
  return {ItemKind::End, 0, 0, {}};
}
constexpr Item group(int count, int inner_items) {
  return {ItemKind::Group, count, inner_items, {}};
}
constexpr Item exponent(int w, int d) {
  return {ItemKind::Exponent, w, d, {}};
}
// The report's one exponent form, E12.6 (format_e12_6); the dialogue echoes
// a typed force in it too.
constexpr Item e12_6() {
  return exponent(12, 6);
}
constexpr Item fixed(int w, int d) {
  return {ItemKind::Fixed, w, d, {}};
}

// Receives each finished record of a statement, in order.
class RecordSink {
 public:
  virtual void put(Record& record) = 0;

 protected:
  ~RecordSink() = default;
};

// Renders an edited statement record by record into the sink. Pure. When the
// values run out, the statement ends at the next field. A record is cut off at
// Record::kCapacity characters (no statement comes near that).
void render_edited(std::span<const Item> layout, std::span<const float> values, RecordSink& sink);

// Free-form output items.
struct FreeItem {
  enum class Kind : unsigned char { Real, Integer, Text } kind;
  float real = 0.0f;
  std::int32_t integer = 0;
  std::string_view text{};
};
constexpr FreeItem free_real(float x) {
  return {FreeItem::Kind::Real, x, 0, {}};
}
constexpr FreeItem free_integer(std::int32_t v) {
  return {FreeItem::Kind::Integer, 0.0f, v, {}};
}
constexpr FreeItem free_text(std::string_view s) {
  return {FreeItem::Kind::Text, 0.0f, 0, s};
}

// Renders a free-form statement (80-column lines) into the sink. Pure. An item
// that does not fit the rest of a line starts the next one; a text longer than
// a whole line stays in one piece on a line of its own.
void render_free(std::span<const FreeItem> items, RecordSink& sink);

}  // namespace text
