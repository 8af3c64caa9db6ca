#include "text/freeform.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>

#include "compat/charconv.h"

namespace text {

namespace {

// Significant digits kept of a number; any further digit only counts into the
// exponent and, when it is not zero, into the sticky digit. More than enough
// for the nearest single-precision value in every case.
constexpr int kMaxDigits = 128;
// An explicit exponent saturates here: far beyond any finite or non-zero value.
constexpr std::int64_t kExponentCap = 1'000'000'000'000;

constexpr int kEndOfLine = -1;
constexpr int kReadFailed = -2;

// Characters of the current line, across the pieces the source hands out.
class Cursor {
 public:
  explicit Cursor(LineSource& source) : source_(source) {}

  // The next character (0 to 255), kEndOfLine or kReadFailed; not consumed.
  int peek() {
    if (at_ < piece_.size()) return static_cast<unsigned char>(piece_[at_]);
    if (end_of_line_) return kEndOfLine;
    if (source_.piece(piece_) != LineSource::Status::Ok) return kReadFailed;
    at_ = 0;
    ends_line_ = false;
    if (piece_.empty()) {
      end_of_line_ = true;
      return kEndOfLine;
    }
    return static_cast<unsigned char>(piece_[0]);
  }
  void advance() { ++at_; }  // only after a peek that returned a character

  // A new line has been started on the source.
  void restart() {
    piece_ = {};
    at_ = 0;
    end_of_line_ = false;
    ends_line_ = false;
  }

  // The current piece as plain pointers: valid after a peek that returned a
  // character, up to the next peek past the piece's end or extend().
  const char* here() const { return piece_.data() + at_; }
  const char* end() const { return piece_.data() + piece_.size(); }
  void move_to(const char* p) { at_ = static_cast<std::size_t>(p - piece_.data()); }
  // Skips blanks and tabs within the current piece.
  void skip_blanks() {
    while (at_ < piece_.size() && (piece_[at_] == ' ' || piece_[at_] == '\t')) ++at_;
  }

  // True when the current piece is known to run to the line's end.
  bool piece_ends_line() const { return ends_line_; }

  // Takes the current piece again from here on, now with at least one more
  // byte of the line behind it when the line has one (the rest of the piece
  // must be short). False when the system fails the read.
  bool extend() {
    const std::size_t n = piece_.size() - at_;
    source_.unread(n);
    if (source_.piece(piece_) != LineSource::Status::Ok) return false;
    at_ = 0;
    ends_line_ = piece_.size() == n;
    return true;
  }

 private:
  LineSource& source_;
  std::string_view piece_;
  std::size_t at_ = 0;
  bool end_of_line_ = false;
  bool ends_line_ = false;
};

bool is_separator(int c) {
  return c == ' ' || c == '\t' || c == ',' || c == '/' || c == kEndOfLine;
}
bool is_digit(int c) {
  return c >= '0' && c <= '9';
}
bool is_truth_letter(int c) {
  return c == 'T' || c == 't' || c == 'F' || c == 'f';
}
bool is_exponent_letter(int c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
}

// One value as read: a number (digits times a power of ten), a truth value,
// or a null value (from "r*"), with its repeat count.
struct Value {
  enum class Kind { Number, Truth, Null } kind = Kind::Number;
  std::int64_t repeat = 1;
  bool negative = false;
  bool real_form = false;   // has a point or an exponent
  char digits[kMaxDigits];  // significant digits, no leading zero
  int count = 0;
  bool sticky = false;     // a dropped digit was not zero
  std::int64_t scale = 0;  // the number is digits * 10^scale
  bool truth = false;

