// The ways of stopping a run that are no console event: SIGTERM (what kill,
// timeout and a shutdown send) and the other signals from outside whose
// default action ends a process (SIGUSR1, SIGALRM, SIGXCPU, SIGPWR, a
// real-time signal...), at a save and during a command at the pause. The
// program drops the save under way, ends the command's whole group and dies
// by the signal, as its default action would have it die.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/attack.h"
#include "e2e/faults_scripts.h"

namespace {

namespace fs = std::filesystem;
using attack::Folder;
using attack::Options;
using attack::Program;

// The signals from outside that end a run without a report, and their names.
struct Ending {
  int signal;
  const char* name;
};
std::vector<Ending> ending_signals() {
  std::vector<Ending> all = {
      {SIGTERM, "SIGTERM"},         {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},
      {SIGALRM, "SIGALRM"},         {SIGXCPU, "SIGXCPU"}, {SIGVTALRM, "SIGVTALRM"},
      {SIGPROF, "SIGPROF"},
#ifdef SIGPWR
      {SIGPWR, "SIGPWR"},
#endif
#ifdef SIGRTMIN
      {SIGRTMIN + 3, "SIGRTMIN+3"},
#endif
  };
  return all;
}

// A signal from outside at the first, second and third fsync of a run that
// saves all three files (the first file's new file, the folder after its
// rename, the second file's new file) leaves no new file beside them; each
// file holds its earlier content or all of the new, and the program dies by
// that signal.
TEST(Terminated, AtASaveLeavesNoNewFileAndEachFileOldOrNew) {
  if (std::system("strace -o /dev/null true 2>/dev/null") != 0) {
    GTEST_SKIP() << "needs strace, allowed to trace here";
  }
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "StrainFromFiles");
  const auto after = s.files_after(s.steps.size());
  for (const Ending& ending : ending_signals()) {
    for (int when = 1; when <= 3; ++when) {
      SCOPED_TRACE(std::string(ending.name) + " at fsync " + std::to_string(when));
      Folder dir;
      std::map<std::string, std::string> before;
      for (const auto& [name, content] : s.files) {
        attack::write_file(dir / name, content);
        before[name] = content;
      }
      Options o;
      o.dir = dir.path();
      o.command = {
          "strace",
          "-f",
          "-o",
          "/dev/null",
          "-e",
          "inject=fsync:signal=" + std::to_string(ending.signal) + ":when=" + std::to_string(when)};
      for (const std::string& word : attack::program_words()) o.command.push_back(word);
      Program p(o);
      p.type(s.input());
      p.close_input();
      const int status = p.wait_exit();
      EXPECT_EQ(status, e2e::died_by(ending.signal)) << e2e::status_words(status);
      EXPECT_EQ(p.err(), "");
      for (const std::string& name : dir.names()) {
        EXPECT_NE(name[0], '.') << "a new file was left: " << name;
        const std::string now = attack::slurp(dir / name);
        const auto old = before.find(name);
        const bool as_before = old == before.end() ? now.empty() : now == old->second;
        const auto made = after.find(name);
        EXPECT_TRUE(as_before || (made != after.end() && now == made->second))
            << name << ": " << now;
      }
    }
  }
}

// A process of someone else's with the same command line as the test's
// own: it must outlive the test.
class Bystander {
 public:
  explicit Bystander(const char* seconds) {
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      execlp("sleep", "sleep", seconds, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Bystander() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      int ignored;
      waitpid(pid_, &ignored, 0);
    }
  }
  Bystander(const Bystander&) = delete;
  Bystander& operator=(const Bystander&) = delete;
  bool alive() const {
    if (pid_ <= 0) return false;
    const char state = attack::process_state(pid_);
    return state != 0 && state != 'Z' && state != 'X';
  }

 private:
  pid_t pid_ = -1;
};

// The processes of the session whose command line is `words`.
std::vector<pid_t> running(const std::vector<pid_t>& session,
                           const std::vector<std::string>& words) {
  std::vector<pid_t> found;
  for (pid_t pid : session) {
    if (attack::command_line(pid) == words) found.push_back(pid);
  }
  return found;
}

// A signal from outside during `sleep 3151 | sleep 3161` (or a command that
// starts its sleep and waits for it) at the pause ends every process of the
// command, not only the program, which dies by that signal. The program
// leads a session of its own: the test knows the command's processes by that
// session, and a bystander's `sleep 3151` outside it is left alone.
TEST(Terminated, DuringACommandEndsTheCommandsWholeGroup) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  const std::size_t pause = s.steps.size() - 1;
  Bystander bystander("3151");
  struct Command {
    const char* line;
    std::vector<std::vector<std::string>> sleeps;
  };
  const Command commands[] = {
      {"sleep 3151 | sleep 3161\n", {{"sleep", "3151"}, {"sleep", "3161"}}},
      {"sleep 3151 & wait\n", {{"sleep", "3151"}}},
  };
  for (const Command& command : commands) {
    for (const Ending& ending : ending_signals()) {
      SCOPED_TRACE(std::string(ending.name) + " during " + command.line);
      // A failed step ends this case only; the Program's end ends its session.
      [&] {
        Folder dir;
        Options o = attack::in_folder_with(dir, s.files);
        o.own_session = true;
        Program p(o);
        p.type(s.input(0, pause) + command.line);
        std::vector<pid_t> sleeps;
        const bool started = e2e::wait_until(attack::deadline_in(attack::kPatience), [&] {
          const std::vector<pid_t> session = p.session_processes();
          sleeps.clear();
          for (const auto& words : command.sleeps) {
            for (pid_t pid : running(session, words)) sleeps.push_back(pid);
          }
          return sleeps.size() == command.sleeps.size();
        });
        ASSERT_TRUE(started) << "waited " << attack::kPatience.count()
                             << " s for the command's sleeps to start in the program's session";
        kill(p.pid(), ending.signal);
        const int status = p.wait_exit();
        EXPECT_EQ(status, e2e::died_by(ending.signal)) << e2e::status_words(status);
        EXPECT_EQ(p.err(), "");
        std::vector<pid_t> left;
        // The program ends the group before it dies: what is left by then
        // stays, so a short wait tells.
        constexpr std::chrono::seconds kEnded{5};
        const bool gone = e2e::wait_until(attack::deadline_in(kEnded), [&] {
          left = p.session_processes();
          return left.empty();
        });
        EXPECT_TRUE(gone) << left.size() << " of the command's processes outlived the program by "
                          << kEnded.count() << " s";
      }();
    }
  }
  EXPECT_TRUE(bystander.alive()) << "a sleep 3151 outside the program's session was ended";
}

}  // namespace
