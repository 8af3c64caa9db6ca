// The program as one entry: a whole run on the given host, from the banner to
// the stop. The operating systems end the process inside it; a host held in
// memory gets the run's exit status back.
//
//   platform::MemoryPlatform host;
//   host.input = "N\n30\n45\n60\nS\nN\n1\n10 0 0\nS\n\n";
//   int status = driver::run(host);   // 0; host.out holds the dialogue and report
//
// After a run (or while the next has not begun) last_run() tells what that
// run's dialogue confirmed, for the browser page's drawings:
//
//   const driver::LastRun& last = driver::last_run();
//   if (last.reported) draw(last.TETA, last.BETA, last.PSI, last.TENS);
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "rotation/rotation.h"

namespace driver {

// `report_complete`, when given, is called once the run's report is complete
// (on the console and in answer.txt), before the closing lines and the pause.
int run(platform::Platform& host, void (*report_complete)() = nullptr);

// The values INPUT returned in the last run, copied before anything else
// touches them: the angles in degrees as confirmed, the type code, and the
// force or the tensor (a strain tensor with its tensorial shears, as INPUT
// halved them; the report doubles the run's own TENS in place, not this
// copy). `confirmed` says INPUT returned, `reported` that OUTPUT returned as
// well (the report is complete on the console and in answer.txt). A new run
// clears it all at its start.
struct LastRun {
  bool confirmed;
  bool reported;
  std::int32_t ITYPE;
  float TETA, BETA, PSI;
  rotation::Vec3 FVEC;
  rotation::Mat3 TENS;
};
const LastRun& last_run();

}  // namespace driver
