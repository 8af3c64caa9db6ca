// The units of a run: 5 the keyboard, 6 the console, 10 Angles.txt or
// Tensor.txt, 11 answer.txt. Units 5 and 6 are connected at their first use
// and stay so; a file unit holds a connection to its file from its open to
// its close. Files are opened by bare name with status "UNKNOWN": an
// existing file is opened at its start, a missing one created empty, a file
// that refuses writing opened for reading only. Saves: the lines written on
// a file unit replace the file's content as a whole. They go to a new file
// beside it that takes the file's place at the close, so the file never
// holds a mix of old and new lines, wherever the new file keeps all the user
// set up on the old one; elsewhere (devices, hard links, another owner or
// group, access lists, a shared folder) they are written in place and the
// file is cut after the last of them (platform.h, begin_save).
#pragma once

#include <cstddef>

#include "text/linesource.h"
#include "text/record.h"

namespace runtime {

inline constexpr int kKeyboard = 5;
inline constexpr int kConsole = 6;
inline constexpr int kDataFile = 10;
inline constexpr int kAnswerFile = 11;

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

// How the units still open are closed when a run ends.
enum class Ending {
  Normal,   // every new file is put in place
  Failure,  // the same, but for the unit whose failure ends the run
  Event,    // a console event: no new file is put in place
};

// Closes every open file unit; the one way a run's end closes them.
// Async-signal-safe on the operating systems.
void close_all_units(Ending ending, int failed_unit = 0);

}  // namespace runtime
