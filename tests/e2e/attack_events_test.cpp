// Console events at the instants a save is most fragile and while an event
// is being reported, placed exactly with strace: a first traced run of the
// same input finds the call (the open that creates a new file, the sync, the
// rename, the report's write), a second run has the signal injected there.
// And the stops of a command where the program cannot stop: in a session of
// its own without a terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

const std::string kControlC = "viraxial-rt: error (200): program aborting due to control-C event\n";

bool strace_works() {
  return std::system("strace -o /dev/null true 2>/dev/null") == 0;
}

// The folder filled with a script's files.
void put_files(const Folder& dir, const faults::Script& s) {
  for (const auto& [name, content] : s.files) attack::write_file(dir / name, content);
}

// The calls of one run of the script under strace, one line each, in order
// ("openat(AT_FDCWD, \".Angles.txt.x1Y2z3\", ...) = 4").
std::vector<std::string> traced_calls(const faults::Script& s, const std::string& calls) {
  Folder dir;
  put_files(dir, s);
  const fs::path log = dir / "trace";
  Options o;
  o.dir = dir.path();
  o.command = {"strace", "-o", log.string(), "-e", "trace=" + calls, "-e", "signal=none"};
  for (const std::string& word : attack::program_words()) o.command.push_back(word);
  Program p(o);
  p.type(s.input());
  p.close_input();
  p.wait_exit();
  std::vector<std::string> lines;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Which call of its name `lines[at]` is (from 1), as strace's when= counts.
int ordinal(const std::vector<std::string>& lines, std::size_t at) {
  const std::string name = lines[at].substr(0, lines[at].find('('));
  int n = 0;
  for (std::size_t i = 0; i <= at; ++i) n += lines[i].rfind(name + "(", 0) == 0;
  return n;
}

// The first line that starts with `call` and holds `text`; lines.size() when none.
std::size_t first_call(const std::vector<std::string>& lines, const std::string& call,
                       const std::string& text = "") {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(call + "(", 0) == 0 && lines[i].find(text) != std::string::npos) return i;
  }
  return lines.size();
}

// Ctrl+C (or a signal that ends the run without a report, SIGUSR1) as the
// first save creates its new file, at its first sync and at its rename (or, where the save
// copies the new file into the old one, at that copy): the program blocks the
// events over the creation, the rename and the copy, so the new file is either not yet there or
// known and dropped, or already in place. No new file is left beside the files, each holds its
// earlier content or all of the new, and the run ends with the event's report (none for SIGUSR1)
// and dies by the signal.
TEST(EventsAtASave, LeaveNoNewFileAndEachFileOldOrNew) {
  if (!strace_works()) GTEST_SKIP() << "needs strace, allowed to trace here";
  const attack::Budget budget(std::chrono::seconds(90));
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "StrainFromFiles");
  const auto after = s.files_after(s.steps.size());
  const std::map<std::string, std::string> before(s.files.begin(), s.files.end());
  const std::vector<std::string> calls =
      traced_calls(s, "openat,fsync,rename,renameat,renameat2,pwrite64");
  struct Instant {
    const char* what;
    std::size_t line;
  };
  std::size_t rename = first_call(calls, "rename");
  if (rename == calls.size()) rename = first_call(calls, "renameat2");
  if (rename == calls.size()) rename = first_call(calls, "renameat");
  // A save that cannot see every attribute of the file (a user's, who cannot
  // read the trusted ones) copies the new file into the old one instead of
  // renaming it: its last step is that copy.
  const bool copied = rename == calls.size();
  const Instant instants[] = {
      {"the new file's creation", first_call(calls, "openat", "/.Angles.txt.")},
      {"the new file's sync", first_call(calls, "fsync")},
      {copied ? "the copy into the file" : "the rename",
       copied ? first_call(calls, "pwrite64") : rename},
  };
  struct Signal {
    const char* name;
    int number;
    std::string report;
  };
  const Signal signals[] = {{"SIGINT", SIGINT, kControlC}, {"SIGUSR1", SIGUSR1, ""}};
  for (const Instant& instant : instants) {
    for (const Signal& sent : signals) {
      SCOPED_TRACE(std::string(sent.name) + " at " + instant.what);
      [&] {
        std::size_t line = instant.line;
        if (line == calls.size() && std::string(instant.what) == "the new file's creation") {
          // A relative name, when the save creates its file by one.
          line = first_call(calls, "openat", "\".Angles.txt.");
        }
        ASSERT_LT(line, calls.size()) << "a traced run made no such call; its calls:\n"
                                      << testing::PrintToString(calls);
        const std::string name = calls[line].substr(0, calls[line].find('('));
        Folder dir;
        put_files(dir, s);
        Options o;
        o.dir = dir.path();
        o.command = {"strace", "-o", "/dev/null", "-e",
                     "inject=" + name + ":signal=" + sent.name +
                         ":when=" + std::to_string(ordinal(calls, line))};
        for (const std::string& word : attack::program_words()) o.command.push_back(word);
        Program p(o);
        p.type(s.input());
        p.close_input();
        const int status = p.wait_exit();
        EXPECT_EQ(status, e2e::died_by(sent.number))
            << e2e::status_words(status) << " (-1: waited in vain)" << budget.words();
        EXPECT_EQ(p.err(), sent.report);
        for (const std::string& file : dir.names()) {
          EXPECT_NE(file[0], '.') << "a new file was left: " << file;
          const std::string now = attack::slurp(dir / file);
          const auto old = before.find(file);
          const bool as_before = old == before.end() ? now.empty() : now == old->second;
          const auto made = after.find(file);
          EXPECT_TRUE(as_before || (made != after.end() && now == made->second))
              << file << ": " << now;
        }
      }();
    }
  }
}

