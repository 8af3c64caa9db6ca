// The yes/no question and its error block.
#include "dialogue/dialogue.h"
#include "textio/channel.h"
#include "textio/freeform.h"
#include "textio/statement.h"

namespace dialogue {

namespace {

using textio::end;
using textio::text;

// empty; empty; "    ***ERROR!***"; empty;
// "  POR FAVOR, INTRODUZCA UNA DE LAS DOS RESPUESTAS SIGUIENTES:";
// `     "S" O "s" (LO CUAL SIGNIFICA "SI"), O`;
// `     "N" O "n" (LO CUAL SIGNIFICA "NO")`; empty
// clang-format off
constexpr textio::Item kAnswerError[] = {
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

Answer ask_yes_no(std::span<const textio::Item> question) {
  textio::write_edited(textio::kConsole, question);
  // The first character of the line only: no blank is skipped.
  const char answer = textio::read_answer(textio::kKeyboard);
  if (answer == 'S' || answer == 's') return Answer::Yes;
  if (answer == 'N' || answer == 'n') return Answer::No;
  textio::write_edited(textio::kConsole, kAnswerError);
  return Answer::Wrong;
}

}  // namespace dialogue
