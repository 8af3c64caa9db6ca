// Channels: 5 the keyboard, 6 the console, 10 Angles.txt or Tensor.txt,
// 11 answer.txt. Files are opened by bare name with status "UNKNOWN": an
// existing file is opened at its start, a missing one created empty, a file
// that refuses writing opened for reading only. The first line written through
// a connection ends the file right after that line.
#pragma once

#include <cstddef>

#include "textio/linesource.h"
#include "textio/record.h"

namespace textio {

inline constexpr int kKeyboard = 5;
inline constexpr int kConsole = 6;
inline constexpr int kDataFile = 10;
inline constexpr int kAnswerFile = 11;

// The name failure reports show: "CONIN$", "CONOUT$" or the file name as opened.
const char* unit_name(int unit);

// Opens a file on channel 10 or 11. Returns true when connected. A failure
// returns false when the statement has a failure branch, and otherwise ends the
// program with the matching failure report (29, 9, 30 or 43).
bool open_unknown(int unit, const char* name, bool failure_branch = false);

// Disconnects the channel and keeps the file; closing a closed channel does nothing.
void close_unit(int unit);

// Writes the record and its carriage return and line feed with one write.
// A failed write ends the program with report 38 (47 on a read-only file).
void write_record(int unit, Record& record);

// Writes bytes as they are, with no line end of their own (the pause prompt).
void write_bytes(int unit, const char* bytes, std::size_t n);

// The lines of channel 5 or of an open file channel.
LineSource& line_source(int unit);

// Closes every open file channel. Async-signal-safe.
void close_all_channels();

}  // namespace textio