  void clear_number() {
    negative = false;
    real_form = false;
    count = 0;
    sticky = false;
    scale = 0;
  }
};

enum class Scan { Ok, Syntax, ReadFailed };

// Reads digits into the number: before the point they keep its scale (or
// raise it once the buffer is full), after the point they lower it.
// Returns the next character after the digits.
int scan_digits(Cursor& in, Value& v, bool fraction, std::int64_t* whole) {
  int c = in.peek();
  while (is_digit(c)) {
    const char d = static_cast<char>(c);
    if (whole != nullptr && *whole <= std::numeric_limits<std::int32_t>::max()) {
      *whole = *whole * 10 + (d - '0');
    }
    if (v.count == 0 && d == '0') {
      if (fraction) --v.scale;  // a leading zero is not significant
    } else if (v.count < kMaxDigits) {
      v.digits[v.count++] = d;
      if (fraction) --v.scale;
    } else {
      if (!fraction) ++v.scale;
      if (d != '0') v.sticky = true;
    }
    in.advance();
    c = in.peek();
  }
  return c;
}

// Reads the digits of an exponent, saturating; the count of digits read.
int scan_exponent_digits(Cursor& in, std::int64_t& e, int& c) {
  int n = 0;
  c = in.peek();
  while (is_digit(c)) {
    if (e < kExponentCap) e = e * 10 + (c - '0');
    ++n;
    in.advance();
    c = in.peek();
  }
  return n;
}

// Reads one value, up to (not including) the separator after it.
Scan scan_value(Cursor& in, Value& v, bool allow_repeat) {
  v.clear_number();
  v.kind = Value::Kind::Number;
  if (allow_repeat) v.repeat = 1;
  int c = in.peek();
  if (c == kReadFailed) return Scan::ReadFailed;

  bool point = false;
  if (c == '.') {
    in.advance();
    c = in.peek();
    point = true;
  }
  if (is_truth_letter(c)) {
    v.kind = Value::Kind::Truth;
    v.truth = c == 'T' || c == 't';
    while (!is_separator(c) && c != kReadFailed) {
      in.advance();
      c = in.peek();
    }
    return c == kReadFailed ? Scan::ReadFailed : Scan::Ok;
  }

  bool sign = false;
  if (!point && (c == '+' || c == '-')) {
    sign = true;
    v.negative = c == '-';
    in.advance();
    c = in.peek();
    if (c == '.') {
      in.advance();
      point = true;
    }
  }

  bool any_digit = false;
  if (!point) {
    std::int64_t whole = 0;  // the digits as a possible repeat count
    c = in.peek();
    if (is_digit(c)) {
      any_digit = true;
      c = scan_digits(in, v, false, sign ? nullptr : &whole);
    }
    if (c == '*' && allow_repeat && any_digit && !sign) {
      // A repeat count: a whole number above zero that fits an integer.
      if (whole == 0 || whole > std::numeric_limits<std::int32_t>::max()) return Scan::Syntax;
      in.advance();
      c = in.peek();
      if (c == kReadFailed) return Scan::ReadFailed;
      if (is_separator(c)) {
        v.kind = Value::Kind::Null;
        v.repeat = whole;
        return Scan::Ok;
      }
      Scan s = scan_value(in, v, false);
      v.repeat = whole;
      return s;
    }
    if (c == '.') {
      in.advance();
      point = true;
    }
  }
  if (point) {
    v.real_form = true;
    if (is_digit(in.peek())) any_digit = true;
    c = scan_digits(in, v, true, nullptr);
  }
  if (c == kReadFailed) return Scan::ReadFailed;
  if (!any_digit) return Scan::Syntax;  // a lone sign or point, a letter first

  // The exponent: a letter with an optional signed integer, or a sign and digits.
  std::int64_t e = 0;
  bool e_negative = false;
  if (is_exponent_letter(c)) {
    v.real_form = true;
    in.advance();
    c = in.peek();
    if (c == '+' || c == '-') {
      e_negative = c == '-';
      in.advance();
      if (scan_exponent_digits(in, e, c) == 0) return Scan::Syntax;
    } else if (is_digit(c)) {
      scan_exponent_digits(in, e, c);
    }
  } else if (c == '+' || c == '-') {
    v.real_form = true;
    e_negative = c == '-';
    in.advance();
    if (scan_exponent_digits(in, e, c) == 0) return Scan::Syntax;
  }
  if (c == kReadFailed) return Scan::ReadFailed;
  if (!is_separator(c)) return Scan::Syntax;
  v.scale += e_negative ? -e : e;
  return Scan::Ok;
}

ReadStatus assign_real(const Value& v, float& x) {
  if (v.kind == Value::Kind::Truth) {
    x = v.truth ? -1.0f : 0.0f;
    return ReadStatus::Ok;
  }
  const float zero = v.negative ? -0.0f : 0.0f;
  if (v.count == 0) {
    x = zero;
    return ReadStatus::Ok;
  }
  // Decimal exponent of the leading digit: the value lies in [10^lead, 10^(lead+1)).
  // The largest float is below 10^39, half the smallest above 10^-46.
  const std::int64_t lead = v.scale + v.count - 1;
  if (lead > 39) return ReadStatus::ConversionError;
  if (lead < -47) {
    x = zero;
    return ReadStatus::Ok;
  }
  // "-d.ddd[1]e-xx": the kept digits, the sticky digit, the exponent.
  char text[1 + kMaxDigits + 2 + 8];
  std::size_t n = 0;
  if (v.negative) text[n++] = '-';
  text[n++] = v.digits[0];
  text[n++] = '.';
  for (int i = 1; i < v.count; ++i) text[n++] = v.digits[i];
  if (v.sticky) text[n++] = '1';
  text[n++] = 'e';
  auto r = std::to_chars(text + n, text + sizeof text, static_cast<int>(lead));
  n = static_cast<std::size_t>(r.ptr - text);

  float value = 0.0f;
  auto [ptr, ec] = compat::from_chars(text, text + n, value);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // Out of range both ways: only too large a value is an error.
    if (lead >= 0) return ReadStatus::ConversionError;
    x = zero;
    return ReadStatus::Ok;
  }
  if (ec != std::errc())
    return ReadStatus::ConversionError;  // cannot happen: the text is well formed
  x = value;
  return ReadStatus::Ok;
}

ReadStatus assign_integer(const Value& v, std::int32_t& out) {
  if (v.kind == Value::Kind::Truth) return ReadStatus::SyntaxError;
  // Digits, or a real form truncated toward zero: the whole part exactly.
  std::int64_t whole = 0;
  if (v.count != 0) {
    const std::int64_t whole_digits = v.scale + v.count;
    if (whole_digits > 10) return ReadStatus::ConversionError;
    for (std::int64_t i = 0; i < whole_digits; ++i) {
      whole = whole * 10 + (i < v.count ? v.digits[i] - '0' : 0);
    }
  }
  if (v.negative) whole = -whole;
  if (whole < std::numeric_limits<std::int32_t>::min() ||
      whole > std::numeric_limits<std::int32_t>::max()) {
    return ReadStatus::ConversionError;
  }
  out = static_cast<std::int32_t>(whole);
  return ReadStatus::Ok;
}

// The longest token the fast lane takes; longer ones take the careful path.
constexpr std::ptrdiff_t kFastLength = 40;

enum class Fast { Done, Other, ReadFailed };

// The common case of a real: "[-]digits[.[digits]][(e|E)[+-]digits]"
// followed by a separator, converted straight from the line's bytes. From a
// leading digit, that form is exactly the longest text std::from_chars takes,
// so the conversion itself finds the token's end; the byte there must be a
// separator. Done when the value has been assigned and the cursor stands
// after it; Other, with nothing consumed and nothing assigned, for every other
// form and for any value the conversion does not take as it stands (out of
// range both ways), which the careful path then reads and reports.
Fast fast_real(Cursor& in, float& x) {
  for (;;) {
    const char* const p = in.here();
    const char* const end = in.end();
    // A digit first, after an optional minus: no "inf" or "nan", no point first.
    const char* const first_digit = *p == '-' ? p + 1 : p;
    if (first_digit == end || !is_digit(*first_digit)) return Fast::Other;
    float value = 0.0f;
    const auto [q, ec] = compat::from_chars(p, end, value);
    if (ec != std::errc() || q - p > kFastLength) return Fast::Other;
    const std::ptrdiff_t length = q - p;
    if (q != end) {
      if (!is_separator(static_cast<unsigned char>(*q))) return Fast::Other;
    } else if (!in.piece_ends_line()) {
      // The value may go on in the line's next bytes: look again with them,
      // unless the line ends right there and the value stands as converted.
      if (!in.extend()) return Fast::ReadFailed;
      if (!in.piece_ends_line()) continue;
    }
    x = value;
    in.move_to(in.here() + length);
    return Fast::Done;
  }
}

ReadStatus from_line(LineSource::Status s) {
  return s == LineSource::Status::End ? ReadStatus::End : ReadStatus::ReadError;
}

}  // namespace

