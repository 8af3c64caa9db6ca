// Failure reports on standard error: the severe reports that end a run, and
// the error report of a console event.
//
//   viraxial-rt: severe (59): list-directed I/O syntax error, unit 5, file CONIN$
//   viraxial-rt: error (200): program aborting due to control-C event
//
// A severe report lists the active routines (RoutineScope), innermost first,
// closes every unit and ends the run with status C0000000 hexadecimal plus
// the number (the parent sees its low 8 bits on POSIX systems).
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

// Writes the one line of report 200 for an event named "control-C",
// "control-BREAK" or "window-CLOSE"; no listing follows. Async-signal-safe on
// the operating systems (run.cpp ends the run after it).
void report_event(const char* name);

// The routines active in a run, for the listing of a severe report: each
// routine marks itself active for its whole body.
//
//   void INPUT(...) {
//     runtime::RoutineScope scope("INPUT", "input.cpp");
//     ...
class RoutineScope {
 public:
  RoutineScope(const char* routine, const char* source);
  ~RoutineScope();
  RoutineScope(const RoutineScope&) = delete;
  RoutineScope& operator=(const RoutineScope&) = delete;
};

}  // namespace runtime
