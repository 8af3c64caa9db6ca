// The saves of the three files, attacked as whole processes: killed
// (SIGKILL) or interrupted (SIGINT) at random instants, each file holds its
// earlier content or all of the new, never a part; and what a save keeps of
// the file it replaces (permissions, a symbolic link) and the reports of a
// save that cannot be made (38, 47, 30, 9, 29).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "e2e/attack.h"
#include "e2e/attack_saves.h"
#include "e2e/faults_scripts.h"

namespace {

namespace fs = std::filesystem;
namespace x = expected_dialogue;
using attack::Folder;
using attack::Options;
using attack::Program;

const char* const kFiles[] = {e2e::kAngles, e2e::kTensor, e2e::kAnswer};

TEST(SavesKilled, AtRandomInstantsLeaveEveryFileWholeOldOrNew) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "StressFromFiles");
  {
    Folder here;
    if (!attack::saves_rename_in(here.path())) GTEST_SKIP() << attack::kSavesInPlace;
  }
  std::map<std::string, std::string> before;
  for (const auto& [name, content] : s.files) before[name] = content;
  before[e2e::kAnswer] = "an earlier report\r\n";
  const auto after = s.files_after(s.steps.size());

  struct Ending {
    int status;
    std::string err;
  };
  auto run = [&](Folder& dir, int signal, std::chrono::microseconds delay) {
    for (const auto& [name, content] : before) attack::write_file(dir / name, content);
    Options o;
    o.dir = dir.path();
    Program p(o);
    p.type(s.input());
    p.close_input();
    if (signal != 0) {
      const auto at = attack::Clock::now() + delay;
      while (attack::Clock::now() < at && !p.exited()) p.pump(0);
      kill(p.pid(), signal);
    }
    const int status = p.wait_exit();
    return Ending{status, p.err()};
  };

  // How long a whole run takes here: the instants are drawn over it.
  auto longest = std::chrono::microseconds(0);
  for (int i = 0; i < 3; ++i) {
    Folder dir;
    const auto start = attack::Clock::now();
    ASSERT_EQ(run(dir, 0, {}).status, 0);
    longest = std::max(longest, std::chrono::duration_cast<std::chrono::microseconds>(
                                    attack::Clock::now() - start));
  }

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::uniform_int_distribution<long> instant(0, longest.count() * 5 / 4);
  struct Tally {
    int runs = 0, ended_before = 0, mixed = 0, leftovers = 0;
    std::map<std::string, int> replaced;
  };
  for (int signal : {SIGKILL, SIGINT}) {
    Tally t;
    for (int i = 0; i < 80; ++i) {
      Folder dir;
      const auto delay = std::chrono::microseconds(instant(random));
      const Ending end = run(dir, signal, delay);
      const int status = end.status;
      ++t.runs;
      if (status == 0) ++t.ended_before;
      SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(delay.count()) +
                   " us");
      EXPECT_TRUE(status == 0 || status == 128 + signal) << status;
      for (const char* name : kFiles) {
        std::error_code ec;
        ASSERT_TRUE(fs::is_regular_file(dir / name, ec)) << name << " is missing";
        const std::string content = attack::slurp(dir / name);
        const bool old_one = content == before[name];
        const bool new_one = content == after.at(name);
        EXPECT_TRUE(old_one || new_one) << name << " holds a part:\n" << content;
        if (!old_one && !new_one) ++t.mixed;
        if (new_one && !old_one) ++t.replaced[name];
      }
      // Files of a save under way when the process was killed outright.
      int beside = 0;
      for (const std::string& name : dir.names()) beside += name.front() == '.';
      t.leftovers += beside;
      if (signal == SIGINT && status != 0) {
        // Interrupted: the report, and no new file is left. Only a signal
        // that comes before the program is ready for it ends the process
        // without one, and then before it has touched a file.
        if (end.err.empty()) {
          for (const char* name : kFiles) EXPECT_EQ(attack::slurp(dir / name), before[name]);
        } else {
          EXPECT_EQ(end.err, "viraxial-rt: error (200): program aborting due to control-C event\n");
        }
        EXPECT_EQ(beside, 0) << "a new file was left beside a file";
      }
    }
    std::cout << "[ figures  ] signal " << signal << ": " << t.runs << " runs, " << t.ended_before
              << " ended before the signal, Angles.txt replaced in " << t.replaced[e2e::kAngles]
              << ", Tensor.txt in " << t.replaced[e2e::kTensor] << ", answer.txt in "
              << t.replaced[e2e::kAnswer] << ", files with a part " << t.mixed
              << ", new files left beside them " << t.leftovers << "\n";
  }
}

