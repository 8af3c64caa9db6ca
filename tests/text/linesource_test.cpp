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
  // The longest line read, 1 MiB.
  ASSERT_EQ(LineSource::kMaxLine, std::size_t{1} << 20);
  const std::string input = std::string((1 << 20) - 1, ' ') + "7\nnext\n";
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
  EXPECT_EQ(total, 1u << 20);
  EXPECT_EQ(tail, "7");
  EXPECT_LT(largest, std::size_t{1} << 20);  // never the whole line at once
  EXPECT_GT(pieces, 2u);
  ASSERT_EQ(source.next_line(), LineSource::Status::Ok);
  ASSERT_EQ(source.piece(piece), LineSource::Status::Ok);
  EXPECT_EQ(piece, "next");
}

// Every line of the source put together from its pieces, or, with
// `skip`, each line discarded by next_line after its first piece. The
// status that ended it: End, or Error for a line past the bound.
LineSource::Status read_through(LineSource& source, bool skip, std::vector<std::string>& lines) {
  for (;;) {
    const LineSource::Status next = source.next_line();
    if (next != LineSource::Status::Ok) return next;
    std::string line;
    std::string_view piece;
    do {
      const LineSource::Status got = source.piece(piece);
      if (got != LineSource::Status::Ok) return got;
      line.append(piece);
    } while (!piece.empty() && !skip);
    lines.push_back(line.substr(0, 8));
  }
}

// A line longer than 1 MiB is a failed read, whether its pieces are read or
// it is discarded; one of 1 MiB exactly, with or without a carriage return
// before its line feed, is read or discarded whole.
TEST(LineSource, ALinePastTheBoundIsAFailedRead) {
  const std::size_t bound = LineSource::kMaxLine;
  struct Case {
    std::string input;
    LineSource::Status ends;
    std::vector<std::string> lines;  // the first 8 bytes of each line read
  };
  const Case cases[] = {
      {std::string(bound, 'x') + "\nnext\n", LineSource::Status::End, {"xxxxxxxx", "next"}},
      {std::string(bound, 'x') + "\r\nnext", LineSource::Status::End, {"xxxxxxxx", "next"}},
      {"a\n" + std::string(bound, ' ') + "\n" + std::string(bound, ' ') + "\nb",
       LineSource::Status::End,
       {"a", "        ", "        ", "b"}},
      {std::string(bound, 'x'), LineSource::Status::End, {"xxxxxxxx"}},
      {std::string(bound + 1, 'x') + "\nnext\n", LineSource::Status::Error, {}},
      {std::string(bound, 'x') + "\rx\nnext\n", LineSource::Status::Error, {}},
      {"30\n" + std::string(bound + 1, '\0'), LineSource::Status::Error, {"30"}},
  };
  for (std::size_t step : {std::size_t{0}, std::size_t{1}, std::size_t{4095}}) {
    for (bool skip : {false, true}) {
      for (const Case& c : cases) {
        MemoryStream stream(c.input, step);
        LineSource source(&stream);
        std::vector<std::string> lines;
        EXPECT_EQ(read_through(source, skip, lines), c.ends)
            << c.input.size() << " bytes, step " << step << (skip ? ", discarded" : ", read");
        // A line discarded shows only its first piece, and one past the bound
        // shows it before its discard fails.
        if (!skip) {
          EXPECT_EQ(lines, c.lines) << c.input.size() << " bytes, step " << step;
        } else {
          const std::size_t shown = c.lines.size() + (c.ends == LineSource::Status::Error ? 1 : 0);
          EXPECT_EQ(lines.size(), shown) << c.input.size() << " bytes, step " << step;
        }
      }
    }
  }
}

// A stream that never ends and holds no line end (/dev/zero): the source
// reports a failed read soon after the bound, never reading on for ever.
class EndlessStream final : public ByteStream {
 public:
  long read(char* buffer, std::size_t n) override {
    // Far beyond the bound: the source should have given up long before.
    if (handed_out_ > 8 * LineSource::kMaxLine) return 0;
    std::memset(buffer, fill_, n);
    handed_out_ += n;
    return static_cast<long>(n);
  }
  explicit EndlessStream(char fill) : fill_(fill) {}
  std::size_t handed_out() const { return handed_out_; }

 private:
  char fill_;
  std::size_t handed_out_ = 0;
};

TEST(LineSource, AnEndlessLineEndsWithAFailedRead) {
  for (char fill : {'\0', ' ', '7', '\r'}) {
    for (bool skip : {false, true}) {
      EndlessStream stream(fill);
      LineSource source(&stream);
      std::vector<std::string> lines;
      EXPECT_EQ(read_through(source, skip, lines), LineSource::Status::Error)
          << "byte " << int{fill} << (skip ? ", discarded" : ", read");
      EXPECT_LE(stream.handed_out(), LineSource::kMaxLine + (1u << 17));
    }
  }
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
