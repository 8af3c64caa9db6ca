// A record (one output line) under construction, with room for its line end.
#pragma once

#include <cstddef>

namespace text {

struct Record {
  // Longest record the program writes is 123 characters; edited output has no
  // limit of its own, so the buffer is generous and overflow is a programming error.
  static constexpr std::size_t kCapacity = 1024;
  char bytes[kCapacity + 2];  // + carriage return and line feed
  std::size_t size = 0;
};

}  // namespace text
