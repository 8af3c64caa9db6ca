// The units of a run. Files are opened by bare name with status "UNKNOWN":
// an existing file is opened at its start, a missing one created empty, a
// file that refuses writing opened for reading only. The lines written
// through a connection replace the file's content as a whole: they go to a
// new file beside it that takes the file's place at the close, so the file
// never holds a mix of old and new lines (devices are written in place).
#pragma once

#include <cstddef>

#include "runtime/run.h"
#include "text/linesource.h"
#include "text/record.h"

namespace runtime {

// Opens a file on unit 10 or 11. Returns true when connected. A failure
// returns false when the statement has a failure branch, and otherwise ends the
// run with the matching failure report (29, 9, 30 or 43).
bool open_unknown(int unit, const char* name, bool failure_branch = false);

// Disconnects the unit and keeps the file, holding the lines written; closing
// a closed unit does nothing. A file whose new lines cannot be put in place
// ends the run with report 38 and keeps its earlier content.
void close_unit(int unit);

// Writes the record and its carriage return and line feed with one write.
// A failed write ends the run with report 38 (47 on a read-only file).
void write_record(int unit, text::Record& record);

// Writes bytes as they are, with no line end of their own (the pause prompt).
void write_bytes(int unit, const char* bytes, std::size_t n);

// The lines of unit 5 or of an open file unit.
text::LineSource& line_source(int unit);

// Closes every open file unit, keeping what was written. Async-signal-safe.
void close_all_channels();

}  // namespace runtime
