// The POSIX host's console events are signals; what its files part and its
// process part both need of them.
#pragma once

#include <signal.h>

#include <initializer_list>

namespace platform::posix {

// The signals that end a run: the console events Ctrl+C, Ctrl+\ (Ctrl+Break)
// and a closed terminal, and SIGTERM (kill, timeout, a shutdown), which ends
// it without a report.
inline constexpr int kEventSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

// Runs with the signals held back (blocked). With SIGTTOU held, a process
// that is not in the terminal's foreground may change the terminal's
// foreground and settings; with the console events held, what the block
// changes, the handler of an event sees either before or after.
class SignalsHeld {
 public:
  explicit SignalsHeld(std::initializer_list<int> signals) {
    sigset_t block;
    sigemptyset(&block);
    for (int sig : signals) sigaddset(&block, sig);
    sigprocmask(SIG_BLOCK, &block, &saved_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

class EventsHeld final : public SignalsHeld {
 public:
  EventsHeld() : SignalsHeld{SIGINT, SIGQUIT, SIGHUP, SIGTERM} {}
};

}  // namespace platform::posix
