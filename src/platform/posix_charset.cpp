/*
 * Picks the locale name from the environment, tests it for UTF-8 and widens Latin-1 bytes;
 * ctype_locale's nullptr can go straight into utf8_codeset, which answers false.
 */
#include "posix_charset.h"

#include <cstdlib>
#include <initializer_list>

namespace platform {

namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool utf8_codeset(const char* locale) {
  if (locale == nullptr) return false;
  const char* p = locale;
  while (*p != '\0' && *p != '.') ++p;
  if (*p != '.') return false;
  ++p;
  char codeset[8];
  std::size_t n = 0;
  for (; *p != '\0' && *p != '@'; ++p) {
    if (*p == '-') continue;
    // Hyphens take no room, so "ISO-8859-15" fails here at its ninth kept character.
    if (n == sizeof codeset) return false;
    codeset[n++] = lower(*p);
  }
  return n == 4 && codeset[0] == 'u' && codeset[1] == 't' && codeset[2] == 'f' && codeset[3] == '8';
}

const char* ctype_locale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so the next one decides.
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

std::size_t latin1_to_utf8(const char* in, std::size_t n, char* out) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Plain char may be signed: 0xC1 would compare as negative and pass for ASCII.
    const auto c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      out[at++] = static_cast<char>(c);
    } else {
      // 0xC1 gives 0xC0 | 3 = 0xC3, then 0x80 | 1 = 0x81.
      out[at++] = static_cast<char>(0xC0 | (c >> 6));
      out[at++] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return at;
}

}  // namespace platform
