// The stop that ends a normal run, after the pause (pause.h).
#pragma once

namespace runtime {

// Writes nothing, closes every open file and ends the run with status 0.
[[noreturn]] void stop();

}  // namespace runtime
