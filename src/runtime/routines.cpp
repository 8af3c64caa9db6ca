/*
 * Scope lifetimes push and pop routine frames on the current run.
 */
#include "runtime/routines.h"

#include "run_state.h"

namespace runtime {

RoutineScope::RoutineScope(const char* routine, const char* source) {
  Run& run = current();
  // Beyond 16 frames only depth grows, so pops still balance.
  if (run.depth < Run::kMaxFrames) run.frames[run.depth] = {routine, source};
  ++run.depth;
}

RoutineScope::~RoutineScope() {
  --current().depth;
}

}  // namespace runtime
