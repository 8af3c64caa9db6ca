// Lines read from a byte stream (the keyboard or an open file).
//
// A line is the run of bytes up to the next line feed; a carriage return right
// before the line feed is not part of it. A last line without a line end is
// still a line. A line holding the single byte 1A (hexadecimal) counts as the
// end of the input. Lines are handed out in pieces from a fixed buffer, never
// stored whole, up to kMaxLine bytes: a line that goes on beyond that (a
// stream with no line end at all, such as /dev/zero or a binary file) is a
// failed read once it passes the bound, never an endless one.
//
//   a line of kMaxLine bytes and its line end reads whole;
//   a line of kMaxLine + 1 bytes gives Error, in piece() and in next_line()
//   alike, once the piece or the skip reaches its byte kMaxLine + 1.
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

class ByteStream {
 public:
  // Reads up to n bytes into buffer: the count read, 0 at the end of the
  // input, -1 when the system fails the read.
  virtual long read(char* buffer, std::size_t n) = 0;

 protected:
  ~ByteStream() = default;
};

// Bytes held in memory (tests, fuzzing); `step` limits how many bytes one read
// returns, so that pieces and line ends fall across buffer refills.
class MemoryStream final : public ByteStream {
 public:
  explicit MemoryStream(std::string_view data, std::size_t step = 0) : data_(data), step_(step) {}
  long read(char* buffer, std::size_t n) override;

 private:
  std::string_view data_;
  std::size_t step_;
  std::size_t at_ = 0;
};

class LineSource {
 public:
  enum class Status { Ok, End, Error };

  // The longest line read (its line end not counted): 1 MiB, far above any
  // answer or file line of the program, which are under a hundred bytes.
  static constexpr std::size_t kMaxLine = std::size_t{1} << 20;

  explicit LineSource(ByteStream* stream = nullptr) { reset(stream); }
  // A new connection: forget buffered bytes and the current line.
  void reset(ByteStream* stream);

  // Discards whatever is left of the current line and starts the next one.
  // End at the end of the input or at a line holding only 1A, and from then on
  // until reset; Error when the system fails a read or the line discarded
  // passes kMaxLine bytes.
  Status next_line();

  // The next piece of the current line into `out`; an empty piece once the
  // line is exhausted (and from then on until next_line). Error when the
  // system fails a read or the line passes kMaxLine bytes.
  Status piece(std::string_view& out);

  // Puts back the last `n` bytes of the piece just returned, so the next call
  // to piece() returns them again. n must not exceed that piece's size. For n
  // below 4096 that next piece also holds at least one more byte of the line
  // when the line has one: a piece no longer than n means the line ends there.
  void unread(std::size_t n);

  // The bytes read from the stream and not consumed yet: they stand between
  // the stream's position and the next byte a reader gets.
  std::size_t buffered() const { return end_ - begin_; }

 private:
  // Implementation state lives here; fixed size, no heap.
  static constexpr std::size_t kBufferSize = 1 << 16;

  // Moves the unread bytes to the front and reads more behind them: the count
  // read, 0 at the end of the input (from then on without asking the stream
  // again), -1 on a failed read.
  long refill();

  // Counts n more bytes of the current line; false once it passes kMaxLine.
  bool count(std::size_t n);

  ByteStream* stream_ = nullptr;
  char buffer_[kBufferSize];
  std::size_t begin_ = 0;       // first unread byte
  std::size_t end_ = 0;         // one past the last buffered byte
  bool at_eof_ = false;         // the stream has reported its end
  bool ended_ = false;          // the end of the input was met; stays so until reset
  bool in_line_ = false;        // next_line has started a line
  bool line_done_ = false;      // the current line's end has been consumed
  std::size_t held_ = 0;        // bytes put back by unread, to come out with more
  std::size_t line_bytes_ = 0;  // bytes of the current line handed out or skipped
};

}  // namespace text
