// Rendering of edited and free-form output statements into records.
#include "text/statement.h"

#include <cstddef>
#include <cstring>

#include "text/format.h"

namespace text {
namespace {

constexpr std::size_t kCapacity = Record::kCapacity;

// One record under construction: a row of blank columns with a current column
// and a written extent. Everything beyond the buffer's capacity is cut off; no
// statement of the program comes near it.
class RecordBuilder {
 public:
  explicit RecordBuilder(RecordSink& sink) : sink_(sink) {}

  void move(int columns) {
    if (columns <= 0) return;
    const auto n = static_cast<std::size_t>(columns);
    column_ = n >= kCapacity - column_ ? kCapacity : column_ + n;
  }

  void text(const char* chars, std::size_t count) {
    if (count == 0) return;  // writes nothing, so the extent stays
    char* p = room();
    const std::size_t left = kCapacity - column_;
    std::memcpy(p, chars, count < left ? count : left);
    advance(count);
  }

  // A field of w columns, formatted in place whenever it fits the buffer.
  void field(ItemKind kind, int w, int d, float value) {
    if (w <= 0) return;
    const auto width = static_cast<std::size_t>(w);
    if (width <= kCapacity - column_) {
      format(kind, w, d, value, room());
      advance(width);
      return;
    }
    // Wider than what is left of the buffer: only the part that fits remains.
    char cut[kCapacity];
    const int shown = static_cast<int>(width < kCapacity ? width : kCapacity);
    format(kind, shown, d, value, cut);
    text(cut, static_cast<std::size_t>(shown));
  }

  // Writes the record (columns up to the written extent) and starts a new one.
  void end() {
    record_.size = extent_;
    sink_.put(record_);
    record_.size = 0;
    column_ = 0;
    extent_ = 0;
  }

 private:
  static void format(ItemKind kind, int w, int d, float value, char* out) {
    if (kind == ItemKind::Exponent) {
      format_exponent(value, w, d, out);
    } else {
      format_fixed(value, w, d, out);
    }
  }

  // Blanks the columns a move skipped; returns where the next characters go.
  char* room() {
    if (column_ > extent_) {
      std::memset(record_.bytes + extent_, ' ', column_ - extent_);
      extent_ = column_;
    }
    return record_.bytes + column_;
  }

  void advance(std::size_t count) {
    column_ = count >= kCapacity - column_ ? kCapacity : column_ + count;
    if (column_ > extent_) extent_ = column_;
  }

  RecordSink& sink_;
  Record record_;
  std::size_t column_ = 0;  // current column minus one
  std::size_t extent_ = 0;  // written extent
};

struct Walk {
  RecordBuilder& out;
  std::span<const float> values;
  std::size_t next = 0;
};

// Walks the items in order, repeat groups expanded in place. Returns false
// when a field finds no value left: the statement ends there.
bool walk(std::span<const Item> items, Walk& w) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    switch (item.kind) {
      case ItemKind::Text:
        w.out.text(item.text.data(), item.text.size());
        break;
      case ItemKind::Move:
        w.out.move(item.a);
        break;
      case ItemKind::End:
        w.out.end();
        break;
      case ItemKind::Group: {
        // The inner items follow the header; a count beyond the layout stops at its end.
        const std::size_t left = items.size() - i - 1;
        const std::size_t wanted = item.b > 0 ? static_cast<std::size_t>(item.b) : 0;
        const std::size_t n = wanted < left ? wanted : left;
        const std::span<const Item> inner = items.subspan(i + 1, n);
        for (int r = 0; r < item.a; ++r) {
          if (!walk(inner, w)) return false;
        }
        i += n;
        break;
      }
      case ItemKind::Exponent:
      case ItemKind::Fixed:
        if (w.next == w.values.size()) return false;
        w.out.field(item.kind, item.a, item.b, w.values[w.next++]);
        break;
    }
  }
  return true;
}

constexpr std::size_t kFreeLineWidth = 80;

// A free-form line: items one after the other from column 1.
class FreeLine {
 public:
  explicit FreeLine(RecordSink& sink) : sink_(sink) {}

  std::size_t used() const { return record_.size; }

  void append(const char* chars, std::size_t count) {
    for (std::size_t i = 0; i < count && record_.size < kCapacity; ++i) {
      record_.bytes[record_.size++] = chars[i];
    }
  }

  void end() {
    sink_.put(record_);
    record_.size = 0;
  }

 private:
  RecordSink& sink_;
  Record record_;
};

}  // namespace

void render_edited(std::span<const Item> layout, std::span<const float> values, RecordSink& sink) {
  RecordBuilder out(sink);
  Walk w{out, values};
  walk(layout, w);
  out.end();
}

void render_free(std::span<const FreeItem> items, RecordSink& sink) {
  FreeLine line(sink);
  enum class Last : unsigned char { LineStart, Number, Text } last = Last::LineStart;
  for (const FreeItem& item : items) {
    if (item.kind == FreeItem::Kind::Text) {
      std::size_t lead = last == Last::Text ? 0 : 1;
      if (line.used() > 0 && line.used() + lead + item.text.size() > kFreeLineWidth) {
        line.end();
        lead = 1;
      }
      // A text longer than a whole line stays in one piece on a line of its own.
      line.append(" ", lead);
      line.append(item.text.data(), item.text.size());
      last = Last::Text;
      continue;
    }
    char number[kFreeRealWidth];
    std::size_t width;
    if (item.kind == FreeItem::Kind::Real) {
      format_free_real(item.real, number);
      width = kFreeRealWidth;
    } else {
      format_free_integer(item.integer, number);
      width = kFreeIntegerWidth;
    }
    if (line.used() > 0 && line.used() + width > kFreeLineWidth) line.end();
    line.append(number, width);
    last = Last::Number;
  }
  line.end();
}

}  // namespace text