ReadStatus read_values(LineSource& source, std::span<const Target> targets) {
  LineSource::Status line = source.next_line();
  if (line != LineSource::Status::Ok) return from_line(line);
  Cursor in(source);

  std::size_t next = 0;
  // The start counts as just after a comma, so a comma first is a null value.
  bool after_comma = true;
  Value v;
  while (next < targets.size()) {
    const int c = in.peek();
    if (c == kReadFailed) return ReadStatus::ReadError;
    if (c == ' ' || c == '\t') {
      in.skip_blanks();
      continue;
    }
    if (c == kEndOfLine) {  // a line end counts as a blank
      line = source.next_line();
      if (line != LineSource::Status::Ok) return from_line(line);
      in.restart();
      continue;
    }
    if (c == ',') {
      in.advance();
      if (after_comma) ++next;  // null value: the target keeps its value
      after_comma = true;
      continue;
    }
    if (c == '/') return ReadStatus::Ok;

    if (targets[next].kind == Target::Kind::Real && (c == '-' || is_digit(c))) {
      const Fast f = fast_real(in, *targets[next].real);
      if (f == Fast::ReadFailed) return ReadStatus::ReadError;
      if (f == Fast::Done) {
        after_comma = false;
        ++next;
        continue;
      }
    }
    switch (scan_value(in, v, true)) {
      case Scan::Ok:
        break;
      case Scan::Syntax:
        return ReadStatus::SyntaxError;
      case Scan::ReadFailed:
        return ReadStatus::ReadError;
    }
    after_comma = false;
    // A repeat count covers at most the targets that remain.
    const std::size_t left = targets.size() - next;
    const std::size_t copies =
        static_cast<std::uint64_t>(v.repeat) < left ? static_cast<std::size_t>(v.repeat) : left;
    for (std::size_t k = 0; k < copies; ++k, ++next) {
      if (v.kind == Value::Kind::Null) continue;
      const Target& t = targets[next];
      ReadStatus s =
          t.kind == Target::Kind::Real ? assign_real(v, *t.real) : assign_integer(v, *t.integer);
      if (s != ReadStatus::Ok) return s;
    }
  }
  return ReadStatus::Ok;
}

ReadStatus read_character(LineSource& source, char& answer) {
  LineSource::Status line = source.next_line();
  if (line != LineSource::Status::Ok) return from_line(line);
  std::string_view piece;
  if (source.piece(piece) != LineSource::Status::Ok) return ReadStatus::ReadError;
  answer = piece.empty() ? ' ' : piece[0];
  return ReadStatus::Ok;
}

}  // namespace text
