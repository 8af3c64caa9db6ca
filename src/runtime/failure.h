// Failure reports on standard error, and the console events.
//
//   viraxial-rt: severe (59): list-directed I/O syntax error, unit 5, file CONIN$
//
// A severe report lists the active routines, innermost first, closes every
// unit and ends the run with status C0000000 hexadecimal plus the number
// (the parent sees its low 8 bits on POSIX systems).
#pragma once

namespace runtime {

enum class Failure : int {
  PermissionDenied = 9,
  EndOfFile = 24,
  FileNotFound = 29,
  OpenFailure = 30,
  WriteError = 38,
  ReadError = 39,
  FileNameError = 43,
  WriteReadOnly = 47,
  SyntaxError = 59,
  ConversionError = 64,
};

[[noreturn]] void fail(Failure failure, int unit);

// Marks a routine as active for the listing of a severe report.
class RoutineScope {
 public:
  RoutineScope(const char* routine, const char* source);
  ~RoutineScope();
  RoutineScope(const RoutineScope&) = delete;
  RoutineScope& operator=(const RoutineScope&) = delete;
};

// Ctrl+C, Ctrl+Break and a closed console window end the run with the error
// report 200 ("control-C", "control-BREAK", "window-CLOSE"). Also makes a
// write to a closed pipe fail instead of ending the process silently.
void install_console_events();

}  // namespace runtime
