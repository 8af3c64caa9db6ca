// The console's character set on POSIX systems (posix.cpp; Windows decides in
// win32.cpp's write_all). The program's texts are Latin-1 bytes (the
// one letter outside ASCII is C1, the A with acute accent of "MÁS"); a
// terminal that shows UTF-8 gets the bytes above 7F in their UTF-8 form, so
// that it shows the letter, while files, pipes and redirected output keep
// the exact bytes.
//
//   utf8_codeset("C.UTF-8") and utf8_codeset("es_ES.utf8@euro") are true;
//   utf8_codeset("C"), utf8_codeset("es_ES.ISO-8859-1") and utf8_codeset("") are false.
//   latin1_to_utf8 of "M\xC1S" is "M\xC3\x81S".
#pragma once

#include <cstddef>

namespace platform {

// True when the locale name names the UTF-8 codeset ("UTF-8" or "utf8", in
// either case, after the point and before any "@").
bool utf8_codeset(const char* locale);

// The locale that decides the character type: the first set and non-empty
// one of LC_ALL, LC_CTYPE and LANG, as the C library takes them; nullptr
// when none is.
const char* ctype_locale();

// Writes the UTF-8 form of n Latin-1 bytes to out, which has room for 2n
// bytes; returns the bytes written.
std::size_t latin1_to_utf8(const char* in, std::size_t n, char* out);

}  // namespace platform
