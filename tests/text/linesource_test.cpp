#include "text/linesource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace text {
namespace {

// Read sizes: a byte at a time, two and three (so that a carriage return and
// its line feed fall into different reads), and as much as fits.
constexpr std::size_t kSteps[] = {1, 2, 3, 0};

// Every line of the source, each put together from its pieces. The input
// holds `bytes` bytes: a source that hands out more lines or longer lines
// than that would never end, and the test fails instead of waiting for it.
std::vector<std::string> all_lines(LineSource& source, std::size_t bytes) {
  std::vector<std::string> lines;
  while (source.next_line() == LineSource::Status::Ok) {
    if (lines.size() > bytes) {
      ADD_FAILURE() << "more lines than the " << bytes << " bytes hold: the end never came";
      break;
    }
    std::string line;
    std::string_view piece;
    do {
      EXPECT_EQ(source.piece(piece), LineSource::Status::Ok);
      line.append(piece);
    } while (!piece.empty() && line.size() <= bytes);
    EXPECT_LE(line.size(), bytes) << "a line longer than the input: its end never came";
    lines.push_back(line);
  }
  return lines;
}

struct LinesCase {
  std::string input;
  std::vector<std::string> lines;
};

TEST(LineSource, SplitsLinesAtEveryReadSize) {
  const std::vector<LinesCase> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"30\n45\n60\n", {"30", "45", "60"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"\n\n", {"", ""}},
      {"\r\n", {""}},
      {"\n\nx", {"", "", "x"}},
      // A carriage return not followed by a line feed stays in the line.
      {"a\rb\n", {"a\rb"}},
      {"a\r", {"a\r"}},
      {"a\r\r\n", {"a\r"}},
      {"\r", {"\r"}},
      // A line holding only 1A ends the input, whatever follows it.
      {"\x1A", {}},
      {"x\n\x1A\nmore\n", {"x"}},
      {"x\n\x1A\r\nmore", {"x"}},
      {"x\n\x1A", {"x"}},
      // 1A with anything else on its line is an ordinary byte.
      {"\x1A\x1A\n", {"\x1A\x1A"}},
      {"\x1A"
       "b\n",
       {"\x1A"
        "b"}},
      {"a\x1A\n", {"a\x1A"}},
      {"\x1A\rb\n", {"\x1A\rb"}},
      {"\x1A\r", {"\x1A\r"}},
      {" \x1A\n", {" \x1A"}},
  };
  for (std::size_t step : kSteps) {
    for (const LinesCase& c : cases) {
      MemoryStream stream(c.input, step);
      LineSource source(&stream);
      EXPECT_EQ(all_lines(source, c.input.size()), c.lines)
          << "input \"" << c.input << "\" step " << step;
      // The end stays the end.
      EXPECT_EQ(source.next_line(), LineSource::Status::End);
    }
  }
}

TEST(LineSource, LongLinesAcrossBufferRefills) {
  // Line lengths around the buffer size put the carriage return and the line
  // feed on either side of a refill, at every read size.
  for (std::size_t length : {65534u, 65535u, 65536u, 65537u, 200000u}) {
    const std::string longline(length, 'x');
    const std::string input = longline + "\r\n" + "z\r\n";
    for (std::size_t step : {std::size_t{0}, std::size_t{4095}, std::size_t{65537}}) {
      MemoryStream stream(input, step);
      LineSource source(&stream);
      const std::vector<std::string> lines = all_lines(source, input.size());
      ASSERT_EQ(lines.size(), 2u) << length << " step " << step;
      EXPECT_EQ(lines[0], longline) << length << " step " << step;
      EXPECT_EQ(lines[1], "z");
    }
  }
}

TEST(LineSource, HandsOutAVeryLongLineInPieces) {
  const std::string input = std::string(1 << 20, ' ') + "7\nnext\n";
  MemoryStream stream(input);
  LineSource source(&stream);
  ASSERT_EQ(source.next_line(), LineSource::Status::Ok);
  std::size_t total = 0, largest = 0, pieces = 0;
  std::string_view piece;
  std::string tail;
  do {
    ASSERT_EQ(source.piece(piece), LineSource::Status::Ok);
    total += piece.size();
    largest = std::max(largest, piece.size());
    if (!piece.empty()) tail = std::string(piece.substr(piece.size() - 1));
    ++pieces;
  } while (!piece.empty() && total <= input.size());
  EXPECT_EQ(total, (1u << 20) + 1);
  EXPECT_EQ(tail, "7");
  EXPECT_LT(largest, std::size_t{1} << 20);  // never the whole line at once
  EXPECT_GT(pieces, 2u);
  ASSERT_EQ(source.next_line(), LineSource::Status::Ok);
  ASSERT_EQ(source.piece(piece), LineSource::Status::Ok);
  EXPECT_EQ(piece, "next");
}

