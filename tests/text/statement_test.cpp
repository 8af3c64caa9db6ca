// Edited and free-form output statements, rendered into a collecting sink.
#include "text/statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using text::end;
using text::exponent;
using text::fixed;
using text::free_integer;
using text::free_real;
using text::free_text;
using text::FreeItem;
using text::group;
using text::Item;
using text::move;
using text::Record;
using text::RecordSink;
using text::render_edited;
using text::render_free;
using text::text;

// Copies the bytes of a record into a string of its own, so the lines can be compared after the
// renderer has returned, whatever becomes of the record.
class Collect final : public RecordSink {
 public:
  void put(Record& record) override {
    // A failed ASSERT returns from put at once, so a size beyond the buffer is reported and the
    // next line never reads past its end. Rendering itself goes on.
    ASSERT_LE(record.size, Record::kCapacity);
    lines.emplace_back(record.bytes, record.size);
  }
  std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

// The spans point into the arrays behind the braced lists, which live until the full expression
// holding the call ends. That is long enough, because rendering finishes before this returns.
// Without a second list the statement has no values at all.
Lines edited(std::initializer_list<Item> layout, std::initializer_list<float> values = {}) {
  Collect sink;
  render_edited(std::span<const Item>(layout.begin(), layout.size()),
                std::span<const float>(values.begin(), values.size()), sink);
  return sink.lines;
}

// Free-form items carry their own values, so there is no separate list of values as in edited().
Lines free_form(std::initializer_list<FreeItem> items) {
  Collect sink;
  render_free(std::span<const FreeItem>(items.begin(), items.size()), sink);
  return sink.lines;
}

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

// The matrix row line: a move of 4, then three times an exponent 12.6 field
// and a move of 2; the final move adds nothing.
TEST(EditedStatement, RowLinesEndAtTheLastField) {
  const Lines matrix = edited({move(4), group(3, 2), exponent(12, 6), move(2)}, {1.0f, 2.0f, 3.0f});
  ASSERT_EQ(matrix.size(), 1u);
  EXPECT_EQ(matrix[0], "    0.100000E+01  0.200000E+01  0.300000E+01");
  // 4 + 3 x 12 + 2 x 2 = 44; the move after the third field would make it 46 if it counted.
  EXPECT_EQ(matrix[0].size(), 44u);

  const Lines tensor =
      edited({move(4), group(3, 2), exponent(12, 5), move(2)}, {100.0f, 10.0f, 20.0f});
  // With five decimals, 0.10000E+03 takes 11 of the 12 columns, so the field itself adds one blank
  // to those of the move before it.
  EXPECT_EQ(tensor, Lines{"     0.10000E+03   0.10000E+02   0.20000E+02"});
  EXPECT_EQ(tensor[0].size(), 44u);

  // Direction cosines for TETA = 30: a negative zero prints as zero.
  const Item row[] = {move(4), group(3, 2), exponent(12, 6), move(2)};
  // -0.500000E+00 would need 13 columns, so a negative value in a field of 12 loses the zero
  // before its point.
  const float rows[2][3] = {{0.8660254f, 0.5f, -0.0f}, {-0.5f, 0.8660254f, 0.0f}};
  Collect sink;
  for (const auto& r : rows) render_edited(row, r, sink);
  EXPECT_EQ(sink.lines, (Lines{"    0.866025E+00  0.500000E+00  0.000000E+00",
                               "    -.500000E+00  0.866025E+00  0.000000E+00"}));
}

TEST(EditedStatement, MovesBlankTheSkippedColumnsButNeverLengthenARecord) {
  EXPECT_EQ(edited({move(18), text("***PROGRAMA VIRAXIAL***")}),
            Lines{blanks(18) + "***PROGRAMA VIRAXIAL***"});
  EXPECT_EQ(edited({text("AB"), move(5)}), Lines{"AB"});
  // A move changes just the position; the blanks appear once something is written further on. With
  // nothing after it, the record stays empty.
  EXPECT_EQ(edited({move(9)}), Lines{""});
  EXPECT_EQ(edited({text("A"), move(3), text("")}), Lines{"A"});  // empty text writes nothing
  // Three blanks come before 1.0: one from the move and two from the padding of the 5-column
  // field. The move before B is filled in the same way.
  EXPECT_EQ(edited({text("A"), move(2), text("B"), move(1), fixed(5, 1)}, {1.0f}),
            Lines{"A  B   1.0"});
  // Trailing blanks that text or a field placed belong to the record.
  EXPECT_EQ(edited({text("     (a) GIRANDO "), fixed(5, 1), text(" GRADOS ALREDEDOR DEL EJE x' ")},
                   {30.0f}),
            Lines{"     (a) GIRANDO  30.0 GRADOS ALREDEDOR DEL EJE x' "});
}

TEST(EditedStatement, RecordEndsCutTheStatementIntoRecords) {
  // A record end closes the current record, and the end of the statement closes one more, so n
  // record ends give n + 1 records, empty ones included.
  EXPECT_EQ(edited({end(), text("   ***ERROR***"), end()}), (Lines{"", "   ***ERROR***", ""}));
  EXPECT_EQ(edited({end(), end(), end(), end()}), Lines(5, ""));
  EXPECT_EQ(edited({end(), text("A")}), (Lines{"", "A"}));
  EXPECT_EQ(edited({text("A"), end(), end(), text("B")}), (Lines{"A", "", "B"}));
  EXPECT_EQ(edited({}), Lines{""});
}

TEST(EditedStatement, AngleEchoWithFixedFields) {
  // The three values go to the fixed fields in order; texts and record ends take none.
  const Lines echo =
      edited({end(), text(" LOS ANGULOS INTRODUCIDOS SON:"), end(), end(), text("     TETA = "),
              fixed(6, 1), text(" GRADOS"), end(), text("     BETA = "), fixed(6, 1),
              text(" GRADOS"), end(), text("      PSI = "), fixed(6, 1), text(" GRADOS"), end()},
             {30.0f, -45.0f, 0.0f});
  EXPECT_EQ(echo, (Lines{"", " LOS ANGULOS INTRODUCIDOS SON:", "", "     TETA =   30.0 GRADOS",
                         "     BETA =  -45.0 GRADOS", "      PSI =    0.0 GRADOS", ""}));
}

TEST(EditedStatement, BytesGoThroughUnchanged) {
  // The escape stops at C1 because S is not a hex digit. A lone C1 byte is not valid UTF-8, so
  // this fails if the text is decoded or converted on the way.
  const std::string accented = " (NOTA: LAS COMPONENTES TENSORIALES SE MUESTRAN M\xC1S ABAJO)";
  EXPECT_EQ(edited({text(accented)}), Lines{accented});
  EXPECT_EQ(edited({text("    Fx"), text("\""), text(" = "), exponent(12, 6)}, {-0.5f}),
            Lines{"    Fx\" = -.500000E+00"});
  EXPECT_EQ(edited({text("(b) x'''"), text("*")}), Lines{"(b) x'''*"});
}

TEST(EditedStatement, RunningOutOfValuesEndsTheStatementAtTheNextField) {
  const Lines lines = edited(
      {text("A = "), fixed(6, 1), text(" B"), end(), text("C = "), fixed(6, 1), text("never")},
      {30.0f});
  // "C = " was placed before the values ran out, so its record is still delivered; the text after
  // the unfilled field is not.
  EXPECT_EQ(lines, (Lines{"A =   30.0 B", "C = "}));
  // The record end after the unfilled field is not reached either, so there is one record and no
  // empty one behind it.
  EXPECT_EQ(edited({text("X"), exponent(12, 6), text("Y"), end()}), Lines{"X"});
  // A group stops in the middle of its repetitions.
  EXPECT_EQ(edited({move(4), group(3, 2), exponent(12, 6), move(2)}, {1.0f}),
            Lines{"    0.100000E+01"});
  // Extra values are left unused.
  EXPECT_EQ(edited({fixed(5, 1)}, {1.0f, 2.0f}), Lines{"  1.0"});
}

TEST(EditedStatement, ARecordBeyondTheBufferIsCutOffSafely) {
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  // The group offers 100 x 20 = 2000 bytes to one record. The excess is dropped, not carried over,
  // and the record after the end starts afresh.
  const Lines long_text = edited({group(100, 1), text(twenty), end(), text("next")});
  ASSERT_EQ(long_text.size(), 2u);
  EXPECT_EQ(long_text[0].size(), Record::kCapacity);
  EXPECT_EQ(long_text[0].substr(0, 40), twenty + twenty);
  EXPECT_EQ(long_text[1], "next");

  // The field starts three columns before the end of the buffer, so just "0.1" of 0.100000E+01
  // fits. The two large moves add up to 2^31, one more than a signed 32-bit int holds; a position
  // that wrapped round could put the X back inside the record.
  const Lines far = edited(
      {move(Record::kCapacity - 3), exponent(12, 6), move(1 << 30), move(1 << 30), text("X")},
      {1.0f});
  ASSERT_EQ(far.size(), 1u);
  EXPECT_EQ(far[0], blanks(Record::kCapacity - 3) + "0.1");
}

TEST(FreeStatement, NumbersInTheirColumns) {
  // A real takes 15 columns, here 3 blanks, 8 characters and 4 blanks. Those last 4 belong to the
  // item and stay at the end of the line.
  EXPECT_EQ(free_form({free_real(30.0f), free_real(45.0f), free_real(60.0f)}),
            Lines{"   30.00000       45.00000       60.00000    "});
  EXPECT_EQ(free_form({free_integer(2)}), Lines{"           2"});
  // Zero takes the exponent form, 2 + 13 columns, and the minus sign of -50 uses up one leading
  // blank, so all three items keep the width of 15.
  EXPECT_EQ(free_form({free_real(100.0f), free_real(0.0f), free_real(-50.0f)}),
            Lines{"   100.0000      0.0000000E+00  -50.00000    "});
}

TEST(FreeStatement, TextsGetOneBlankAtLineStartOrAfterANumber) {
  // The text's own two blanks follow the added one, which makes three.
  EXPECT_EQ(free_form({free_text("  TRABAJO TERMINADO CON NORMALIDAD")}),
            Lines{"   TRABAJO TERMINADO CON NORMALIDAD"});
  EXPECT_EQ(free_form({free_text("  LOS RESULTADOS SE SALVARON EN EL ARCHIVO \"answer.txt\"")}),
            Lines{"   LOS RESULTADOS SE SALVARON EN EL ARCHIVO \"answer.txt\""});
  // A text right after a text gets no blank, and neither does a number after a text: its blanks
  // are its own padding to 12 columns.
  EXPECT_EQ(free_form({free_text("AB"), free_text("CD")}), Lines{" ABCD"});
  EXPECT_EQ(free_form({free_integer(2), free_text("X")}), Lines{"           2 X"});
  EXPECT_EQ(free_form({free_text("X"), free_integer(2)}), Lines{" X           2"});
  EXPECT_EQ(free_form({}), Lines{""});
}

TEST(FreeStatement, AnItemThatDoesNotFitStartsANewLine) {
  const std::string r = "   1.000000    ";
  const std::string i = "           7";
  const FreeItem one = free_real(1.0f);
  const FreeItem seven = free_integer(7);

  // 6 reals: 90 columns, so the sixth goes to a second line.
  EXPECT_EQ(free_form({one, one, one, one, one, one}), (Lines{r + r + r + r + r, r}));
  // 7 integers: 84 columns.
  EXPECT_EQ(free_form({seven, seven, seven, seven, seven, seven, seven}),
            (Lines{i + i + i + i + i + i, i}));
  // A text that exactly fills column 80 stays; one more character moves it,
  // and on the new line it gets its leading blank.
  EXPECT_EQ(free_form({one, one, one, one, one, free_text("ABCD")}),
            Lines{r + r + r + r + r + " ABCD"});
  // 75 + 1 + 5 = 81 columns, so the blank counts when the fit is decided.
  EXPECT_EQ(free_form({one, one, one, one, one, free_text("ABCDE")}),
            (Lines{r + r + r + r + r, " ABCDE"}));
  // The first text ends at column 71. The second would need no blank there, yet 71 + 10 = 81 is
  // one too many.
  EXPECT_EQ(free_form({free_text(std::string(70, 'a')), free_text(std::string(10, 'b'))}),
            (Lines{std::string(" ").append(70, 'a'), std::string(" ").append(10, 'b')}));
  // So does a number that exactly fills column 80: 1 + 67 + 12, and
  // 4 x 15 + 1 + 4 + 15; one column more moves it.
  const std::string a67(67, 'a'), a68(68, 'a');
  EXPECT_EQ(free_form({free_text(a67), seven}), Lines{" " + a67 + i});
  EXPECT_EQ(free_form({free_text(a68), seven}), (Lines{" " + a68, i}));
  EXPECT_EQ(free_form({one, one, one, one, free_text("ABCD"), one}),
            Lines{r + r + r + r + " ABCD" + r});
  EXPECT_EQ(free_form({one, one, one, one, free_text("ABCDE"), one}),
            (Lines{r + r + r + r + " ABCDE", r}));
  // A text longer than a line stays whole on a line of its own.
  const std::string wide(100, 'w');
  // With its blank the text takes 101 columns and is neither split nor cut; the integer after it
  // finds no room and starts a third line.
  EXPECT_EQ(free_form({seven, free_text(wide), seven}), (Lines{i, " " + wide, i}));
}

}  // namespace
