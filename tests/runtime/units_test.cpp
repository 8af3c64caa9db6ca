// The units of a run on a host held in memory: opens, reads, the saves of a
// file's lines (a new file in its place, or written in place), failure reports with their listing
// and status.
#include "runtime/units.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "memory_host/memory_host.h"
#include "runtime/failure.h"
#include "runtime/run.h"

namespace {

using platform::MemoryPlatform;
using namespace runtime;

void put(int unit, std::string_view bytes) {
  text::Record r;
  std::memcpy(r.bytes, bytes.data(), bytes.size());
  r.size = bytes.size();
  write_record(unit, r);
}

// Every line of the open unit, each followed by "|".
std::string lines_of(int unit) {
  std::string all;
  text::LineSource& lines = line_source(unit);
  while (lines.next_line() == text::LineSource::Status::Ok) {
    std::string_view piece;
    while (lines.piece(piece) == text::LineSource::Status::Ok && !piece.empty()) all.append(piece);
    all.push_back('|');
  }
  return all;
}

// Runs body() as a run on the host; the status of a run that ended, or -1.
template <typename Body>
int run_on(MemoryPlatform& host, Body body) {
  try {
    start(host);
    body();
  } catch (const platform::RunEnd& end) {
    return static_cast<int>(end.status);
  }
  return -1;
}

std::string first_line(const std::string& s) {
  return s.substr(0, s.find('\n'));
}

TEST(Units, RewritingALongerFileLeavesExactlyTheNewLines) {
  MemoryPlatform host;
  host.files["Tensor.txt"] = {"           2\r\n  1\r\n  2\r\n  3\r\n"};
  EXPECT_EQ(run_on(host,
                   [] {
                     open_unknown(kDataFile, "Tensor.txt");
                     put(kDataFile, "           1");
                     put(kDataFile, "   100.0000      0.0000000E+00  -50.00000    ");
                     close_unit(kDataFile);
                   }),
            -1);
  EXPECT_EQ(host.content("Tensor.txt"),
            "           1\r\n   100.0000      0.0000000E+00  -50.00000    \r\n");
  EXPECT_EQ(host.files.size(), 1u) << "the new file took the old one's place";
}

TEST(Units, OpenCreatesAMissingFileEmptyAndItsReadMeetsTheEnd) {
  MemoryPlatform host;
  bool end = false;
  run_on(host, [&] {
    open_unknown(kDataFile, "Angles.txt", true);
    end = line_source(kDataFile).next_line() == text::LineSource::Status::End;
    close_unit(kDataFile);
    close_unit(kDataFile);  // closing a closed unit does nothing
  });
  EXPECT_TRUE(end);
  EXPECT_EQ(host.content("Angles.txt"), "");
}

TEST(Units, LineEndsOfEveryKindReadAlike) {
  for (std::string_view content : {"30 45\r\n60\r\n", "30 45\n60\n", "30 45\n60", "30 45\r\n60"}) {
    MemoryPlatform host;
    host.files["Angles.txt"] = {std::string(content)};
    std::string got;
    run_on(host, [&] {
      open_unknown(kDataFile, "Angles.txt");
      got = lines_of(kDataFile);
    });
    EXPECT_EQ(got, "30 45|60|") << "content: " << content;
  }
}

TEST(Units, ALineHoldingOnly1AEndsTheFile) {
  MemoryPlatform host;
  host.files["Angles.txt"] = {"1\r\n\x1A\r\n2\r\n"};
  std::string got;
  run_on(host, [&] {
    open_unknown(kDataFile, "Angles.txt");
    got = lines_of(kDataFile);
  });
  EXPECT_EQ(got, "1|");
}

TEST(Units, AConnectionThatWritesNothingKeepsTheContent) {
  MemoryPlatform host;
  host.files["Angles.txt"] = {"   30.00000       45.00000       60.00000    \r\n"};
  run_on(host, [] {
    open_unknown(kDataFile, "Angles.txt");
    close_unit(kDataFile);
  });
  EXPECT_EQ(host.content("Angles.txt"), "   30.00000       45.00000       60.00000    \r\n");
}

// Fails the way the program's statements fail, with two routines active.
void fail_inside(Failure f, int unit) {
  RoutineScope outer("VIRAXIAL", "viraxial.cpp");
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
      {Failure::ReadError, kKeyboard,
       "viraxial-rt: severe (39): error during read, unit 5, file CONIN$"},
  };
  for (const Case& c : cases) {
    MemoryPlatform host;
    const int status = run_on(host, [&] { fail_inside(c.failure, c.unit); });
    EXPECT_EQ(status, static_cast<int>(0xC0000000u + static_cast<unsigned>(c.failure)));
    const std::string expected_end = "\n";
    std::string err = host.err;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < err.size();) {
      std::size_t lf = err.find('\n', at);
      ASSERT_NE(lf, std::string::npos) << "every report line ends with a line end";
      lines.push_back(err.substr(at, lf - at));
      at = lf + 1;
    }
    ASSERT_EQ(lines.size(), 4u) << err;
    EXPECT_EQ(lines[0], c.line);
    // The listing's layout is the program's own: columns 1, 20, 39, 58 and
    // 70, innermost routine first, the image the program's name.
    EXPECT_EQ(lines[1],
              "Image              PC                 Routine            Line        Source");
    EXPECT_EQ(lines[2],
              "viraxial           Unknown            INPUT              Unknown     input.cpp");
    EXPECT_EQ(lines[3],
              "viraxial           Unknown            VIRAXIAL           Unknown     viraxial.cpp");
  }
}

