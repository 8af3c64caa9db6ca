// End-to-end runs of the input dialogue and its two files: each case is the
// typed input and the files before the run, the console text expected after
// the instructions, the exit status with its failure report, and the files
// afterwards.
//
// A run that completes the dialogue goes on to the report, so there the
// expected dialogue is checked as the beginning of what follows the
// instructions; a run that ends on a failure must show nothing after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "e2e/expected_dialogue.h"
#include "e2e/harness.h"

namespace {

namespace x = expected_dialogue;
using e2e::typed;

// Expected content for a file that must not exist after the run. It differs from the empty string,
// which stands for a file that exists and holds nothing.
const std::string kMissing = "<missing>";

// The cases fill this with designated initializers, which C++ accepts only in declaration order,
// so reordering the fields breaks the calls to check. A field left out takes the default given
// here.
struct Case {
  std::string name{};
  std::vector<std::pair<std::string, std::string>> files{};  // before the run
  std::string input{};
  // With status 0 this is compared as a prefix of the output; with another status it must be the
  // whole of it.
  std::string dialogue{};         // console text after the instructions
  // Leaving this out is itself a claim: the run must end without Angles.txt in its directory.
  std::string angles = kMissing;  // Angles.txt afterwards
  std::string tensor = kMissing;  // Tensor.txt afterwards
  // This is the number as the parent process sees it. On POSIX the exit keeps the low eight bits,
  // so a status of 0xC0000000 + 24 arrives here as 24.
  int status = 0;
  // A case that ends on a failure has to set this, because an empty report leaves standard error
  // uncompared when the status is not 0.
  std::string report{};  // first line of standard error; none when empty
  // Needed where a case rests on file permission bits, since these do not hold back a privileged
  // user.
  bool as_nobody = false;
  // Receives the run's directory. The read-only case changes the mode of Tensor.txt here, so the
  // files have to be in place before it is called.
  std::function<void(const std::filesystem::path&)> setup{};
};

// Builds the one line that check compares, without a line end: failure(24, "x") gives
// "viraxial-rt: severe (24): x".
std::string failure(int number, const std::string& message) {
  return "viraxial-rt: severe (" + std::to_string(number) + "): " + message;
}
// Built during static initialization, which runs from top to bottom within a source file. A
// constant made from other constants must therefore stay below them.
const std::string kEofKeyboard = failure(24, "end-of-file during read, unit 5, file CONIN$");
// Report 59 answers text that cannot be read as a number, such as "abc" at an angle prompt.
const std::string kSyntaxKeyboard =
    failure(59, "list-directed I/O syntax error, unit 5, file CONIN$");
// Report 64 answers a well-formed number that its variable cannot hold: 1e39 is beyond the largest
// float, about 3.4e38.
const std::string kConversionKeyboard = failure(64, "input conversion error, unit 5, file CONIN$");

// Mismatches are reported with EXPECT, so one run shows them together. The flag ok repeats the
// comparisons, because it decides whether the run's directory is kept; a comparison added here
// belongs in ok too, or its evidence is deleted.
void check(const Case& c) {
  // The cases share the lines below, so this name is what tells in a failure message which of them
  // went wrong.
  SCOPED_TRACE(c.name);
  e2e::RunSetup request;
  request.input = c.input;
  request.files = c.files;
  request.as_nobody = c.as_nobody;
  request.setup = c.setup;
  const e2e::RunResult r = e2e::run(request);
  bool ok = !r.timed_out;
  EXPECT_FALSE(r.timed_out) << "waiting for " << r.waited_for;

  // The dialogue is compared from the end of this text on; what the program prints before it is
  // not looked at beyond the marker being found.
  const std::string marker = x::instructions_end();
  const auto at = r.out.find(marker);
  EXPECT_NE(at, std::string::npos) << r.out;
  // Without the marker the whole output takes its place, so the comparison that follows prints
  // everything the run wrote.
  const std::string after = at == std::string::npos ? r.out : r.out.substr(at + marker.size());
  if (c.status == 0) {
    // substr stops at the end of a shorter text, so output that breaks off early fails the
    // comparison and does not throw.
    EXPECT_EQ(after.substr(0, c.dialogue.size()), c.dialogue);
    EXPECT_EQ(r.err, "");
    ok = ok && after.compare(0, c.dialogue.size(), c.dialogue) == 0 && r.err.empty();
  } else {
    // Full equality catches a prompt or an echo printed after the point where the run should have
    // ended.
    EXPECT_EQ(after, c.dialogue);
    ok = ok && after == c.dialogue;
  }
  EXPECT_EQ(r.status, c.status);
  // Further lines on standard error are not compared; they appear in the message when this line
  // differs.
  const std::string report = c.report.empty() ? "" : e2e::first_line(r.err);
  EXPECT_EQ(report, c.report) << r.err;
  EXPECT_EQ(r.file(e2e::kAngles), c.angles);
  EXPECT_EQ(r.file(e2e::kTensor), c.tensor);
  ok = ok && r.status == c.status && report == c.report && r.file(e2e::kAngles) == c.angles &&
       r.file(e2e::kTensor) == c.tensor;
  // The directory of a passing run is removed; after a mismatch it stays, so that the files can be
  // examined.
  if (ok) {
    e2e::clean(r);
  } else {
    // The test has already failed by now; this adds the place where the files were left.
    ADD_FAILURE() << "working directory kept: " << r.dir;
  }
}

// Nothing is put between the parts, so line ends must already be in them.
std::string join(std::initializer_list<std::string> parts) {
  std::string s;
  for (const auto& p : parts) s += p;
  return s;
}

// ---------------------------------------------------------------------------
// Pieces of a run.

// Angles 30, 45, 60 typed and confirmed.
const std::string kAnglesTyped = typed({"N", "30", "45", "60", "S"});
// The fields are six columns wide with one decimal: 30 becomes "30.0", set to the right behind two
// blanks.
const std::string kAnglesEcho = x::angle_echo("  30.0", "  45.0", "  60.0");
// Starts with the question where the angles come from. Cases in which the program skips that
// question cut it off again by its length.
const std::string kAnglesDialogue =
    x::angle_source() + x::angle_prompts() + kAnglesEcho + x::confirmation();
// A value takes 15 columns with seven significant digits: three blanks, "30.00000", then four
// blanks where other values carry an exponent such as E+00.
const std::string kAnglesFile =
    x::file_line("   30.00000    ", "   45.00000    ", "   60.00000    ");

// The force (100, 0, -50) typed and confirmed, and the empty line for the pause.
const std::string kForceTyped = typed({"N", "1", "100 0 -50", "S", ""});
// Twelve columns with six digits leave no room for both a sign and the leading zero. So 100 is
// "0.100000E+03", while -50 is "-.500000E+02", its zero given up for the minus.
const std::string kForceEcho = x::force_echo("0.100000E+03", "0.000000E+00", "-.500000E+02");
// Begins at the question where the quantity comes from and runs to the closing text, so it can
// follow kAnglesDialogue directly.
const std::string kForceDialogue = x::quantity_source() + x::type_menu() + x::force_prompt() +
                                   kForceEcho + x::confirmation() + x::finish();
// The type code stands alone on the first line, right-aligned in 12 columns; the components follow
// on the next.
const std::string kForceFile =
    x::file_code("           1") +
    x::file_line("   100.0000    ", "  0.0000000E+00", "  -50.00000    ");

// The stress rows (100, 10, 20), (10, 200, 30), (20, 30, 300).
const std::string kStressTyped = typed({"100 200 300", "10 20 30"});
// The first typed line fills the diagonal. The second gives the places (1,2), (1,3) and (2,3),
// mirrored below the diagonal: 10, 20, 30. With five digits in 12 columns the leading zero fits
// even behind a minus sign.
const std::string kStressEcho = x::stress_echo({" 0.10000E+03", " 0.10000E+02", " 0.20000E+02"},
                                               {" 0.10000E+02", " 0.20000E+03", " 0.30000E+02"},
                                               {" 0.20000E+02", " 0.30000E+02", " 0.30000E+03"});
// The nine components are saved, mirrored ones included, so a file can also carry a tensor that is
// not symmetric.
const std::string kStressFile =
    x::file_code("           2") +
    x::file_line("   100.0000    ", "   10.00000    ", "   20.00000    ") +
    x::file_line("   10.00000    ", "   200.0000    ", "   30.00000    ") +
    x::file_line("   20.00000    ", "   30.00000    ", "   300.0000    ");

// Normal strains 1, 2, 3 and engineering shear strains 0.002, 4, -6: the
// tensor holds 0.001, 2 and -3 off the diagonal.
const std::string kStrainTyped = typed({"1 2 3", "0.002 4 -6"});
// Worked through: 0.002 / 2 = 0.001 prints as " 0.10000E-02", 4 / 2 = 2 as " 0.20000E+01" and -6 /
// 2 = -3 as "-0.30000E+01".
const std::string kStrainEcho = x::strain_echo({" 0.10000E+01", " 0.10000E-02", " 0.20000E+01"},
                                               {" 0.10000E-02", " 0.20000E+01", "-0.30000E+01"},
                                               {" 0.20000E+01", "-0.30000E+01", " 0.30000E+01"});
// In the file 0.001 takes the exponent form, while 2 and -3 keep the plain form. Both fill 15
// columns.
const std::string kStrainFile =
    x::file_code("           3") +
    x::file_line("   1.000000    ", "  1.0000000E-03", "   2.000000    ") +
    x::file_line("  1.0000000E-03", "   2.000000    ", "  -3.000000    ") +
    x::file_line("   2.000000    ", "  -3.000000    ", "   3.000000    ");

// A tensor with rows (1, 2, 3), (4, 5, 6), (7, 8, 9).
const std::string kPlainRows = "1 2 3\n4 5 6\n7 8 9\n";
// Nine different values without symmetry: rows and columns swapped, or a half mirrored over the
// other, would show in the echo.
const x::Row kPlain1{" 0.10000E+01", " 0.20000E+01", " 0.30000E+01"};
const x::Row kPlain2{" 0.40000E+01", " 0.50000E+01", " 0.60000E+01"};
const x::Row kPlain3{" 0.70000E+01", " 0.80000E+01", " 0.90000E+01"};
// The same nine numbers as they are saved, row by row.
const std::string kPlainFileRows =
    x::file_line("   1.000000    ", "   2.000000    ", "   3.000000    ") +
    x::file_line("   4.000000    ", "   5.000000    ", "   6.000000    ") +
    x::file_line("   7.000000    ", "   8.000000    ", "   9.000000    ");

// ---------------------------------------------------------------------------

TEST(Dialogue, KeyboardRunOfForce) {
  // Neither file exists before this run, so it also shows that both are created by saving.
  check({.name = "N, 30 45 60, S, N, 1, force on one line, S",
         .input = kAnglesTyped + kForceTyped,
         .dialogue = kAnglesDialogue + kForceDialogue,
         .angles = kAnglesFile,
         .tensor = kForceFile});
  std::string crlf;
  // The sum is a temporary string, but the range loop keeps it alive until the loop ends.
  for (char ch : kAnglesTyped + kForceTyped) {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  // A carriage return right before the line feed is not part of the line. The output and both
  // files must therefore match the first run exactly, the empty line for the pause included.
  check({.name = "the same typed with carriage returns",
         .input = crlf,
         .dialogue = kAnglesDialogue + kForceDialogue,
         .angles = kAnglesFile,
         .tensor = kForceFile});
}

TEST(Dialogue, YesNoAnswers) {
  // Yes reads Angles.txt (a hand-written file, saved back in the program's layout).
  for (const char* yes : {"S", "s", "SI", "si", "Sure"}) {
    // The first character alone decides, in either case, so "Sure" counts as yes. The second typed
    // S confirms the values from the file, and no angle prompt may appear.
    check({.name = std::string("yes: ") + yes,
           .files = {{"Angles.txt", "30 45 60\n"}},
           .input = typed({yes, "S"}) + kForceTyped,
           .dialogue = x::angle_source() + kAnglesEcho + x::confirmation() + kForceDialogue,
           .angles = kAnglesFile,
           .tensor = kForceFile});
  }
  // No goes to the keyboard and leaves the file unread.
  for (const char* no : {"N", "n", "NO", "nada"}) {
    // The file holds 1 2 3 and the keyboard gives 30 45 60, so a file read by mistake would show
    // in the echo.
    check({.name = std::string("no: ") + no,
           .files = {{"Angles.txt", "1 2 3\n"}},
           .input = typed({no, "30", "45", "60", "S"}) + kForceTyped,
           .dialogue = kAnglesDialogue + kForceDialogue,
           .angles = kAnglesFile,
           .tensor = kForceFile});
  }
  // Anything else: the error block and the same question again.
  for (const char* wrong : {" S", "", "Y", "1", "\tN"}) {
    // A leading blank or tab is itself the answer, which makes " S" and "\tN" wrong. Two wrong
    // lines, this one and "x", bring the question twice; its third showing is the start of
    // kAnglesDialogue.
    check({.name = std::string("wrong: '") + wrong + "'",
           .input = typed({wrong, "x", "N", "30", "45", "60", "S"}) + kForceTyped,
           .dialogue = join({x::angle_source(), x::answer_error(), x::angle_source(),
                             x::answer_error(), kAnglesDialogue, kForceDialogue}),
           .angles = kAnglesFile,
           .tensor = kForceFile});
  }
  // The question seems to be expected once only, but kForceDialogue opens with it, which gives the
  // repeat after the error block.
  check(
      {.name = "wrong answer at the quantity source question",
       .input = kAnglesTyped + typed({"?"}) + kForceTyped,
       .dialogue = join({kAnglesDialogue, x::quantity_source(), x::answer_error(), kForceDialogue}),
       .angles = kAnglesFile,
       .tensor = kForceFile});
}

TEST(Dialogue, Confirmations) {
  // "OK" begins with neither S nor N. The values are kept: the echo returns without a new prompt.
  check({.name = "wrong answer at the angle confirmation repeats the echo",
         .input = typed({"N", "30", "45", "60", "OK", "S"}) + kForceTyped,
         .dialogue = join(
             {kAnglesDialogue, x::answer_error(), kAnglesEcho, x::confirmation(), kForceDialogue}),
         .angles = kAnglesFile,
         .tensor = kForceFile});
  // The source question is cut from the second round, because a refusal leads straight to the
  // three prompts.
  check({.name = "no at the angle confirmation asks for all three angles again",
         .input = typed({"N", "1", "2", "3", "N", "30", "45", "60", "S"}) + kForceTyped,
         .dialogue = join({x::angle_source(), x::angle_prompts(),
                           x::angle_echo("   1.0", "   2.0", "   3.0"), x::confirmation(),
                           kAnglesDialogue.substr(x::angle_source().size()), kForceDialogue}),
         .angles = kAnglesFile,
         .tensor = kForceFile});
  // The file is not offered a second time: after the N come the prompts, with neither the source
  // question nor an apology.
  check({.name = "no at the confirmation of angles read from the file goes to the keyboard",
         .files = {{"Angles.txt", "1 2 3\n"}},
         .input = typed({"S", "N", "30", "45", "60", "S"}) + kForceTyped,
         .dialogue = join({x::angle_source(), x::angle_echo("   1.0", "   2.0", "   3.0"),
                           x::confirmation(), x::angle_prompts(), kAnglesEcho, x::confirmation(),
                           kForceDialogue}),
         .angles = kAnglesFile,
         .tensor = kForceFile});
  // The first empty line is the wrong answer under test; the last one ends the pause.
  check({.name = "wrong answer at the stress confirmation repeats header and rows",
         .input = kAnglesTyped + typed({"N", "2"}) + kStressTyped + typed({"", "S", ""}),
         .dialogue = join({kAnglesDialogue, x::quantity_source(), x::type_menu(),
                           x::stress_prompts(), kStressEcho, x::confirmation(), x::answer_error(),
                           kStressEcho, x::confirmation(), x::finish()}),
         .angles = kAnglesFile,
         .tensor = kStressFile});
  // The lower-case s also shows that this confirmation accepts either case.
  check({.name = "wrong answer at the force confirmation repeats the force echo",
         .input = kAnglesTyped + typed({"N", "1", "100 0 -50", "Y", "s", ""}),
         .dialogue = join({kAnglesDialogue, x::quantity_source(), x::type_menu(), x::force_prompt(),
                           kForceEcho, x::confirmation(), x::answer_error(), kForceEcho,
                           x::confirmation(), x::finish()}),
         .angles = kAnglesFile,
         .tensor = kForceFile});
  // Stress typed and refused, then a force: only the force is saved.
  check({.name = "no at the stress confirmation returns to the type menu",
         .input = kAnglesTyped + typed({"N", "2"}) + kStressTyped + typed({"N"}) +
                  typed({"1", "100 0 -50", "S", ""}),
         .dialogue = join({kAnglesDialogue, x::quantity_source(), x::type_menu(),
                           x::stress_prompts(), kStressEcho, x::confirmation(), x::type_menu(),
                           x::force_prompt(), kForceEcho, x::confirmation(), x::finish()}),
         .angles = kAnglesFile,
         .tensor = kForceFile});
  // substr(2) drops the "N" and its line feed from the typed force, since the source question was
  // already answered with S. The dialogue loses that question in the same way.
  check({.name = "no at the confirmation of a file quantity returns to the type menu",
         .files = {{"Tensor.txt", kStressFile}},
         .input = kAnglesTyped + typed({"S", "N"}) + kForceTyped.substr(2),
         .dialogue = join({kAnglesDialogue, x::quantity_source(), kStressEcho, x::confirmation(),
                           kForceDialogue.substr(x::quantity_source().size())}),
         .angles = kAnglesFile,
         .tensor = kForceFile});
}

TEST(Dialogue, AngleEntry) {
  struct Entry {
    const char* name;
    std::string lines;            // typed at the three prompts
    std::string teta, beta, psi;  // fixed 6.1 texts
    std::string file;             // Angles.txt afterwards
  };
  // One prompt takes one number and drops the rest of its line, so the 45 and 60 behind 30 are not
  // used. 10000 needs seven characters as "10000.0" and is echoed as six asterisks, though the
  // file keeps the number; "-999.9" just fits. A word starting with T reads as true, -1, and one
  // starting with F as false, 0. The slash leaves the angle at its starting value 0.
  const Entry entries[] = {
      {"three numbers on the TETA line", typed({"30 45 60", "45", "60"}), "  30.0", "  45.0",
       "  60.0", kAnglesFile},
      {"an empty line is skipped", typed({"", "30", "", "45", "60"}), "  30.0", "  45.0", "  60.0",
       kAnglesFile},
      {"echo overflows its field", typed({"10000", "-999.9", "-1000"}), "******", "-999.9",
       "******", x::file_line("   10000.00    ", "  -999.9000    ", "  -1000.000    ")},
      {"9999.9 still fits", typed({"9999.9", "-45", "0"}), "9999.9", " -45.0", "   0.0",
       x::file_line("   9999.900    ", "  -45.00000    ", "  0.0000000E+00")},
      {"truth values and exponents", typed({"TETA", "f", "3E1"}), "  -1.0", "   0.0", "  30.0",
       x::file_line("  -1.000000    ", "  0.0000000E+00", "   30.00000    ")},
      {"a lone slash keeps the angle", typed({"/", "45", "60"}), "   0.0", "  45.0", "  60.0",
       x::file_line("  0.0000000E+00", "   45.00000    ", "   60.00000    ")},
  };
  for (const auto& e : entries) {
    // The empty lines in the table bring no second prompt, so one expected dialogue shape serves
    // the whole table.
    check({.name = e.name,
           .input = typed({"N"}) + e.lines + typed({"S"}) + kForceTyped,
           .dialogue =
               join({x::angle_source(), x::angle_prompts(), x::angle_echo(e.teta, e.beta, e.psi),
                     x::confirmation(), kForceDialogue}),
           .angles = e.file,
           .tensor = kForceFile});
  }
  // The refused round leaves 30, 1 and 2 in place. The slash then keeps 30, while 45 and 60
  // replace the others.
  check({.name = "a slash after no keeps the earlier value",
         .input = typed({"N", "30", "1", "2", "N", "/", "45", "60", "S"}) + kForceTyped,
         .dialogue = join({x::angle_source(), x::angle_prompts(),
                           x::angle_echo("  30.0", "   1.0", "   2.0"), x::confirmation(),
                           x::angle_prompts(), kAnglesEcho, x::confirmation(), kForceDialogue}),
         .angles = kAnglesFile,
         .tensor = kForceFile});
}

TEST(Dialogue, TypeMenu) {
  // Ends with the type menu just shown, which is where the entries under test are typed.
  const std::string head = kAnglesDialogue + x::quantity_source() + x::type_menu();
  const std::string force_tail = typed({"100 0 -50", "S", ""});
  const std::string force_rest = x::force_prompt() + kForceEcho + x::confirmation() + x::finish();
  // Entries of three sorts bring the menu back: codes outside 1 to 3, text that is no number, and
  // numbers too large. The slash belongs here because no code has been given yet for it to keep.
  // Unlike letters at an angle prompt, none of them ends the run.
  for (const char* entry : {"0", "4", "-1", "abc", "99999999999", "/", "1e39"}) {
    check({.name = std::string("menu entry ") + entry,
           .input = kAnglesTyped + typed({"N", entry, "1"}) + force_tail,
           .dialogue = head + x::type_error() + x::type_menu() + force_rest,
           .angles = kAnglesFile,
           .tensor = kForceFile});
  }
  // The fraction is cut off, so 1.5 gives 1.
  check({.name = "menu entry 1.5 chooses the force",
         .input = kAnglesTyped + typed({"N", "1.5"}) + force_tail,
         .dialogue = head + force_rest,
         .angles = kAnglesFile,
         .tensor = kForceFile});
  // This tells cutting from rounding: 2.9 rounded would be 3, the strain, whose prompts and
  // halving differ.
  check({.name = "menu entry 2.9 chooses the stress tensor",
         .input = kAnglesTyped + typed({"N", "2.9"}) + kStressTyped + typed({"S", ""}),
         .dialogue = head + x::stress_prompts() + kStressEcho + x::confirmation() + x::finish(),
         .angles = kAnglesFile,
         .tensor = kStressFile});
  // The code 2 survives the refused tensor, so the slash that was an error on a first visit to the
  // menu now chooses stress again.
  check(
      {.name = "a slash after no keeps the typed code",
       .input = kAnglesTyped + typed({"N", "2"}) + kStressTyped + typed({"N", "/"}) + kStressTyped +
                typed({"S", ""}),
       .dialogue = join({head, x::stress_prompts(), kStressEcho, x::confirmation(), x::type_menu(),
                         x::stress_prompts(), kStressEcho, x::confirmation(), x::finish()}),
       .angles = kAnglesFile,
       .tensor = kStressFile});
  // Code 3 comes from the file, not from the menu, and is still there when the slash is typed. The
  // strains typed next are halved and give the same file again.
  check({.name = "a slash after no keeps the code read from the file",
         .files = {{"Tensor.txt", kStrainFile}},
         .input = kAnglesTyped + typed({"S", "N", "/"}) + kStrainTyped + typed({"S", ""}),
         .dialogue = join({kAnglesDialogue, x::quantity_source(), kStrainEcho, x::confirmation(),
                           x::type_menu(), x::strain_prompts(), kStrainEcho, x::confirmation(),
                           x::finish()}),
         .angles = kAnglesFile,
         .tensor = kStrainFile});
}

TEST(Dialogue, StrainIsHalvedOnceOnly) {
  // Both the echo and the file must hold 0.001, 2 and -3, so the halving has to come before the
  // first echo.
  check({.name = "engineering shear strains typed are halved before echo and save",
         .input = kAnglesTyped + typed({"N", "3"}) + kStrainTyped + typed({"S", ""}),
         .dialogue = join({kAnglesDialogue, x::quantity_source(), x::type_menu(),
                           x::strain_prompts(), kStrainEcho, x::confirmation(), x::finish()}),
         .angles = kAnglesFile,
         .tensor = kStrainFile});
  // The file already holds tensor components. Halving them again on reading would give 0.0005, 1
  // and -1.5 off the diagonal.
  check({.name = "the saved strain read back is not halved again",
         .files = {{"Tensor.txt", kStrainFile}},
         .input = kAnglesTyped + typed({"S", "S", ""}),
         .dialogue = join(
             {kAnglesDialogue, x::quantity_source(), kStrainEcho, x::confirmation(), x::finish()}),
         .angles = kAnglesFile,
         .tensor = kStrainFile});
}

TEST(Dialogue, AnglesFile) {
  const std::string read_ok = x::angle_source() + kAnglesEcho + x::confirmation() + kForceDialogue;
  // After the apology the program goes to the prompts by itself, without asking for the source
  // again.
  const std::string typed_after_apology = x::angle_source() + x::angles_apology() +
                                          x::angle_prompts() + kAnglesEcho + x::confirmation() +
                                          kForceDialogue;
  // Has no leading N for that reason: the first line already answers the TETA prompt.
  const std::string keyboard = typed({"30", "45", "60", "S"});
  // Opening the missing file creates it empty, so its first read meets the end of the input and
  // takes the same way out as an unreadable value.
  check({.name = "first run answering S in an empty directory",
         .input = typed({"S"}) + keyboard + kForceTyped,
         .dialogue = typed_after_apology,
         .angles = kAnglesFile,
         .tensor = kForceFile});
  // The expected content is empty, not kMissing: the file was created by opening it, and the run
  // ends before anything is saved.
  check({.name = "the empty file created by the read stays when the run ends",
         .input = typed({"S"}),
         .dialogue = x::angle_source() + x::angles_apology() + x::teta_prompt(),
         .angles = "",
         .status = 24,
         .report = kEofKeyboard});
  // In turn: too few values, an empty file, letters, a number beyond the float range, and a point
  // without digits. They lead to the same apology, whatever the cause.
  for (const char* bad : {"30 45\n", "", "30 abc 60\n", "30 1e39 60\n", "30 45 .\n"}) {
    check({.name = std::string("apology for Angles.txt holding '") + bad + "'",
           .files = {{"Angles.txt", bad}},
           .input = typed({"S"}) + keyboard + kForceTyped,
           .dialogue = typed_after_apology,
           .angles = kAnglesFile,
           .tensor = kForceFile});
  }
  // Values may stand on separate lines or be parted by commas, and what follows the third is
  // ignored. The fourth text has no line end and uses a d exponent, 6d1 for 60; the last has the
  // program's own layout with a carriage return.
  for (const char* good : {"30\n45\n60\n", "30,45,60\n", "30, 45 , 60 99\nmore\n", "3E1 45. 6d1",
                           "   30.00000       45.00000       60.00000    \r\n"}) {
    check({.name = std::string("Angles.txt read: '") + good + "'",
           .files = {{"Angles.txt", good}},
           .input = typed({"S", "S"}) + kForceTyped,
           .dialogue = read_ok,
           .angles = kAnglesFile,
           .tensor = kForceFile});
  }
  // The read stores 30 and 45 before it runs out of input. Two slashes then keep these, and the
  // third angle has to be typed.
  check({.name = "a failed read keeps the values read before it until they are typed",
         .files = {{"Angles.txt", "30 45\n"}},
         .input = typed({"S", "/", "/", "60", "S"}) + kForceTyped,
         .dialogue = x::angle_source() + x::angles_apology() + x::angle_prompts() + kAnglesEcho +
                     x::confirmation() + kForceDialogue,
         .angles = kAnglesFile,
         .tensor = kForceFile});
}

TEST(Dialogue, TensorFile) {
  const std::string before_source = kAnglesDialogue + x::quantity_source();
  // What follows the quantity question when the file gives nothing usable: the type menu and the
  // typed force.
  const std::string force_after_menu = kForceDialogue.substr(x::quantity_source().size());
  const std::string force_keyboard = kForceTyped.substr(2);  // from the menu answer on

  // Tensor.txt does not exist here; the read of the type code fails and the apology leads to the
  // menu, not back to the question.
  check({.name = "S in an empty directory: apology, then the type menu",
         .input = kAnglesTyped + typed({"S"}) + force_keyboard,
         .dialogue = before_source + x::tensor_apology() + force_after_menu,
         .angles = kAnglesFile,
         .tensor = kForceFile});
  // Here the type code itself cannot be read. In the third text a valid code and force follow the
  // letters, but the program does not go on to look for them.
  for (const char* bad : {"", "\n\n", "abc\n1\n100 0 -50\n", "99999999999\n1 2 3\n"}) {
    check({.name = std::string("apology for Tensor.txt holding '") + bad + "'",
           .files = {{"Tensor.txt", bad}},
           .input = kAnglesTyped + typed({"S"}) + force_keyboard,
           .dialogue = before_source + x::tensor_apology() + force_after_menu,
           .angles = kAnglesFile,
           .tensor = kForceFile});
  }

  // Past the type code a bad file ends the program, without the apology.
  struct Broken {
    const char* content;
    int status;
    std::string report;
  };
  // "1 100 0 -50" fails because the code's statement drops the rest of its line, so nothing is
  // left for the components. The stress file with two rows has six of the nine values it needs.
  const Broken broken[] = {
      {"1\n", 24, failure(24, "end-of-file during read, unit 10, file Tensor.txt")},
      {"2\n1 2 3\n4 5 6\n", 24, failure(24, "end-of-file during read, unit 10, file Tensor.txt")},
      {"1 100 0 -50\n", 24, failure(24, "end-of-file during read, unit 10, file Tensor.txt")},
      {"3\n1 2 3\n4 x 6\n7 8 9\n", 59,
       failure(59, "list-directed I/O syntax error, unit 10, file Tensor.txt")},
      {"1\n1e39 0 0\n", 64, failure(64, "input conversion error, unit 10, file Tensor.txt")},
  };
  for (const auto& b : broken) {
    // The file must keep its content, since the run ends before the save. Only the first S is used
    // up; the later answers are never asked for.
    check({.name = std::string("Tensor.txt holding '") + b.content + "'",
           .files = {{"Tensor.txt", b.content}},
           .input = kAnglesTyped + typed({"S", "S", ""}),
           .dialogue = before_source,
           .angles = kAnglesFile,
           .tensor = b.content,
           .status = b.status,
           .report = b.report});
  }

  // Read, echoed by its code, confirmed and written back in the program's layout.
  struct Read {
    const char* name;
    std::string content;
    std::string echo;
    std::string saved;
  };
  // A file's code is not held to the menu's range: 5, 0 and -1 are echoed as strains and written
  // back unchanged. 2.9 is cut to 2, and the word behind it goes with the rest of the line. In the
  // force, 1E2 and -5e1 are 100 and -50.
  const Read reads[] = {
      {"a force written by hand", "1\n1E2, 0 -5e1\n", kForceEcho, kForceFile},
      {"a stress file", kStressFile, kStressEcho, kStressFile},
      {"a non-symmetric stress kept as read", "2\n" + kPlainRows,
       x::stress_echo(kPlain1, kPlain2, kPlain3), x::file_code("           2") + kPlainFileRows},
      {"type code 2.9 reads as 2", "2.9 ignored\n" + kPlainRows,
       x::stress_echo(kPlain1, kPlain2, kPlain3), x::file_code("           2") + kPlainFileRows},
      {"type code 5 is echoed as a strain", "5\n" + kPlainRows,
       x::strain_echo(kPlain1, kPlain2, kPlain3), x::file_code("           5") + kPlainFileRows},
      {"type code 0 is echoed as a strain", "0\n" + kPlainRows,
       x::strain_echo(kPlain1, kPlain2, kPlain3), x::file_code("           0") + kPlainFileRows},
      {"type code -1 is echoed as a strain", "-1\n" + kPlainRows,
       x::strain_echo(kPlain1, kPlain2, kPlain3), x::file_code("          -1") + kPlainFileRows},
  };
  for (const auto& rd : reads) {
    // The two S answers are for the source question and the confirmation; the empty line is for
    // the pause.
    check({.name = rd.name,
           .files = {{"Tensor.txt", rd.content}},
           .input = kAnglesTyped + typed({"S", "S", ""}),
           .dialogue = before_source + rd.echo + x::confirmation() + x::finish(),
           .angles = kAnglesFile,
           .tensor = rd.saved});
  }

  // Saving ends the file after the new lines. The old Tensor.txt has five lines and the force
  // needs two, so leftover rows would show at once. It is cut even though the N means it was not
  // read.
  check({.name = "a longer stale file is cut to the new lines",
         .files = {{"Tensor.txt", kStressFile + "stale line\n"},
                   {"Angles.txt", "30 45 60\n1 2 3\n4 5 6\n"}},
         .input = typed({"S", "S", "N"}) + force_keyboard,
         .dialogue = x::angle_source() + kAnglesEcho + x::confirmation() + kForceDialogue,
         .angles = kAnglesFile,
         .tensor = kForceFile});

  // The closing text is expected before the failure, so the save comes after it. The angles were
  // saved earlier, to a file of their own, and stay.
  check({.name = "a read-only Tensor.txt is read, but its save ends the program",
         .files = {{"Tensor.txt", kStressFile}},
         .input = kAnglesTyped + typed({"S", "S", ""}),
         .dialogue = before_source + kStressEcho + x::confirmation() + x::finish(),
         .angles = kAnglesFile,
         .tensor = kStressFile,
         .status = 47,
         .report = failure(47, "write to READONLY file, unit 10, file Tensor.txt"),
         .as_nobody = true,
         .setup = [](const std::filesystem::path& dir) {
           // This replaces the whole mode, so the write bits are gone for owner, group and others
           // alike.
           std::filesystem::permissions(dir / "Tensor.txt",
                                        std::filesystem::perms::owner_read |
                                            std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
         }});
}

TEST(Dialogue, FailureExits) {
  struct Exit {
    const char* name;
    std::string input;
    std::string dialogue;
    std::string angles;
    int status;
    std::string report;
  };
  // The output once the angles are saved. Rows that start with it expect Angles.txt to hold them
  // even though the run fails later.
  const std::string saved = kAnglesDialogue + x::quantity_source();
  // The angles are saved on confirmation: end of input at that question leaves no file, one
  // question later the file is there. The line holding 1A ends the input although an S follows.
  // "100 0" is not an error by itself; the third number is looked for on the next line, and there
  // the input ends.
  const Exit exits[] = {
      {"end of input at the angle source question", "", x::angle_source(), kMissing, 24,
       kEofKeyboard},
      {"a line holding 1A at the angle source question", "\x1A\nS\n", x::angle_source(), kMissing,
       24, kEofKeyboard},
      {"end of input at an angle", typed({"N", "30"}),
       x::angle_source() + x::teta_prompt() + x::beta_prompt(), kMissing, 24, kEofKeyboard},
      {"end of input at the angle confirmation", typed({"N", "30", "45", "60"}),
       x::angle_source() + x::angle_prompts() + kAnglesEcho + x::confirmation(), kMissing, 24,
       kEofKeyboard},
      {"end of input at the quantity source question", kAnglesTyped, saved, kAnglesFile, 24,
       kEofKeyboard},
      {"end of input at the menu", kAnglesTyped + typed({"N"}), saved + x::type_menu(), kAnglesFile,
       24, kEofKeyboard},
      {"end of input at the menu after a wrong entry", kAnglesTyped + typed({"N", "abc"}),
       saved + x::type_menu() + x::type_error() + x::type_menu(), kAnglesFile, 24, kEofKeyboard},
      {"end of input at the force components", kAnglesTyped + typed({"N", "1", "100 0"}),
       saved + x::type_menu() + x::force_prompt(), kAnglesFile, 24, kEofKeyboard},
      {"end of input at the shear stresses", kAnglesTyped + typed({"N", "2", "1 2 3"}),
       saved + x::type_menu() + x::stress_prompts(), kAnglesFile, 24, kEofKeyboard},
      {"end of input at the force confirmation", kAnglesTyped + typed({"N", "1", "100 0 -50"}),
       saved + x::type_menu() + x::force_prompt() + kForceEcho + x::confirmation(), kAnglesFile, 24,
       kEofKeyboard},
      {"letters at the TETA prompt", typed({"N", "abc", "45", "60", "S"}),
       x::angle_source() + x::teta_prompt(), kMissing, 59, kSyntaxKeyboard},
      {"letters at the BETA prompt", typed({"N", "30", "grados", "60", "S"}),
       x::angle_source() + x::teta_prompt() + x::beta_prompt(), kMissing, 59, kSyntaxKeyboard},
      {"1e39 at the TETA prompt", typed({"N", "1e39", "45", "60", "S"}),
       x::angle_source() + x::teta_prompt(), kMissing, 64, kConversionKeyboard},
      {"letters in the shear strains", kAnglesTyped + typed({"N", "3", "1 2 3", "0 q 0", "S"}),
       saved + x::type_menu() + x::strain_prompts(), kAnglesFile, 59, kSyntaxKeyboard},
      {"1e39 in the force", kAnglesTyped + typed({"N", "1", "1 1e39 1", "S"}),
       saved + x::type_menu() + x::force_prompt(), kAnglesFile, 64, kConversionKeyboard},
  };
  for (const auto& e : exits) {
    // Tensor.txt must be missing in the whole table: the runs that get past the quantity question
    // answer it with N, and none reaches the save that would create the file.
    check({.name = e.name,
           .input = e.input,
           .dialogue = e.dialogue,
           .angles = e.angles,
           .tensor = kMissing,
           .status = e.status,
           .report = e.report});
  }
}

}  // namespace
