// The yes/no question, one of the pieces INPUT is made of: writes the
// question, reads one character from the keyboard and classifies it: "S" or
// "s" is yes, "N" or "n" is no; any other character (a blank, an empty line,
// "Y", "1") writes the error block and is Wrong, and the caller goes back to
// its own back-to point.
#pragma once

#include <span>

#include "text/statement.h"

namespace dialogue {

enum class Answer { Yes, No, Wrong };
Answer ask_yes_no(std::span<const text::Item> question);

}  // namespace dialogue
