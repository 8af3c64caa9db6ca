// std::bit_cast, also where the standard library lacks it (the libc++ of
// Emscripten 3.1.6, which builds the page for web browsers): there it is the
// compiler's builtin that std::bit_cast is made of.
//
//   compat::bit_cast<std::uint32_t>(1.0f) == 0x3F800000
#pragma once

#include <bit>

namespace compat {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}
#endif

}  // namespace compat
