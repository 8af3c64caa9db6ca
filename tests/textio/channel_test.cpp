// Channels, files and failure reports, each case run in a child process.
#include "textio/channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "textio/child.h"
#include "textio/failure.h"

namespace {

using namespace textio;
namespace fs = std::filesystem;

// Passes one record to write_record. The bytes must fit in Record::bytes, as the copy does not
// check the length. They carry no line end: the \r\n that the tests expect in the file is added
// further down.
void put(int unit, std::string_view bytes) {
  Record r;
  std::memcpy(r.bytes, bytes.data(), bytes.size());
  r.size = bytes.size();
  write_record(unit, r);
}

// Binary mode keeps \r\n as two bytes, so comparisons see the exact line ends. A missing file
// gives an empty string, the same as an empty one.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces any earlier content. The temporary stream is closed at the end of the statement, so the
// bytes are in the file before a child starts.
void spit(const fs::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Reads every line of the open unit and writes them to standard error, one
// per line, so the parent can see what was read.
void echo_lines(int unit) {
  LineSource& lines = line_source(unit);
  while (lines.next_line() == LineSource::Status::Ok) {
    // One line may arrive in several pieces. An Ok status with an empty piece marks the end of the
    // line, so an empty line adds just the bar below.
    std::string line;
    std::string_view piece;
    while (lines.piece(piece) == LineSource::Status::Ok && !piece.empty()) line.append(piece);
    // The bar closes each line in place of a newline, so "30 45" and "60" come out as "30 45|60|".
    line.push_back('|');
    // Writing straight to the descriptor leaves nothing in a buffer if the child ends abruptly.
    // Status 3 makes a lost echo visible to the parent.
    if (write(2, line.data(), line.size()) < 0) _exit(3);
  }
}

TEST(Files, RewritingALongerFileLeavesExactlyTheNewLines) {
  child::TempDir dir;
  spit(dir.path() / "Tensor.txt", "           2\r\n  1\r\n  2\r\n  3\r\n");
  auto r = child::run(dir.path(), [] {
    open_unknown(kDataFile, "Tensor.txt");
    put(kDataFile, "           1");
    put(kDataFile, "   100.0000      0.0000000E+00  -50.00000    ");
    close_unit(kDataFile);
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(dir.path() / "Tensor.txt"),
            "           1\r\n   100.0000      0.0000000E+00  -50.00000    \r\n");
}

TEST(Files, OpenCreatesAMissingFileEmptyAndItsReadMeetsTheEnd) {
  child::TempDir dir;
  auto r = child::run(dir.path(), [] {
    open_unknown(kDataFile, "Angles.txt", true);
    bool end = line_source(kDataFile).next_line() == LineSource::Status::End;
    close_unit(kDataFile);
    close_unit(kDataFile);  // closing a closed channel does nothing
    // The status is given only after both closes, so 0 also shows that the second close returned.
    _exit(end ? 0 : 1);
  });
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(fs::exists(dir.path() / "Angles.txt"));
  EXPECT_EQ(fs::file_size(dir.path() / "Angles.txt"), 0u);
}

TEST(Files, LineEndsOfEveryKindReadAlike) {
  // The four contents differ in \r\n against \n and in whether the last line is terminated. All
  // must give two lines: an unterminated "60" counts, and a final line end does not start a third
  // line.
  for (std::string_view content : {"30 45\r\n60\r\n", "30 45\n60\n", "30 45\n60", "30 45\r\n60"}) {
    child::TempDir dir;
    spit(dir.path() / "Angles.txt", content);
    auto r = child::run(dir.path(), [] {
      open_unknown(kDataFile, "Angles.txt");
      echo_lines(kDataFile);
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "30 45|60|") << "content: " << content;
  }
}

TEST(Files, ALineHoldingOnly1AEndsTheFile) {
  child::TempDir dir;
  // The "2" after the 1A line must not be echoed. The \r escape right after \x1A also ends the hex
  // escape, which would otherwise take in any hex digits that followed.
  spit(dir.path() / "Angles.txt", "1\r\n\x1A\r\n2\r\n");
  auto r = child::run(dir.path(), [] {
    open_unknown(kDataFile, "Angles.txt");
    echo_lines(kDataFile);
  });
  EXPECT_EQ(r.err, "1|");
}

TEST(Files, TheFirstLineWrittenKeepsTheOldContentUntilItIsWritten) {
  // The file is cut right after the first line, never before it is written,
  // so a write that fails leaves the earlier content.
  child::TempDir dir;
  spit(dir.path() / "Angles.txt", "   30.00000       45.00000       60.00000    \r\n");
  auto r = child::run(dir.path(), [] {
    open_unknown(kDataFile, "Angles.txt");
    close_unit(kDataFile);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(slurp(dir.path() / "Angles.txt"), "   30.00000       45.00000       60.00000    \r\n");
}

// Fails the way the program's statements fail, with two routines active.
void fail_inside(Failure f, int unit) {
  // Both scopes need names: an unnamed temporary would be gone before fail runs, and its routine
  // would be missing from the listing.
  RoutineScope outer("VIRAXIAL", "main.cpp");
  RoutineScope inner("INPUT", "input.cpp");
  fail(f, unit);
}

TEST(FailureReport, FirstLineListingAndExitStatus) {
  struct Case {
    Failure failure;
    int unit;
    const char* line;
  };
  const Case cases[] = {
      {Failure::SyntaxError, kKeyboard,
       "viraxial-rt: severe (59): list-directed I/O syntax error, unit 5, file CONIN$"},
      {Failure::EndOfFile, kKeyboard,
       "viraxial-rt: severe (24): end-of-file during read, unit 5, file CONIN$"},
      {Failure::ConversionError, kKeyboard,
       "viraxial-rt: severe (64): input conversion error, unit 5, file CONIN$"},
      {Failure::WriteError, kConsole,
       "viraxial-rt: severe (38): error during write, unit 6, file CONOUT$"},
  };
  child::TempDir dir;
  for (const Case& c : cases) {
    // fail ends the process, so each case needs its own child.
    auto r = child::run(dir.path(), [&] { fail_inside(c.failure, c.unit); });
    // The enum value serves as both the number in parentheses and the exit status, for example 59
    // for SyntaxError.
    EXPECT_EQ(r.status, static_cast<int>(c.failure));
    std::istringstream lines(r.err);
    std::string first, heading, innermost, outer, extra;
    std::getline(lines, first);
    std::getline(lines, heading);
    std::getline(lines, innermost);
    std::getline(lines, outer);
    EXPECT_EQ(first, c.line);
    for (const char* column : {"Image", "PC", "Routine", "Line", "Source"}) {
      EXPECT_NE(heading.find(column), std::string::npos) << heading;
    }
    // The listing runs from the innermost routine outwards, so INPUT comes before VIRAXIAL.
    EXPECT_NE(innermost.find("INPUT"), std::string::npos) << innermost;
    EXPECT_NE(outer.find("VIRAXIAL"), std::string::npos) << outer;
    // The report is exactly four lines: the message, the heading and one line for each active
    // routine.
    EXPECT_FALSE(std::getline(lines, extra)) << extra;
  }
}

TEST(FailureReport, NamesTheFileAsOpened) {
  child::TempDir dir;
  spit(dir.path() / "Tensor.txt", "           2\r\n");
  auto r = child::run(dir.path(), [] {
    open_unknown(kDataFile, "Tensor.txt");
    fail(Failure::EndOfFile, kDataFile);
  });
  EXPECT_EQ(r.status, 24);
  // The report shows the relative name given to open_unknown, not the full path in the temporary
  // directory.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "viraxial-rt: severe (24): end-of-file during read, unit 10, file Tensor.txt");
}

TEST(Files, ADirectoryInPlaceOfTheFileIsAnOpenFailure) {
  child::TempDir dir;
  fs::create_directory(dir.path() / "answer.txt");
  // With true as the third argument a failed open returns false, which becomes status 0 here.
  // Without it, the same failure ends the process with a report.
  auto with_branch =
      child::run(dir.path(), [] { _exit(open_unknown(kAnswerFile, "answer.txt", true) ? 1 : 0); });
  EXPECT_EQ(with_branch.status, 0);
  auto r = child::run(dir.path(), [] { open_unknown(kAnswerFile, "answer.txt"); });
  EXPECT_EQ(r.status, 30);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "viraxial-rt: severe (30): open failure, unit 11, file answer.txt");
}

// The cases below need file modes to count: they run as "nobody" when the
// tests run as root.
TEST(Files, AReadOnlyFileIsReadButItsWriteIsReport47) {
  if (!child::can_be_unprivileged()) GTEST_SKIP() << "no unprivileged user";
  child::TempDir dir;
  fs::permissions(dir.path(), fs::perms::all);
  spit(dir.path() / "Tensor.txt", "           1\r\n");
  // The mode is set after spit, which needs write permission itself.
  fs::permissions(dir.path() / "Tensor.txt",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  auto r = child::run(
      dir.path(),
      [] {
        open_unknown(kDataFile, "Tensor.txt");
        echo_lines(kDataFile);
        close_unit(kDataFile);
        // Opening a read-only file succeeds; the failure comes only with the write.
        open_unknown(kDataFile, "Tensor.txt");
        put(kDataFile, "           2");
      },
      true);
  EXPECT_EQ(r.status, 47);
  // The echoed line ends in a bar and no newline, so the report follows it on the same first line.
  EXPECT_EQ(
      r.err.substr(0, r.err.find('\n')),
      "           1|viraxial-rt: severe (47): write to READONLY file, unit 10, file Tensor.txt");
  EXPECT_EQ(slurp(dir.path() / "Tensor.txt"), "           1\r\n");
}

TEST(Files, ADirectoryWithoutWritePermissionRefusesTheOpen) {
  if (!child::can_be_unprivileged()) GTEST_SKIP() << "no unprivileged user";
  child::TempDir dir;
  // Others may enter and list the directory but not create files in it. Angles.txt does not exist,
  // so opening it would have to create it.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  auto with_branch = child::run(
      dir.path(), [] { _exit(open_unknown(kDataFile, "Angles.txt", true) ? 1 : 0); }, true);
  EXPECT_EQ(with_branch.status, 0);
  auto r = child::run(
      dir.path(), [] { open_unknown(kDataFile, "Angles.txt"); }, true);
  EXPECT_EQ(r.status, 9);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "viraxial-rt: severe (9): permission to access file denied, unit 10, file Angles.txt");
  EXPECT_FALSE(fs::exists(dir.path() / "Angles.txt"));
}

TEST(Files, AWriteToAFullDeviceIsReport38) {
  child::TempDir dir;
  // /dev/full can be opened, but every write to it fails for lack of space. This gives report 38
  // from the write, not 30 from the open.
  fs::create_symlink("/dev/full", dir.path() / "answer.txt");
  auto r = child::run(dir.path(), [] {
    open_unknown(kAnswerFile, "answer.txt");
    put(kAnswerFile, "              ***PROGRAMA VIRAXIAL***");
  });
  EXPECT_EQ(r.status, 38);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "viraxial-rt: severe (38): error during write, unit 11, file answer.txt");
}

}  // namespace
