// The trivial C++ program the benchmarks measure the program's peak memory
// against: built with the same compiler and flags and linked the same way. It
// uses the C++ runtime (exceptions), so that, like the program, it loads the
// shared C++ library; it does nothing else.
#include <stdexcept>

int main(int argc, char**) {
  try {
    if (argc > 1) throw std::runtime_error("no arguments");
  } catch (const std::exception&) {
    return 1;
  }
  return 0;
}
