// The yes/no question and its error block (a layout table, one record per
// line, as input.cpp explains).
#include "yesno.h"

#include "runtime/statements.h"
#include "runtime/units.h"
#include "text/freeform.h"
#include "text/statement.h"

namespace dialogue {

namespace {

using text::end;
using text::text;

// clang-format off
constexpr text::Item kAnswerError[] = {
    end(),
    end(),
    text("    ***ERROR!***"), end(),
    end(),
    text("  POR FAVOR, INTRODUZCA UNA DE LAS DOS RESPUESTAS SIGUIENTES:"), end(),
    text("     \"S\" O \"s\" (LO CUAL SIGNIFICA \"SI\"), O"), end(),
    text("     \"N\" O \"n\" (LO CUAL SIGNIFICA \"NO\")"), end(),
};
// clang-format on

}  // namespace

Answer ask_yes_no(std::span<const text::Item> question) {
  runtime::write_edited(runtime::kConsole, question);
  // The first character of the line only: no blank is skipped.
  const char answer = runtime::read_answer(runtime::kKeyboard);
  if (answer == 'S' || answer == 's') return Answer::Yes;
  if (answer == 'N' || answer == 'n') return Answer::No;
  runtime::write_edited(runtime::kConsole, kAnswerError);
  return Answer::Wrong;
}

}  // namespace dialogue
