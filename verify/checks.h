// One value's check: the program's five number forms against the reference
// renderings, and the reader reading back the free-form text the program
// writes, against strtof of the same text.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/format.h"
#include "text/freeform.h"
#include "text/linesource.h"
#include "verify/reference_forms.h"

namespace verify {

class Checker {
 public:
  // Returns true when every form and the read-back agree; otherwise describes
  // the first difference in `what`.
  bool check(std::uint32_t bits, std::string& what) {
    float x = std::bit_cast<float>(bits);
    struct Form {
      const char* name;
      int w, d;
      bool exponent;
    };
    static constexpr Form kForms[] = {
        {"exponent 12.6", 12, 6, true},
        {"exponent 12.5", 12, 5, true},
        {"fixed 6.1", 6, 1, false},
        {"fixed 5.1", 5, 1, false},
    };
    char out[32];
    for (const Form& f : kForms) {
      std::string expected =
          f.exponent ? reference::exponent(x, f.w, f.d) : reference::fixed(x, f.w, f.d);
      if (f.exponent) {
        text::format_exponent(x, f.w, f.d, out);
      } else {
        text::format_fixed(x, f.w, f.d, out);
      }
      std::string_view got(out, static_cast<std::size_t>(f.w));
      if (got != expected) return differ(what, bits, f.name, got, expected);
    }
    text::format_free_real(x, out);
    std::string_view text(out, text::kFreeRealWidth);
    std::string expected = reference::free_real(x);
    if (text != expected) return differ(what, bits, "free-form real", text, expected);
    if (!std::isfinite(x)) return true;

    // Read the written text back as the program reads a file.
    std::string line(text);
    text::MemoryStream stream(line);
    source_.reset(&stream);
    float read = -12345.0f;
    text::Target target = text::target(read);
    text::ReadStatus status = text::read_values(source_, {&target, 1});
    float nearest = std::strtof(line.c_str(), nullptr);
    if (status != text::ReadStatus::Ok ||
        std::bit_cast<std::uint32_t>(read) != std::bit_cast<std::uint32_t>(nearest)) {
      char got[64], want[64];
      std::snprintf(got, sizeof got, "status %d, %08X", static_cast<int>(status),
                    std::bit_cast<std::uint32_t>(read));
      std::snprintf(want, sizeof want, "%08X", std::bit_cast<std::uint32_t>(nearest));
      return differ(what, bits, "read back", got, want);
    }
    return true;
  }

 private:
  static bool differ(std::string& what, std::uint32_t bits, const char* form, std::string_view got,
                     std::string_view expected) {
    char head[32];
    std::snprintf(head, sizeof head, "%08X ", bits);
    what = std::string(head) + form + ": got \"" + std::string(got) + "\", expected \"" +
           std::string(expected) + "\"";
    return false;
  }

  text::LineSource source_;
};

}  // namespace verify