TEST(FailureReport, NamesTheFileAsOpened) {
  MemoryPlatform host;
  host.files["Tensor.txt"] = {"           2\r\n"};
  const int status = run_on(host, [] {
    open_unknown(kDataFile, "Tensor.txt");
    fail(Failure::EndOfFile, kDataFile);
  });
  EXPECT_EQ(status, static_cast<int>(0xC0000018u));
  EXPECT_EQ(first_line(host.err),
            "viraxial-rt: severe (24): end-of-file during read, unit 10, file Tensor.txt");
}

// Each file the open cannot connect: without a branch its report, with a
// branch no report at all.
TEST(Units, OpensThatFail) {
  struct Case {
    const char* what;
    MemoryPlatform::File file;
    bool folder_writable;
    int unit;
    const char* name;
    const char* report;
  };
  const Case cases[] = {
      {"a directory in the file's place",
       {"", MemoryPlatform::Kind::Directory},
       true,
       kAnswerFile,
       "answer.txt",
       "viraxial-rt: severe (30): open failure, unit 11, file answer.txt"},
      {"a missing file in a folder without write permission",
       {},
       false,
       kDataFile,
       "Angles.txt",
       "viraxial-rt: severe (9): permission to access file denied, unit 10, file Angles.txt"},
  };
  for (const Case& c : cases) {
    for (bool branch : {true, false}) {
      MemoryPlatform host;
      host.folder_writable = c.folder_writable;
      if (c.file.kind == MemoryPlatform::Kind::Directory) host.files[c.name] = c.file;
      bool connected = true;
      const int status = run_on(host, [&] { connected = open_unknown(c.unit, c.name, branch); });
      if (branch) {
        EXPECT_EQ(status, -1) << c.what;
        EXPECT_FALSE(connected) << c.what;
        EXPECT_EQ(host.err, "") << c.what;
      } else {
        EXPECT_EQ(first_line(host.err), c.report) << c.what;
      }
      EXPECT_EQ(host.files.count(c.name), c.file.kind == MemoryPlatform::Kind::Directory ? 1u : 0u)
          << c.what;
    }
  }
}

TEST(Units, AReadOnlyFileIsReadButItsWriteIsReport47) {
  MemoryPlatform host;
  host.files["Tensor.txt"] = {"           1\r\n", MemoryPlatform::Kind::Regular, true};
  std::string got;
  const int status = run_on(host, [&] {
    open_unknown(kDataFile, "Tensor.txt");
    got = lines_of(kDataFile);
    close_unit(kDataFile);
    open_unknown(kDataFile, "Tensor.txt");
    put(kDataFile, "           2");
  });
  EXPECT_EQ(got, "           1|");
  EXPECT_EQ(status, static_cast<int>(0xC000002Fu));
  EXPECT_EQ(first_line(host.err),
            "viraxial-rt: severe (47): write to READONLY file, unit 10, file Tensor.txt");
  EXPECT_EQ(host.content("Tensor.txt"), "           1\r\n");
}

