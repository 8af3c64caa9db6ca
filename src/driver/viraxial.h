// The program as one entry: a whole run on the given host, from the banner to
// the stop. The operating systems end the process inside it; a host held in
// memory gets the run's exit status back.
//
//   platform::MemoryPlatform host;
//   host.input = "N\n30\n45\n60\nS\nN\n1\n10 0 0\nS\n\n";
//   int status = driver::run(host);   // 0; host.out holds the dialogue and report
#pragma once

#include "platform/platform.h"

namespace driver {

int run(platform::Platform& host);

}  // namespace driver