// A save keeps what the user set on the file it replaces: its permissions,
// and a symbolic link stays a link, its target getting the new content.
TEST(Saves, KeepPermissionsAndLinks) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "StrainFromFiles");
  const auto after = s.files_after(s.steps.size());
  Folder dir;
  Folder elsewhere;
  fs::create_directory(dir / "kept");
  attack::write_file(dir / "kept" / "angles", s.files[0].second);
  fs::create_symlink("kept/angles", dir / e2e::kAngles);  // relative
  attack::write_file(elsewhere / "tensor", s.files[1].second);
  fs::create_symlink(elsewhere / "tensor", dir / e2e::kTensor);  // absolute
  attack::write_file(dir / e2e::kAnswer, "an earlier report\r\n");
  chmod((dir / "kept" / "angles").c_str(), 0640);
  chmod((elsewhere / "tensor").c_str(), 0600);
  chmod((dir / e2e::kAnswer).c_str(), 0604);
  Options o;
  o.dir = dir.path();
  Program p(o);
  p.type(s.input());
  p.close_input();
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_EQ(p.out(), s.output_through(s.steps.size()));
  EXPECT_TRUE(fs::is_symlink(dir / e2e::kAngles));
  EXPECT_TRUE(fs::is_symlink(dir / e2e::kTensor));
  EXPECT_EQ(fs::read_symlink(dir / e2e::kAngles), "kept/angles");
  EXPECT_EQ(attack::slurp(dir / "kept" / "angles"), after.at(e2e::kAngles));
  EXPECT_EQ(attack::slurp(elsewhere / "tensor"), after.at(e2e::kTensor));
  EXPECT_EQ(attack::slurp(dir / e2e::kAnswer), after.at(e2e::kAnswer));
  auto mode = [](const fs::path& f) {
    struct stat st {};
    stat(f.c_str(), &st);
    return st.st_mode & 07777;
  };
  EXPECT_EQ(mode(dir / "kept" / "angles"), 0640u);
  EXPECT_EQ(mode(elsewhere / "tensor"), 0600u);
  EXPECT_EQ(mode(dir / e2e::kAnswer), 0604u);
  EXPECT_EQ(dir.names(),
            (std::vector<std::string>{e2e::kAngles, e2e::kTensor, e2e::kAnswer, "kept"}));
  EXPECT_EQ(elsewhere.names(), (std::vector<std::string>{"tensor"}));
}

// A save that cannot be made ends the run with its report; the file keeps
// its earlier content.
TEST(Saves, ThatCannotBeMadeAreReported) {
  const std::string typed = e2e::typed({"S", "30", "0", "0", "S", "N", "1", "10 0 0", "S", ""});
  const std::string up_to_save = faults::opening() + x::angles_apology() + x::angle_prompts() +
                                 faults::kAnglesEcho + x::confirmation();
  const std::string old_content = "kept from before\n";
  enum class Setup { FullDevice, ReadOnly, Directory, FolderNotWritable, LinkIntoNowhere };
  struct Case {
    const char* what;
    Setup setup;
    int number;
    const char* message;
    std::string out;  // the console, when it differs from up_to_save
  };
  const Case cases[] = {
      {"a link to a full device", Setup::FullDevice, 38, "error during write", ""},
      {"a read-only file", Setup::ReadOnly, 47, "write to READONLY file",
       faults::opening() + x::angle_prompts() + faults::kAnglesEcho + x::confirmation()},
      {"a directory", Setup::Directory, 30, "open failure", ""},
      {"a folder without write permission", Setup::FolderNotWritable, 9,
       "permission to access file denied", ""},
      {"a link into a folder that does not exist", Setup::LinkIntoNowhere, 29, "file not found",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed step ends this case only.
    [&] {
      const bool unprivileged = c.setup == Setup::ReadOnly || c.setup == Setup::FolderNotWritable;
      if (unprivileged && !attack::nobody().available) {
        GTEST_SKIP() << "needs an unprivileged user";
      }
      Folder dir;
      switch (c.setup) {
        case Setup::FullDevice:
          fs::create_symlink("/dev/full", dir / e2e::kAngles);
          break;
        case Setup::ReadOnly:
          attack::write_file(dir / e2e::kAngles, old_content);
          break;
        case Setup::Directory:
          fs::create_directory(dir / e2e::kAngles);
          break;
        case Setup::FolderNotWritable:
          break;
        case Setup::LinkIntoNowhere:
          fs::create_symlink("nowhere/Angles.txt", dir / e2e::kAngles);
          break;
      }
      if (unprivileged) attack::open_to_nobody(dir.path());
      if (c.setup == Setup::ReadOnly) chmod((dir / e2e::kAngles).c_str(), 0444);
      if (c.setup == Setup::FolderNotWritable) chmod(dir.path().c_str(), 0555);
      Options o;
      o.dir = dir.path();
      o.as_nobody = unprivileged;
      Program p(o);
      // The read-only file is not read: its angles are typed.
      p.type(c.setup == Setup::ReadOnly
                 ? e2e::typed({"N", "30", "0", "0", "S", "N", "1", "10 0 0", "S", ""})
                 : typed);
      p.close_input();
      EXPECT_EQ(p.wait_exit(), c.number);
      EXPECT_EQ(p.out(), c.out.empty() ? up_to_save : c.out);
      EXPECT_EQ(e2e::first_line(p.err()),
                attack::failure(c.number, std::string(c.message) + ", unit 10, file Angles.txt"));
      if (c.setup == Setup::ReadOnly) {
        EXPECT_EQ(attack::slurp(dir / e2e::kAngles), old_content);
      }
      if (c.setup == Setup::Directory) {
        EXPECT_TRUE(fs::is_directory(dir / e2e::kAngles));
      }
      if (c.setup == Setup::FullDevice || c.setup == Setup::LinkIntoNowhere) {
        EXPECT_TRUE(fs::is_symlink(dir / e2e::kAngles));
      }
    }();
  }
}

}  // namespace
