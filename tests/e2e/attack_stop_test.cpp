// The ways of stopping a run that are no console event: SIGTERM (what kill,
// timeout and a shutdown send), at a save and during a command at the pause.
// The program drops the save under way, ends the command's whole group and
// dies by SIGTERM, as a terminated program does.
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

// The processes whose command line is exactly these words.
std::vector<pid_t> processes_running(const std::vector<std::string>& words) {
  std::string wanted;
  for (const std::string& w : words) wanted += w + '\0';
  std::vector<pid_t> found;
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (attack::slurp(it->path() / "cmdline") == wanted && !attack::ended(pid)) {
      found.push_back(pid);
    }
  }
  return found;
}

// A SIGTERM at the first, second and third fsync of a run that saves all
// three files (the first file's new file, the folder after its rename, the
// second file's new file) leaves no new file beside them; each file holds
// its earlier content or all of the new, and the program dies by SIGTERM.
TEST(Terminated, AtASaveLeavesNoNewFileAndEachFileOldOrNew) {
  if (std::system("strace -o /dev/null true 2>/dev/null") != 0) {
    GTEST_SKIP() << "needs strace, allowed to trace here";
  }
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "StrainFromFiles");
  const auto after = s.files_after(s.steps.size());
  for (int when = 1; when <= 3; ++when) {
    SCOPED_TRACE("SIGTERM at fsync " + std::to_string(when));
    Folder dir;
    std::map<std::string, std::string> before;
    for (const auto& [name, content] : s.files) {
      attack::write_file(dir / name, content);
      before[name] = content;
    }
    Options o;
    o.dir = dir.path();
    o.command = {"strace",    "-f", "-o",
                 "/dev/null", "-e", "inject=fsync:signal=SIGTERM:when=" + std::to_string(when)};
    for (const std::string& word : attack::program_words()) o.command.push_back(word);
    Program p(o);
    p.type(s.input());
    p.close_input();
    EXPECT_EQ(p.wait_exit(), 128 + SIGTERM);
    EXPECT_EQ(p.err(), "");
    for (const std::string& name : dir.names()) {
      EXPECT_NE(name[0], '.') << "a new file was left: " << name;
      const std::string now = attack::slurp(dir / name);
      const auto old = before.find(name);
      const bool as_before = old == before.end() ? now.empty() : now == old->second;
      EXPECT_TRUE(as_before || now == after.at(name)) << name << ": " << now;
    }
  }
}

// A SIGTERM during `sleep 3151 | sleep 3161` at the pause ends both sleeps,
// not only the program.
TEST(Terminated, DuringACommandEndsTheCommandsWholeGroup) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  const std::size_t pause = s.steps.size() - 1;
  Folder dir;
  Program p(attack::in_folder_with(dir, s.files));
  p.type(s.input(0, pause) + "sleep 3151 | sleep 3161\n");
  std::vector<pid_t> sleeps;
  const bool running = e2e::wait_until(attack::deadline_in(attack::kPatience), [&] {
    sleeps = processes_running({"sleep", "3151"});
    for (pid_t pid : processes_running({"sleep", "3161"})) sleeps.push_back(pid);
    return sleeps.size() == 2;
  });
  ASSERT_TRUE(running) << "the command's two sleeps did not start";
  kill(p.pid(), SIGTERM);
  EXPECT_EQ(p.wait_exit(), 128 + SIGTERM);
  EXPECT_EQ(p.err(), "");
  for (pid_t pid : sleeps) {
    EXPECT_TRUE(attack::wait_ended_else_end(pid)) << "sleep " << pid << " outlived the program";
  }
}

}  // namespace
