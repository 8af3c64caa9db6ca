// The pause before the stop (run.h) that ends a run.
#pragma once

namespace runtime {

// Writes the pause prompt and reads lines from the keyboard: an empty line (or
// the end of the input) ends the pause; any other line of at most 1024 bytes is
// handed to the command interpreter, then the prompt comes again.
void pause();

}  // namespace runtime
