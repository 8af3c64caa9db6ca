// The routines active in a run, for the listing of a severe report
// (failure.h): each routine marks itself active for its whole body.
//
//   void INPUT(...) {
//     runtime::RoutineScope scope("INPUT", "input.cpp");
//     ...
#pragma once

namespace runtime {

class RoutineScope {
 public:
  RoutineScope(const char* routine, const char* source);
  ~RoutineScope();
  RoutineScope(const RoutineScope&) = delete;
  RoutineScope& operator=(const RoutineScope&) = delete;
};

}  // namespace runtime