// The host held in memory reads a full device as nothing at all, as an
// empty file: the first line meets the end.
TEST(Units, AFullDeviceReadsAsAnEmptyFile) {
  MemoryPlatform host;
  host.files["Angles.txt"] = {"", MemoryPlatform::Kind::FullDevice};
  text::LineSource::Status first = text::LineSource::Status::Ok;
  run_on(host, [&] {
    open_unknown(kDataFile, "Angles.txt");
    first = line_source(kDataFile).next_line();
  });
  EXPECT_EQ(first, text::LineSource::Status::End);
}

TEST(Units, AWriteToAFullDeviceIsReport38) {
  MemoryPlatform host;
  host.files["answer.txt"] = {"", MemoryPlatform::Kind::FullDevice};
  const int status = run_on(host, [] {
    open_unknown(kAnswerFile, "answer.txt");
    put(kAnswerFile, "              ***PROGRAMA VIRAXIAL***");
  });
  EXPECT_EQ(status, static_cast<int>(0xC0000026u));
  EXPECT_EQ(first_line(host.err),
            "viraxial-rt: severe (38): error during write, unit 11, file answer.txt");
}

// However a save is cut short, the file holds its earlier lines or all the
// new ones, never a mix, and no new file is left beside it but after a kill.
TEST(Units, ASaveCutShortKeepsTheEarlierContentWhole) {
  const std::string old = "           2\r\n  1\r\n  2\r\n  3\r\n";
  const std::string fresh = "           1\r\n   100.0000      0.0000000E+00  -50.00000    \r\n";
  auto save = [] {
    open_unknown(kDataFile, "Tensor.txt");
    put(kDataFile, "           1");
    put(kDataFile, "   100.0000      0.0000000E+00  -50.00000    ");
    close_unit(kDataFile);
  };
  long calls = 0;
  {
    MemoryPlatform host;
    host.files["Tensor.txt"] = {old};
    run_on(host, save);
    ASSERT_EQ(host.content("Tensor.txt"), fresh);
    calls = host.calls();
  }
  for (long n = 1; n <= calls; ++n) {
    MemoryPlatform host;
    host.files["Tensor.txt"] = {old};
    host.kill_at(n);
    run_on(host, save);
    const auto now = host.content("Tensor.txt");
    EXPECT_TRUE(now == old || now == fresh) << "killed at call " << n << ": " << *now;
  }
  using Op = MemoryPlatform::Op;
  for (Op op : {Op::Open, Op::Write, Op::Rename}) {
    for (long n = 1; n <= 3; ++n) {
      MemoryPlatform host;
      host.files["Tensor.txt"] = {old};
      host.fail_nth(op, n);
      const int status = run_on(host, save);
      const auto now = host.content("Tensor.txt");
      EXPECT_TRUE(now == old || now == fresh) << "call failed: " << static_cast<int>(op) << n;
      if (status != -1) {
        EXPECT_EQ(now, old);
        EXPECT_EQ(host.files.size(), 1u) << "nothing left beside the file";
      }
    }
  }
}

using Op = MemoryPlatform::Op;

// The index in the trace of the first call of this kind and name at or after
// `from`, or -1.
long find_call(const MemoryPlatform& host, Op op, const std::string& name, long from = 0) {
  for (long i = from; i < static_cast<long>(host.trace.size()); ++i) {
    if (host.trace[i].op == op && host.trace[i].name == name) return i;
  }
  return -1;
}

// The index of the last call of this kind and name, or -1.
long last_call(const MemoryPlatform& host, Op op, const std::string& name) {
  for (long i = static_cast<long>(host.trace.size()) - 1; i >= 0; --i) {
    if (host.trace[i].op == op && host.trace[i].name == name) return i;
  }
  return -1;
}

void save_two_lines() {
  open_unknown(kDataFile, "Tensor.txt");
  put(kDataFile, "           1");
  put(kDataFile, "   100.0000      0.0000000E+00  -50.00000    ");
  close_unit(kDataFile);
}

