// The page's entry: one whole run on the browser's host, from the banner to
// the stop; the page calls it again for another run. Returns the run's exit
// status (the page reads it as unsigned: C000003B after a syntax error).
#include <emscripten.h>

#include "driver/viraxial.h"
#include "platform/system.h"

extern "C" EMSCRIPTEN_KEEPALIVE int viraxial_run() {
  return driver::run(platform::system());
}
