// The POSIX host's console events are signals; what its files part and its
// process part both need of them.
#pragma once

#include <signal.h>

#include <initializer_list>

namespace platform::posix {

// The console events: Ctrl+C, Ctrl+\ (Ctrl+Break) and a closed terminal. A
// run they end has its report.
inline constexpr int kConsoleEventSignals[] = {SIGINT, SIGQUIT, SIGHUP};

// The other signals sent from outside whose default action ends a process:
// SIGTERM (kill, timeout, a shutdown), the limits of the processor's time
// and the timers, the user's signals, a power failure, the ones a program's
// fault or abort() raises when someone sends them. A run they end has no
// report; it dies by the signal, as with its default action. SIGPIPE and
// SIGXFSZ are not among them: the program ignores them and reports the
// write that fails. The real-time signals (from SIGRTMIN on, not constant)
// end a run the same way; ending_signals() adds them.
inline constexpr int kTerminatingSignals[] = {
    SIGTERM,   SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF,
    SIGABRT,   SIGILL,  SIGTRAP, SIGBUS,  SIGFPE,  SIGSEGV,   SIGSYS,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#if defined(SIGPOLL)
    SIGPOLL,
#elif defined(SIGIO)
    SIGIO,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

// Every signal that ends a run: the console events, the terminating signals
// and the real-time signals.
inline sigset_t ending_signals() {
  sigset_t all;
  sigemptyset(&all);
  for (int sig : kConsoleEventSignals) sigaddset(&all, sig);
  for (int sig : kTerminatingSignals) sigaddset(&all, sig);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&all, sig);
#endif
  return all;
}

// Runs with the signals held back (blocked). With SIGTTOU held, a process
// that is not in the terminal's foreground may change the terminal's
// foreground and settings; with the ending signals held, what the block
// changes, the handler of an ending signal sees either before or after.
class SignalsHeld {
 public:
  explicit SignalsHeld(const sigset_t& block) { sigprocmask(SIG_BLOCK, &block, &saved_); }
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

// Every signal that ends a run held back: a new file is created or put in
// place either wholly before the handler runs or wholly after it.
class EndingSignalsHeld final : public SignalsHeld {
 public:
  EndingSignalsHeld() : SignalsHeld(ending_signals()) {}
};

}  // namespace platform::posix
