/*
 * Counts and traces the host's calls, and decides at each one whether the run is killed, a console
 * event arrives or the call fails.
 */
#include "memory_host/fault_injector.h"

namespace platform {

// n counts from the last reset_faults, so calls already made are included.
void FaultInjector::fail_nth(Op op, long n, int error) {
  fail_at_[static_cast<int>(op)] = n;
  fail_error_[static_cast<int>(op)] = error;
}

bool FaultInjector::enter(Op op, const std::string& name, std::size_t bytes) {
  ++calls_;
  if (kill_at_ != 0 && calls_ == kill_at_) {
    if (keep_trace) trace.push_back({op, name, bytes});
    kill_now();
  }
  if (event_call_ != 0 && calls_ == event_call_ && on_event_ != nullptr) {
    --calls_;  // the call is not made: the event comes first
    // Cleared first, since the handler may throw or make calls of its own, which take numbers from
    // the postponed call's onwards.
    event_call_ = 0;
    on_event_(event_);
    ++calls_;
  }
  if (keep_trace) trace.push_back({op, name, bytes});
  const int k = static_cast<int>(op);
  ++counts_[k];
  // Equality makes the fault strike once; later calls of the kind pass.
  return fail_at_[k] != 0 && counts_[k] == fail_at_[k];
}

void FaultInjector::reset_faults() {
  killed = false;
  trace.clear();
  keep_trace = true;
  on_event_ = nullptr;
  for (int k = 0; k < kOps; ++k) {
    counts_[k] = 0;
    fail_at_[k] = 0;
    fail_error_[k] = 0;
  }
  calls_ = 0;
  kill_at_ = 0;
  waits_ = 0;
  event_wait_ = 0;
  event_call_ = 0;
  event_ = ConsoleEvent::ControlC;
}

void FaultInjector::wait() {
  ++waits_;
  if (event_wait_ != 0 && waits_ == event_wait_ && on_event_ != nullptr) on_event_(event_);
}

}  // namespace platform
