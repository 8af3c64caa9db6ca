/*
 * Feeds text held in memory through a LineSource to read_values and read_character, then compares
 * the returned status and the targets with what each input should give. Most inputs sit in one
 * table whose cases check_case runs on a source of their own. Other tests keep one source across
 * several reads, because each read takes up whole lines and the place where the next one starts is
 * part of the result. The last test replays stored fuzz inputs from disk through the fuzz target's
 * own check.
 */
#include "text/freeform.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/freeform_check.h"

namespace text {
namespace {

// Handed to MemoryStream as its step. The expected results are the same for all four values, so no
// outcome may depend on it.
constexpr std::size_t kSteps[] = {1, 2, 3, 0};

// Lets a failed comparison print a word instead of a number. The switch has no default, so a
// compiler that warns about unhandled enumerators points here when a status is added.
const char* name(ReadStatus s) {
  switch (s) {
    case ReadStatus::Ok:
      return "Ok";
    case ReadStatus::SyntaxError:
      return "SyntaxError";
    case ReadStatus::ConversionError:
      return "ConversionError";
    case ReadStatus::End:
      return "End";
    case ReadStatus::ReadError:
      return "ReadError";
  }
  return "?";
}

// A statement's targets: reals (R) and integers (I), with their values.
struct Slot {
  char kind;     // 'R' or 'I'
  // A double holds every float and every 32-bit integer exactly, so one field serves both kinds
  // and the casts in check_case lose nothing for values that already fit the target.
  double value;  // as a float for R, an integer for I
};

// The two lists must have the same length and the same kinds in the same order. For a failing
// input, `after` tells which targets were already written and which still hold their starting
// value.
struct Case {
  std::string input;
  std::vector<Slot> before;
  std::vector<Slot> after;
  ReadStatus outcome;
};

// Comparing patterns tells -0.0 (0x80000000) from 0.0 (0x00000000), which == would call equal. The
// cases "-0" and "-1e-46" depend on it.
std::uint32_t bits(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

// Runs one statement over the input and compares targets bit for bit.
void check_case(const Case& c, std::size_t step) {
  // The source is given a pointer to the stream, so the stream is declared first and outlives it.
  MemoryStream stream(c.input, step);
  LineSource source(&stream);
  // Slot i uses element i of the array for its kind and leaves the same element of the other array
  // unset and unread. A case can therefore have at most eight slots; a longer one needs larger
  // arrays.
  float reals[8];
  std::int32_t ints[8];
  std::vector<Target> targets;
  for (std::size_t i = 0; i < c.before.size(); ++i) {
    if (c.before[i].kind == 'R') {
      reals[i] = static_cast<float>(c.before[i].value);
      targets.push_back(target(reals[i]));
    } else {
      ints[i] = static_cast<std::int32_t>(c.before[i].value);
      targets.push_back(target(ints[i]));
    }
  }
  const ReadStatus got = read_values(source, targets);
  SCOPED_TRACE("input \"" + c.input + "\" step " + std::to_string(step));
  EXPECT_STREQ(name(got), name(c.outcome));
  // Guards the indexing below. A mismatch leaves only this call, and the caller goes on with the
  // next case.
  ASSERT_EQ(c.after.size(), c.before.size());
  for (std::size_t i = 0; i < c.after.size(); ++i) {
    if (c.after[i].kind == 'R') {
      EXPECT_EQ(bits(reals[i]), bits(static_cast<float>(c.after[i].value)))
          << "target " << i << ": " << reals[i] << " expected " << c.after[i].value;
    } else {
      EXPECT_EQ(ints[i], static_cast<std::int32_t>(c.after[i].value)) << "target " << i;
    }
  }
}

using S = ReadStatus;
// The starting values differ from one another, so a target that was skipped is recognisable:
// "1,,3" on R3 gives 1, 8, 3. The same lists serve as the expected result where nothing may be
// written.
const std::vector<Slot> R1 = {{'R', 7}};
const std::vector<Slot> R3 = {{'R', 7}, {'R', 8}, {'R', 9}};
const std::vector<Slot> I1 = {{'I', 7}};
std::vector<Slot> r(std::initializer_list<double> v) {
  std::vector<Slot> s;
  for (double x : v) s.push_back({'R', x});
  return s;
}
std::vector<Slot> i1(double v) {
  return {{'I', v}};
}

TEST(FreeForm, StatementTable) {
  // 10^150 is far above the largest float, about 3.4e38, yet times 10^-150 it is 1. The range can
  // be judged only once digits and exponent are combined.
  const std::string big_one = std::string("1").append(150, '0') + "e-150";
  // The mirror image: the digit 1 stands at the 301st decimal place, and the exponent 301 brings
  // it back to 1.
  const std::string tiny_one = std::string("0.").append(300, '0') + "1e301";
  const std::string zeros_five = std::string(10000, '0') + "5";
  // 1 + 2^-24 lies halfway between 1 and the next float: ties go to even, but
  // any non-zero digit far behind it tips the value up.
  const std::string halfway = "1.000000059604644775390625";
  // The last digit comes after 170 zeros, so a conversion that dropped the far digits without
  // noting a non-zero one would see an exact tie and give 1 instead of 1.00000011920928955078125.
  const std::string above_halfway = halfway + std::string(170, '0') + "1";
  // Each row gives the input, the targets before, the targets after and the status. A sign after
  // digits starts an exponent, so "1-2" is 0.01. A repeat count with nothing after the star skips
  // that many targets: "2*,1 2" leaves 6 and 7 and then stores 1 and 2. Integers are cut toward
  // zero before the range is judged, so "2147483647.99999999999" fits and "2147483648" does not.
  // Text after the last target is not examined, so "1 2 3 abc" succeeds on three targets, while
  // "30abc" fails because the bad letters touch the value.
  const std::vector<Case> cases = {
      // Separators, lines, null values, the slash, repeat counts.
      {"30", R1, r({30}), S::Ok},
      {"  30.  ", R1, r({30}), S::Ok},
      {"3E1", R1, r({30}), S::Ok},
      {"3d1", R1, r({30}), S::Ok},
      {"3Q1", R1, r({30}), S::Ok},
      {"3D+1", R1, r({30}), S::Ok},
      {"300e-1", R1, r({30}), S::Ok},
      {"1,2,3", R3, r({1, 2, 3}), S::Ok},
      {"1 2 3", R3, r({1, 2, 3}), S::Ok},
      {"1\t2\t3", R3, r({1, 2, 3}), S::Ok},
      {"1 , 2 ,3", R3, r({1, 2, 3}), S::Ok},
      {"1\n2\n3\n", R3, r({1, 2, 3}), S::Ok},
      {"1\r\n2\r\n3\r\n", R3, r({1, 2, 3}), S::Ok},
      {"\n   \n1\n\n2 3", R3, r({1, 2, 3}), S::Ok},
      {"1,\n2,\n3", R3, r({1, 2, 3}), S::Ok},
      {"1 2 3 4", R3, r({1, 2, 3}), S::Ok},
      {"1 2 3 abc", R3, r({1, 2, 3}), S::Ok},
      {"1,,3", R3, r({1, 8, 3}), S::Ok},
      {"1, ,3", R3, r({1, 8, 3}), S::Ok},
      {"1,\n,3", R3, r({1, 8, 3}), S::Ok},
      {"1 /", R3, r({1, 8, 9}), S::Ok},
      {"1,/", R3, r({1, 8, 9}), S::Ok},
      {"1/2", R3, r({1, 8, 9}), S::Ok},
      {"/", R3, r({7, 8, 9}), S::Ok},
      {"/", I1, i1(7), S::Ok},
      {"2*5 1", R3, r({5, 5, 1}), S::Ok},
      {"2*5 1 2", r({6, 7, 8, 9}), r({5, 5, 1, 2}), S::Ok},
      {"2*,1 2", r({6, 7, 8, 9}), r({6, 7, 1, 2}), S::Ok},
      {"3*0", R3, r({0, 0, 0}), S::Ok},
      {"2*T", r({7, 8}), r({-1, -1}), S::Ok},
      {"2* 3", R3, r({7, 8, 3}), S::Ok},
      {"2*,3", R3, r({7, 8, 3}), S::Ok},
      {"1 2*", R3, r({1, 8, 9}), S::Ok},
      // A repeat count covers at most the targets left; no loop over the rest.
      {"2147483647*4", R3, r({4, 4, 4}), S::Ok},
      {"1 5*2", R3, r({1, 2, 2}), S::Ok},
      // Numbers.
      {"1-2", R1, r({0.01f}), S::Ok},
      {"1+2", R1, r({100}), S::Ok},
      {"1e", R1, r({1}), S::Ok},
      {"2.5D", R1, r({2.5}), S::Ok},
      {".5", R1, r({0.5}), S::Ok},
      {"-.5", R1, r({-0.5}), S::Ok},
      {"+5.", R1, r({5}), S::Ok},
      {"0.1", R1, r({0.1f}), S::Ok},
      {"-0", R1, r({-0.0}), S::Ok},
      {"99999999999", R1, r({99999997952.0}), S::Ok},
      {big_one, R1, r({1}), S::Ok},
      {tiny_one, R1, r({1}), S::Ok},
      {zeros_five, R1, r({5}), S::Ok},
      {halfway, R1, r({1}), S::Ok},
      {above_halfway, R1, r({1.00000011920928955078125}), S::Ok},
      {"3.4028235e38", R1, r({FLT_MAX}), S::Ok},
      {"1.4e-45", R1, r({0x1p-149}), S::Ok},
      {"7.1e-46", R1, r({0x1p-149}), S::Ok},
      // Too small: zero with the sign. Too large: a conversion error.
      {"1e-46", R1, r({0}), S::Ok},
      {"-1e-46", R1, r({-0.0}), S::Ok},
      {"7e-46", R1, r({0}), S::Ok},
      {"1e-99999999999", R1, r({0}), S::Ok},
      {"1e39", R1, R1, S::ConversionError},
      {"-1e39", R1, R1, S::ConversionError},
      {"3.4028236e38", R1, R1, S::ConversionError},
      {"1e99999999999", R1, R1, S::ConversionError},
      {std::string("1").append(50, '0'), R1, R1, S::ConversionError},
      // Truth values.
      {"f", R1, r({0}), S::Ok},
      {"TETA", R1, r({-1}), S::Ok},
      {".t", R1, r({-1}), S::Ok},
      {".FALSE.", R1, r({0}), S::Ok},
      {"T,F", r({7, 8}), r({-1, 0}), S::Ok},
      // The integer target.
      {"2", I1, i1(2), S::Ok},
      {"-17", I1, i1(-17), S::Ok},
      {"2.9", I1, i1(2), S::Ok},
      {"-1.5", I1, i1(-1), S::Ok},
      {"2e0", I1, i1(2), S::Ok},
      {"25e-1", I1, i1(2), S::Ok},
      {"-0.5", I1, i1(0), S::Ok},
      {"1-2", I1, i1(0), S::Ok},
      {"1e-99999999999", I1, i1(0), S::Ok},
      {"2147483647", I1, i1(2147483647), S::Ok},
      {"-2147483648", I1, i1(-2147483648.0), S::Ok},
      {"2147483647.99999999999", I1, i1(2147483647), S::Ok},
      {"-2147483648.9", I1, i1(-2147483648.0), S::Ok},
      {"000000000000000000000000042", I1, i1(42), S::Ok},
      {"99999999999", I1, I1, S::ConversionError},
      {"2147483648", I1, I1, S::ConversionError},
      {"-2147483649", I1, I1, S::ConversionError},
      {"2147483648.5", I1, I1, S::ConversionError},
      {"3e9", I1, I1, S::ConversionError},
      {"1e99999999999", I1, I1, S::ConversionError},
      {"T", I1, I1, S::SyntaxError},
      {".f", I1, I1, S::SyntaxError},
      {"'2'", I1, I1, S::SyntaxError},
      {"\"2\"", I1, I1, S::SyntaxError},
      // Syntax errors.
      {"abc", R1, R1, S::SyntaxError},
      {"'30'", R1, R1, S::SyntaxError},
      {"+", R1, R1, S::SyntaxError},
      {".", R1, R1, S::SyntaxError},
      {"-.", R1, R1, S::SyntaxError},
      {"1.2.3", R1, R1, S::SyntaxError},
      {"1..", R1, R1, S::SyntaxError},
      {"+-1", R1, R1, S::SyntaxError},
      {"--1", R1, R1, S::SyntaxError},
      {"1e+-2", R1, R1, S::SyntaxError},
      {"1-+2", R1, R1, S::SyntaxError},
      {"e5", R1, R1, S::SyntaxError},
      {"+e5", R1, R1, S::SyntaxError},
      {".e5", R1, R1, S::SyntaxError},
      {"-T", R1, R1, S::SyntaxError},
      {"30abc", R1, R1, S::SyntaxError},
      {"1e5.2", R1, R1, S::SyntaxError},
      {"1e2e3", R1, R1, S::SyntaxError},
      {"1-", R1, R1, S::SyntaxError},
      {"1e+", R1, R1, S::SyntaxError},
      {"1e-", R1, R1, S::SyntaxError},
      {"1\r2", R1, R1, S::SyntaxError},
      {"*5", R1, R1, S::SyntaxError},
      {"2**5", R1, R1, S::SyntaxError},
      {"2*3*4", R1, R1, S::SyntaxError},
      {"-2*5", R1, R1, S::SyntaxError},
      {"2.*5", R1, R1, S::SyntaxError},
      {"0*5", R1, R1, S::SyntaxError},
      {"99999999999*1", R1, R1, S::SyntaxError},
      {"2*abc", R1, R1, S::SyntaxError},
      // A comma first is a null value.
      {",5", r({7, 8}), r({7, 5}), S::Ok},
      {",", R1, R1, S::Ok},
      {" ,, 3", R3, r({7, 8, 3}), S::Ok},
      // Values read before a failure or the end keep their new values.
      {"1 2 abc", R3, r({1, 2, 9}), S::SyntaxError},
      {"1 1e39 3", R3, r({1, 8, 9}), S::ConversionError},
      {"2*1e39", R3, R3, S::ConversionError},
      {"1 2", R3, r({1, 2, 9}), S::End},
      {"1\n\x1A\n2", R3, r({1, 8, 9}), S::End},
      {"", R3, R3, S::End},
      {"\n\n  \n", R3, R3, S::End},
      {"\x1A", R1, R1, S::End},
      // Mixed targets take the value each in its own form.
      {"2*2.5", {{'R', 7}, {'I', 8}}, {{'R', 2.5}, {'I', 2}}, S::Ok},
      {"2*T", {{'R', 7}, {'I', 8}}, {{'R', -1}, {'I', 8}}, S::SyntaxError},
  };
  for (std::size_t step : kSteps) {
    for (const Case& c : cases) check_case(c, step);
  }
}

TEST(FreeForm, StatementsReadAcrossLinesAndStartOnAFreshLine) {
  for (std::size_t step : kSteps) {
    // The first statement takes 1, 2 and 3 from three lines, passing over the empty one. The
    // second starts at 6 and drops 7, and the third passes another empty line to reach 8.
    MemoryStream stream("1\n\n 2\n3 4 5\n6 7\n\n8,9\n", step);
    LineSource source(&stream);
    float a = 0, b = 0, c = 0;
    const Target three[] = {target(a), target(b), target(c)};
    ASSERT_EQ(read_values(source, three), ReadStatus::Ok);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(c, 3.0f);
    // 4 and 5 go with the rest of their line.
    float d = 0;
    const Target one[] = {target(d)};
    ASSERT_EQ(read_values(source, one), ReadStatus::Ok);
    EXPECT_EQ(d, 6.0f);
    std::int32_t code = 0;
    const Target type[] = {target(code)};
    ASSERT_EQ(read_values(source, type), ReadStatus::Ok);
    EXPECT_EQ(code, 8);
    // The 9 went with the line that held 8, so only the end is left, and the target keeps its 6.
    EXPECT_EQ(read_values(source, one), ReadStatus::End);
    EXPECT_EQ(d, 6.0f);
  }
}

TEST(FreeForm, StatementAfterAnErrorStartsOnTheNextLine) {
  // The 1 after "abc" is on the failed line. If the rest of that line were kept, the second read
  // would give 1 instead of 2.
  MemoryStream stream("abc 1\n2\n");
  LineSource source(&stream);
  std::int32_t code = 0;
  const Target type[] = {target(code)};
  EXPECT_EQ(read_values(source, type), ReadStatus::SyntaxError);
  EXPECT_EQ(read_values(source, type), ReadStatus::Ok);
  EXPECT_EQ(code, 2);
}

TEST(FreeForm, BlanksBeforeAValueNeedNoWholeLine) {
  // Lines far longer than any buffer, each as long as a line may be (1 MiB),
  // 16 MiB of blanks in all: read in one pass. One blank more on a line is a
  // failed read.
  const std::string longest(LineSource::kMaxLine, ' ');
  std::string many;
  for (int i = 0; i < 15; ++i) many += longest + "\n";
  struct Case {
    std::string input;
    ReadStatus status;
  };
  // The two digits count toward the length and the line end does not: kMaxLine - 2 blanks plus
  // "42" is exactly kMaxLine, while kMaxLine - 1 blanks make the line one byte too long.
  const Case cases[] = {
      {std::string(LineSource::kMaxLine - 2, ' ') + "42\n", ReadStatus::Ok},
      {many + std::string(LineSource::kMaxLine - 2, ' ') + "42\n", ReadStatus::Ok},
      {std::string(LineSource::kMaxLine - 1, ' ') + "42\n", ReadStatus::ReadError},
  };
  for (const Case& c : cases) {
    MemoryStream stream(c.input);
    LineSource source(&stream);
    float x = 0;
    const Target one[] = {target(x)};
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(read_values(source, one), c.status) << c.input.size() << " bytes";
    // A failed read leaves the target at its starting 0.
    EXPECT_EQ(x, c.status == ReadStatus::Ok ? 42.0f : 0.0f);
    // A generous bound, meant to catch a reader that goes over the same blanks again and again
    // rather than to measure speed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  }
}

TEST(FreeForm, VeryLongNumberConvertsWithinBoundedMemory) {
  // 2^-149 (the smallest float) written out in full, and again followed by a
  // million zeros: the same float, from a token far longer than any buffer.
  std::string exact = "0.";
  // With 44 zeros after the point, the first digit lands on the 45th decimal place, which gives
  // 1.4012...e-45.
  exact += std::string(44, '0');
  exact +=
      "14012984643248170709237295832899161312802619418765157717570682838897910826858606014866381883"
      "62121582031250000";
  const std::string longer = exact + std::string(1000000, '0');
  for (const std::string& text : {exact, longer}) {
    MemoryStream stream(text);
    LineSource source(&stream);
    float x = 7;
    const Target one[] = {target(x)};
    ASSERT_EQ(read_values(source, one), ReadStatus::Ok);
    // The smallest subnormal float has only its lowest bit set, so its pattern is 1. A result
    // rounded to zero would give 0, and an unwritten target the pattern of 7.
    EXPECT_EQ(bits(x), 1u);
  }
}

struct CharCase {
  std::string input;
  std::vector<char> answers;  // one read each, then the end of the input
};

TEST(FreeForm, OneCharacterRead) {
  // The answer is the first character of the line, with no blanks skipped: "  S" gives a blank. An
  // empty line also answers with a blank, so "\n\nn" takes three reads, whereas read_values passes
  // over empty lines. The rest of a line is dropped, as "nada" gives only 'n'.
  const std::vector<CharCase> cases = {
      {"\n", {' '}},           {"\r\n", {' '}}, {"  S\n", {' '}},           {"nada\n", {'n'}},
      {"si\nN\n", {'s', 'N'}}, {"S", {'S'}},    {"\n\nn", {' ', ' ', 'n'}}, {"", {}},
      {"\x1A\r\nS\n", {}},
  };
  for (std::size_t step : kSteps) {
    for (const CharCase& c : cases) {
      MemoryStream stream(c.input, step);
      LineSource source(&stream);
      for (char want : c.answers) {
        char got = 'x';
        ASSERT_EQ(read_character(source, got), ReadStatus::Ok) << c.input;
        EXPECT_EQ(got, want) << c.input;
      }
      // Once the answers are used up, the read reports the end and leaves the character as it was.
      char got = 'x';
      EXPECT_EQ(read_character(source, got), ReadStatus::End) << c.input;
      EXPECT_EQ(got, 'x');
    }
  }
}

TEST(FreeForm, AnswerAndValuesShareTheLines) {
  // Both kinds of read take lines from the same source. After 30 is stored, 45 and 60 are dropped
  // with their line, so the next answer is the 's' of "si, claro".
  MemoryStream stream("N\n30 45 60\nsi, claro\n");
  LineSource source(&stream);
  char answer = 0;
  ASSERT_EQ(read_character(source, answer), ReadStatus::Ok);
  EXPECT_EQ(answer, 'N');
  float teta = 0;
  const Target one[] = {target(teta)};
  ASSERT_EQ(read_values(source, one), ReadStatus::Ok);
  EXPECT_EQ(teta, 30.0f);
  ASSERT_EQ(read_character(source, answer), ReadStatus::Ok);
  EXPECT_EQ(answer, 's');
}

// Every input the fuzz target has ever failed on, and the seed inputs, still
// hold every property it checks.
TEST(FreeForm, FuzzInputsReplay) {
  namespace fs = std::filesystem;
  // VIRAXIAL_TEST_DIR must be defined by the build as a string holding a path; the fuzz folder is
  // looked for beside that directory.
  const fs::path root = fs::path(VIRAXIAL_TEST_DIR) / ".." / "fuzz";
  std::size_t replayed = 0;
  for (const char* dir : {"regressions/freeform", "corpus/freeform"}) {
    // Either folder may be absent. The count at the end makes the test fail if no input was
    // replayed at all.
    if (!fs::is_directory(root / dir)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / dir)) {
      if (!entry.is_regular_file() || entry.path().filename().string().front() == '.') continue;
      // Binary mode keeps "\r\n" and 0x1A bytes as stored on platforms where text mode would alter
      // them, and these bytes matter to the reader.
      std::ifstream file(entry.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(file)), {});
      // A null result means every property held; otherwise the returned text goes into the failure
      // message.
      const char* failed =
          freeform_check::check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      EXPECT_EQ(failed, nullptr) << entry.path() << ": " << (failed ? failed : "");
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0u);
}

}  // namespace
}  // namespace text
