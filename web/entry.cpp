// The page's entry: one whole run on the browser's host, from the banner to
// the stop; the page calls it again for another run. Returns the run's exit
// status (the page reads it as unsigned: C000003B after a syntax error).
//
// After a run the page asks for what its dialogue confirmed, to draw it with
// the functions of principal/export.h.
#include <emscripten.h>

#include "driver/viraxial.h"
#include "platform/system.h"

extern "C" EMSCRIPTEN_KEEPALIVE int viraxial_run() {
  return driver::run(platform::system());
}

// The last run's confirmed values, single precision as the run holds them:
// values[0..2] TETA, BETA, PSI in degrees; [3..5] the force FVEC; [6..14] the
// tensor TENS column by column (a strain tensor with its tensorial shears).
// *itype is the type code. Returns 1 when that run's report was complete, 0
// when the run ended before (then nothing is written), -1 for a null pointer.
extern "C" EMSCRIPTEN_KEEPALIVE int viraxial_last_run(int* itype, float* values) {
  if (itype == nullptr || values == nullptr) return -1;
  const driver::LastRun& last = driver::last_run();
  if (!last.reported) return 0;
  *itype = last.ITYPE;
  values[0] = last.TETA;
  values[1] = last.BETA;
  values[2] = last.PSI;
  for (int i = 0; i < 3; ++i) values[3 + i] = last.FVEC.v[i];
  for (int k = 0; k < 9; ++k) values[6 + k] = last.TENS.m[k];
  return 1;
}
