// The memory host's fault injector. Faults are injected as SQLite tests its
// I/O: the Nth call of one kind (open, read, write, truncate, sync, rename,
// close) fails with a chosen error; the run is killed before its Nth call of
// any kind, leaving the files as they are at that instant; a
// console event arrives at the Nth wait (a read of standard input, or a
// command at the pause), or before any call. Every call is traced.
//
//   host.fail_nth(MemoryPlatform::Op::Write, 3);   // the third write fails (EIO)
//   host.kill_at(40);                              // killed before the 40th call
//   host.event_at_wait(2);                         // Ctrl+C at the second wait
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

class FaultInjector {
 public:
  // The kinds of call that can be made to fail. Opening the new file of a
  // save counts as an open, putting it in place as a rename, and
  // dropping it as a close.
  enum class Op { Open, Read, Write, Truncate, Sync, Rename, Close, Command, Exit };
  static constexpr int kOps = 9;

  // What one platform call did: its kind and, for files, the name.
  struct Call {
    Op op;
    std::string name;  // "CONIN$", "CONOUT$", "stderr" or the file's name
    std::size_t bytes = 0;
  };

  // The nth call (from 1) of this kind fails; `error` is the system's error
  // number the failure stands for (an OpenError for opens).
  void fail_nth(Op op, long n, int error = 5 /* EIO */);
  // Before its nth call of any kind the run is killed: nothing more happens.
  void kill_at(long n) { kill_at_ = n; }
  // At the nth wait the user presses Ctrl+C (or the event given).
  void event_at_wait(long n, ConsoleEvent event = ConsoleEvent::ControlC) {
    event_wait_ = n;
    event_ = event;
  }
  // Before its nth call of any kind the user presses Ctrl+C (or the event
  // given), as a signal arrives at any instant.
  void event_at_call(long n, ConsoleEvent event = ConsoleEvent::ControlC) {
    event_call_ = n;
    event_ = event;
  }

  bool killed = false;      // killed by kill_at
  std::vector<Call> trace;  // every call, in order, when kept
  bool keep_trace = true;
  long calls() const { return calls_; }
  long waits() const { return waits_; }

 protected:
  FaultInjector() = default;
  ~FaultInjector() = default;

  // Counts the call; kills the run when its number has come, delivers an
  // event due before it. True when this call is the one of its kind that
  // must fail.
  bool enter(Op op, const std::string& name, std::size_t bytes = 0);
  // A wait for the user: an event due at it arrives.
  void wait();
  // No fault set, nothing counted or traced, as in a new host.
  void reset_faults();
  // The error number the failing call of this kind stands for.
  int error_of(Op op) const { return fail_error_[static_cast<int>(op)]; }
  // Ends the run as a kill does.
  [[noreturn]] virtual void kill_now() = 0;

  void (*on_event_)(ConsoleEvent) = nullptr;

 private:
  long counts_[kOps] = {};
  long fail_at_[kOps] = {};
  int fail_error_[kOps] = {};
  long calls_ = 0;
  long kill_at_ = 0;
  long waits_ = 0;
  long event_wait_ = 0;
  long event_call_ = 0;
  ConsoleEvent event_ = ConsoleEvent::ControlC;
};

}  // namespace platform