// A second signal while the first event's report is being written (SIGTERM,
// or another Ctrl+C) waits: the run ends as the first event has it end, with
// its whole report, dying by SIGINT.
TEST(EventsDuringAReport, ASecondSignalDoesNotChangeTheEnd) {
  if (!strace_works()) GTEST_SKIP() << "needs strace, allowed to trace here";
  const attack::Budget budget(std::chrono::seconds(60));
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceTyped");
  // The program's writes before its first read of the keyboard: Ctrl+C at
  // that read, and its report is the next write.
  const std::vector<std::string> calls = traced_calls(s, "read,write");
  const std::size_t first_read = first_call(calls, "read", "read(0,");
  ASSERT_LT(first_read, calls.size()) << "a traced run never read its input";
  int writes = 0;
  for (std::size_t i = 0; i < first_read; ++i) writes += calls[i].rfind("write(", 0) == 0;
  for (const char* second : {"SIGTERM", "SIGINT", "SIGHUP", "SIGUSR1"}) {
    SCOPED_TRACE(std::string(second) + " during the report of Ctrl+C");
    Folder dir;
    put_files(dir, s);
    Options o;
    o.dir = dir.path();
    o.command = {
        "strace",
        "-o",
        "/dev/null",
        "-e",
        "inject=read:signal=SIGINT:when=" + std::to_string(ordinal(calls, first_read)),
        "-e",
        "inject=write:signal=" + std::string(second) + ":when=" + std::to_string(writes + 1)};
    for (const std::string& word : attack::program_words()) o.command.push_back(word);
    Program p(o);
    p.type(s.input());
    const int status = p.wait_exit();
    EXPECT_EQ(status, e2e::died_by(SIGINT))
        << e2e::status_words(status) << " (-1: waited in vain)" << budget.words();
    EXPECT_EQ(p.err(), kControlC);
  }
}

// The program leads a session of its own without a terminal, so its process
// group is orphaned and the system drops a stop sent to it. A command that
// stops itself as Ctrl+Z would (SIGTSTP), or with SIGSTOP (which the
// program passes on as SIGTSTP, since a SIGSTOP would stop it for good),
// goes on: the pause comes back after it and the run ends normally. One stopped for a terminal read
// (SIGTTIN) can never have the terminal here: it is ended, the pause comes back, and the run still
// ends normally. Neither is taken for an event.
TEST(StopsInAnOrphanedSession, SuspendedGoesOnAndStoppedForTheTerminalIsEnded) {
  const attack::Budget budget(std::chrono::seconds(60));
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  const std::size_t pause = s.steps.size() - 1;
  struct Case {
    const char* stop;
    bool goes_on;
  };
  for (const Case& c : {Case{"TSTP", true}, Case{"STOP", true}, Case{"TTIN", false}}) {
    SCOPED_TRACE(std::string("kill -") + c.stop + " 0 at the pause");
    Folder dir;
    Options o = attack::in_folder_with(dir, s.files);
    o.own_session = true;
    Program p(o);
    p.type(s.input(0, pause) + "kill -" + c.stop + " 0; echo went-on > got\n");
    // The pause prompt again, after the command.
    const bool again = p.wait_for([&] {
      const std::string& out = p.out();
      const auto first = out.find(faults::kPausePrompt);
      return first != std::string::npos &&
             out.find(faults::kPausePrompt, first + 1) != std::string::npos;
    });
    EXPECT_TRUE(again) << "waited for the pause prompt after the command" << budget.words();
    EXPECT_EQ(attack::slurp(dir / "got"), c.goes_on ? "went-on\n" : "");
    p.type("\n");
    p.close_input();
    const int status = p.wait_exit();
    EXPECT_EQ(status, 0) << e2e::status_words(status) << " (-1: waited in vain)" << budget.words();
    EXPECT_EQ(p.err(), "");
    EXPECT_EQ(p.out(), s.output_through(pause) + faults::kPausePrompt);
  }
}

}  // namespace
