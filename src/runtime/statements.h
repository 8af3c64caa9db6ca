// The output and input statements of a run, on its units: the pure
// statements of the text layer, and the failure report for every outcome a
// statement has no branch for.
#pragma once

#include <initializer_list>
#include <span>

#include "text/freeform.h"
#include "text/statement.h"

namespace runtime {

// Edited output statement on a unit (6 console, 10 or 11 files): every
// record goes out as one write with its carriage return and line feed; a
// failed write ends the run with its failure report.
void write_edited(int unit, std::span<const text::Item> layout,
                  std::initializer_list<float> values = {});

// Free-form output statement on a unit.
void write_free(int unit, std::initializer_list<text::FreeItem> items);

struct Branches {
  bool failure = false;  // syntax and conversion errors return Failure
  bool end = false;      // the end of the input returns End
};
enum class ReadOutcome { Ok, Failure, End };

// The free-form input statement on unit 5 or an open file unit. An outcome
// without its branch ends the run with its failure report (59 syntax, 64
// conversion, 24 end of file, 39 failed read). A failed read of a file takes
// the failure branch; one of the keyboard ends the run with 39 in any case.
ReadOutcome read_free(int unit, std::initializer_list<text::Target> targets,
                      Branches branches = {});

// The one-character read on a unit; it has no end branch.
char read_answer(int unit);

}  // namespace runtime