// The new file is synced after its last line and before it takes the file's
// place; the file's own connection is closed before that, and no connection
// outlives the run.
TEST(Saves, TheNewFileIsSyncedAndTheConnectionClosedBeforeTheCommit) {
  MemoryPlatform host;
  host.files["Tensor.txt"] = {"           2\r\n  1\r\n  2\r\n  3\r\n"};
  ASSERT_EQ(run_on(host, save_two_lines), -1);
  const std::string fresh = MemoryPlatform::save_name("Tensor.txt");
  const long commit = find_call(host, Op::Rename, "Tensor.txt");
  const long written = last_call(host, Op::Write, fresh);
  const long synced = find_call(host, Op::Sync, fresh, written + 1);
  ASSERT_NE(commit, -1);
  ASSERT_NE(written, -1);
  EXPECT_NE(synced, -1) << "the new file is synced after its last line";
  EXPECT_LT(synced, commit) << "and before it takes the file's place";
  const long closed = find_call(host, Op::Close, "Tensor.txt");
  EXPECT_NE(closed, -1);
  EXPECT_LT(closed, commit) << "the connection is closed before the commit";
  EXPECT_EQ(host.open_handles(), 0);
  EXPECT_EQ(host.content("Tensor.txt"),
            "           1\r\n   100.0000      0.0000000E+00  -50.00000    \r\n");
}

// A failed sync of the new file keeps the file's earlier content: report 38.
TEST(Saves, AFailedSyncIsReport38AndKeepsTheEarlierContent) {
  MemoryPlatform host;
  const std::string old = "           2\r\n  1\r\n  2\r\n  3\r\n";
  host.files["Tensor.txt"] = {old};
  host.fail_nth(Op::Sync, 1);
  EXPECT_EQ(run_on(host, save_two_lines), static_cast<int>(0xC0000026u));
  EXPECT_EQ(first_line(host.err),
            "viraxial-rt: severe (38): error during write, unit 10, file Tensor.txt");
  EXPECT_EQ(host.content("Tensor.txt"), old);
  EXPECT_EQ(host.files.size(), 1u) << "the new file is dropped";
  EXPECT_EQ(host.open_handles(), 0);
}

// A file a new one would not keep as it was set up is written in place, in
// its own order: the lines, then the cut after the last one, then the sync.
// A cut or a sync that fails is report 38.
TEST(Saves, WrittenInPlaceTheLinesComeFirstThenTheCutThenTheSync) {
  const std::string old = "           2\r\n  1\r\n  2\r\n  3\r\n  4\r\n  5\r\n  6\r\n";
  const std::string fresh = "           1\r\n   100.0000      0.0000000E+00  -50.00000    \r\n";
  {
    MemoryPlatform host;
    host.files["Tensor.txt"] = {old};
    host.files["Tensor.txt"].saved_in_place = true;
    ASSERT_EQ(run_on(host, save_two_lines), -1);
    EXPECT_EQ(host.content("Tensor.txt"), fresh);
    EXPECT_EQ(host.files.size(), 1u) << "no new file beside it";
    const long written = last_call(host, Op::Write, "Tensor.txt");
    const long cut = find_call(host, Op::Truncate, "Tensor.txt");
    const long synced = find_call(host, Op::Sync, "Tensor.txt");
    const long closed = find_call(host, Op::Close, "Tensor.txt");
    EXPECT_LT(written, cut) << "the cut comes after the last line";
    EXPECT_EQ(find_call(host, Op::Write, "Tensor.txt", cut), -1);
    EXPECT_LT(cut, synced);
    EXPECT_LT(synced, closed);
    EXPECT_EQ(find_call(host, Op::Rename, "Tensor.txt"), -1);
  }
  for (Op op : {Op::Truncate, Op::Sync}) {
    SCOPED_TRACE(op == Op::Truncate ? "the cut fails" : "the sync fails");
    MemoryPlatform host;
    host.files["Tensor.txt"] = {old};
    host.files["Tensor.txt"].saved_in_place = true;
    host.fail_nth(op, 1);
    EXPECT_EQ(run_on(host, save_two_lines), static_cast<int>(0xC0000026u));
    EXPECT_EQ(first_line(host.err),
              "viraxial-rt: severe (38): error during write, unit 10, file Tensor.txt");
    EXPECT_EQ(host.open_handles(), 0);
  }
}

}  // namespace
