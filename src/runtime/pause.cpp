#include "runtime/pause.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "run_state.h"
#include "runtime/failure.h"
#include "runtime/units.h"

namespace runtime {

namespace {

constexpr std::string_view kPrompt = "viraxial Pause - Enter command<CR> or <CR> to continue.\n";

// The longest line handed to the command interpreter; a longer one is not run
// at all, never cut into pieces.
constexpr std::size_t kMaxCommand = 1024;

}  // namespace

void pause() {
  text::LineSource& keyboard = line_source(kKeyboard);
  char command[kMaxCommand + 1];
  while (true) {
    write_bytes(kConsole, kPrompt.data(), kPrompt.size());
    text::LineSource::Status status = keyboard.next_line();
    // At the end of the input nobody can press Enter: the run goes on as if they had.
    if (status == text::LineSource::Status::End) return;
    if (status == text::LineSource::Status::Error) fail(Failure::ReadError, kKeyboard);
    std::size_t size = 0;
    bool too_long = false;
    while (true) {
      std::string_view piece;
      if (keyboard.piece(piece) == text::LineSource::Status::Error)
        fail(Failure::ReadError, kKeyboard);
      if (piece.empty()) break;
      if (size + piece.size() > kMaxCommand) {
        too_long = true;
        continue;
      }
      std::memcpy(command + size, piece.data(), piece.size());
      size += piece.size();
    }
    if (too_long) continue;
    if (size == 0 || command[0] == '\r') return;
    command[size] = '\0';
    // Where the command is handed the input the run has not consumed, the run
    // reads on where the command stopped.
    if (host().run_command(command, keyboard.buffered())) {
      keyboard.reset(&current().keyboard_stream);
    }
  }
}

}  // namespace runtime