TEST(LineSource, NextLineDiscardsTheRestOfTheLine) {
  for (std::size_t step : kSteps) {
    const std::string input = "abc def\r\n" + std::string(100000, 'y') + "\r\nlast";
    MemoryStream stream(input, step);
    LineSource source(&stream);
    std::string_view piece;
    ASSERT_EQ(source.next_line(), LineSource::Status::Ok);
    ASSERT_EQ(source.piece(piece), LineSource::Status::Ok);
    EXPECT_EQ(piece.substr(0, 1), "a");
    ASSERT_EQ(source.next_line(), LineSource::Status::Ok);  // the long line, never read
    ASSERT_EQ(source.next_line(), LineSource::Status::Ok);
    ASSERT_EQ(source.piece(piece), LineSource::Status::Ok);
    EXPECT_EQ(piece.substr(0, 1), "l");
    EXPECT_EQ(source.next_line(), LineSource::Status::End);
  }
}

TEST(LineSource, ExhaustedLineGivesEmptyPiecesUntilNextLine) {
  MemoryStream stream("ab\ncd\n");
  LineSource source(&stream);
  std::string_view piece = "unset";
  EXPECT_EQ(source.piece(piece), LineSource::Status::Ok);  // before any line
  EXPECT_TRUE(piece.empty());
  ASSERT_EQ(source.next_line(), LineSource::Status::Ok);
  ASSERT_EQ(source.piece(piece), LineSource::Status::Ok);
  EXPECT_EQ(piece, "ab");
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(source.piece(piece), LineSource::Status::Ok);
    EXPECT_TRUE(piece.empty());
  }
  ASSERT_EQ(source.next_line(), LineSource::Status::Ok);
  ASSERT_EQ(source.piece(piece), LineSource::Status::Ok);
  EXPECT_EQ(piece, "cd");
}

TEST(LineSource, UnreadGivesBytesBack) {
  MemoryStream stream("abc def\n");
  LineSource source(&stream);
  ASSERT_EQ(source.next_line(), LineSource::Status::Ok);
  std::string_view piece;
  ASSERT_EQ(source.piece(piece), LineSource::Status::Ok);
  ASSERT_EQ(piece, "abc def");
  source.unread(3);
  ASSERT_EQ(source.piece(piece), LineSource::Status::Ok);
  EXPECT_EQ(piece, "def");
  source.unread(0);
  ASSERT_EQ(source.piece(piece), LineSource::Status::Ok);
  EXPECT_TRUE(piece.empty());
}

// Hands out its bytes, then fails every read. A source that goes on asking
// after its reads have failed many times would never stop: the stream
// throws, and the test fails with that, instead of spinning.
class FailingStream final : public ByteStream {
 public:
  explicit FailingStream(std::string_view before) : before_(before) {}
  long read(char* buffer, std::size_t n) override {
    if (before_.empty()) {
      if (++failed_ > kPatience) {
        throw std::runtime_error("the line source read again after " + std::to_string(kPatience) +
                                 " failed reads: it never reports the failure");
      }
      return -1;
    }
    const std::size_t count = std::min(n, before_.size());
    std::memcpy(buffer, before_.data(), count);
    before_.remove_prefix(count);
    return static_cast<long>(count);
  }

 private:
  static constexpr int kPatience = 100;
  std::string_view before_;
  int failed_ = 0;
};

TEST(LineSource, FailedReadIsAnError) {
  {
    FailingStream stream("");
    LineSource source(&stream);
    EXPECT_EQ(source.next_line(), LineSource::Status::Error);
  }
  {
    // Mid-line: the piece fails once the bytes run out.
    FailingStream stream("12 3");
    LineSource source(&stream);
    ASSERT_EQ(source.next_line(), LineSource::Status::Ok);
    std::string_view piece;
    ASSERT_EQ(source.piece(piece), LineSource::Status::Ok);
    EXPECT_EQ(piece, "12 3");
    EXPECT_EQ(source.piece(piece), LineSource::Status::Error);
  }
  {
    // While discarding the rest of a line.
    FailingStream stream("1 2");
    LineSource source(&stream);
    ASSERT_EQ(source.next_line(), LineSource::Status::Ok);
    EXPECT_EQ(source.next_line(), LineSource::Status::Error);
  }
  {
    // While looking whether a 1A line ends the input.
    FailingStream stream("\x1A");
    LineSource source(&stream);
    EXPECT_EQ(source.next_line(), LineSource::Status::Error);
  }
}

TEST(LineSource, ResetStartsANewConnection) {
  MemoryStream first("one\ntwo\n");
  LineSource source(&first);
  ASSERT_EQ(source.next_line(), LineSource::Status::Ok);
  MemoryStream second("\x1A\n");
  source.reset(&second);
  EXPECT_EQ(source.next_line(), LineSource::Status::End);
  MemoryStream third("three");
  source.reset(&third);
  EXPECT_EQ(all_lines(source, 5), std::vector<std::string>{"three"});
}

}  // namespace
}  // namespace text
