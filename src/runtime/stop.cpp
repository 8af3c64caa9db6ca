/*
 * Closes file units, keeping written lines, before end_run, which never returns.
 */
#include "runtime/stop.h"

#include "run_state.h"
#include "runtime/units.h"

namespace runtime {

void stop() {
  close_all_units(Ending::Normal);
  end_run(0);
}

}  // namespace runtime
