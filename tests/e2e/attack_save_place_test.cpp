// Where a save writes, attacked in real folders: a stranger's link in a
// shared folder is not followed (whatever the kernel is set to), a link
// swapped again and again under repeated runs never gives a file away, a
// file replaced during its save is not overwritten, attributes the user
// cannot see stay; and the paths of the save rule that only a fault or a
// rare setup reaches (a failed carry-over or rename, a folder's default
// access list, set-user bits, a link into the root folder).
//
// Cases that need other users run as root and are skipped, with their
// reason, where they cannot run; so are the faults injected with strace
// where it is missing or may not trace.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/attack.h"
#include "e2e/attack_saves.h"
#include "e2e/faults_scripts.h"

namespace {

namespace fs = std::filesystem;
using attack::Folder;
using attack::Options;
using attack::Program;

const char* const kFiles[] = {e2e::kAngles, e2e::kTensor, e2e::kAnswer};

// A force typed at the keyboard: saves Angles.txt, Tensor.txt, answer.txt.
const faults::Script& typed_run() {
  static const auto all = faults::scripts();
  return faults::script(all, "ForceTyped");
}
const std::map<std::string, std::string>& typed_after() {
  static const auto after = typed_run().files_after(typed_run().steps.size());
  return after;
}

struct User {
  uid_t uid;
  gid_t gid;
};

std::optional<User> user_named(const char* name) {
  passwd* pw = getpwnam(name);
  if (pw == nullptr) return std::nullopt;
  return User{pw->pw_uid, pw->pw_gid};
}

struct stat lstatus(const fs::path& f) {
  struct stat st {};
  EXPECT_EQ(::lstat(f.c_str(), &st), 0) << f;
  return st;
}

bool strace_usable() {
  return std::system("strace -o /dev/null true 2>/dev/null") == 0;
}

// A run of the typed force in the folder; the ended program.
struct Ended {
  int status;
  std::string out, err;
};
Ended run_typed(const fs::path& dir, bool as_nobody = false,
                const std::vector<std::string>& before_program = {}) {
  Options o;
  o.dir = dir;
  o.as_nobody = as_nobody;
  if (!before_program.empty()) {
    o.command = before_program;
    for (const std::string& word : attack::program_words()) o.command.push_back(word);
  }
  Program p(o);
  p.type(typed_run().input());
  p.close_input();
  const int status = p.wait_exit();
  return {status, p.out(), p.err()};
}

std::string attribute(const fs::path& f, const char* name) {
  char value[1024];
  const ssize_t n = lgetxattr(f.c_str(), name, value, sizeof value);
  return n < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(n));
}

// The lines of a trace of the program's calls.
std::vector<std::string> lines_of(const fs::path& log) {
  std::istringstream in(attack::slurp(log));
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

// F2. In a folder with the sticky bit that everyone may write, a link is
// followed only when it belongs to the user who runs the program or to the
// folder's owner, as the kernel's protected links do when they are on;
// otherwise the open fails as a refused one does (report 9) and the file the
// link names keeps its content. The kernel's own rule may be off here
// (fs.protected_symlinks = 0, as in many containers): the program's holds.
TEST(SavesInSharedFolders, FollowALinkOnlyOfTheUserOrOfTheFoldersOwner) {
  enum class Who { Self, Root, Nobody, Daemon };
  struct Case {
    const char* what;
    bool as_nobody;  // the program runs as nobody (else as the test's user)
    mode_t folder_mode;
    Who folder_owner;
    Who link_owner;
    bool chained;  // answer.txt is the user's own link to the link in the shared folder
    bool followed;
  };
  const Case cases[] = {
      {"root, a stranger's link to a file only root may read", false, 01777, Who::Self, Who::Nobody,
       false, false},
      {"a user, another user's link to the user's notes", true, 01777, Who::Root, Who::Daemon,
       false, false},
      {"the user's own link to a stranger's link in a shared folder", false, 01777, Who::Self,
       Who::Nobody, true, false},
      {"the user's own link", false, 01777, Who::Self, Who::Self, false, true},
      {"the folder owner's link", false, 01777, Who::Daemon, Who::Daemon, false, true},
      {"a stranger's link in a folder without the sticky bit", false, 0777, Who::Self, Who::Nobody,
       false, true},
      {"a stranger's link in a sticky folder not everyone may write", false, 01775, Who::Self,
       Who::Nobody, false, true},
  };
  const std::optional<User> nobody = user_named("nobody");
  const std::optional<User> daemon = user_named("daemon");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    [&] {
      const bool strangers =
          c.as_nobody || c.folder_owner != Who::Self || c.link_owner != Who::Self;
      if (strangers && (geteuid() != 0 || !nobody || !daemon)) {
        GTEST_SKIP() << "giving files to other users needs root and the users nobody and daemon";
      }
      auto id = [&](Who w) {
        if (w == Who::Nobody) return *nobody;
        if (w == Who::Daemon) return *daemon;
        if (w == Who::Root) return User{0, 0};
        if (c.as_nobody) return *nobody;
        return User{geteuid(), getegid()};
      };
      Folder top;
      ASSERT_EQ(chmod(top.path().c_str(), 0755), 0);
      // The file the link names, in a folder of the program's user.
      const fs::path own = top / "own";
      fs::create_directory(own);
      const fs::path target = own / "notes.txt";
      const std::string notes = "notes of the user, nobody else's\n";
      attack::write_file(target, notes);
      ASSERT_EQ(chmod(target.c_str(), 0600), 0);
      ASSERT_EQ(chmod(own.c_str(), 0700), 0);
      const User self = id(Who::Self);
      ASSERT_EQ(lchown(target.c_str(), self.uid, self.gid), 0);
      ASSERT_EQ(lchown(own.c_str(), self.uid, self.gid), 0);
      // The shared folder and the link planted in it.
      const fs::path shared = top / "shared";
      fs::create_directory(shared);
      const fs::path planted = shared / (c.chained ? "planted" : e2e::kAnswer);
      fs::create_symlink(target, planted);
      const User link_owner = id(c.link_owner);
      ASSERT_EQ(lchown(planted.c_str(), link_owner.uid, link_owner.gid), 0);
      // The program runs in the shared folder, or, with a chain, in a folder
      // of its own whose answer.txt is its own link to the planted one.
      fs::path work = shared;
      if (c.chained) {
        work = top / "work";
        fs::create_directory(work);
        fs::create_symlink(planted, work / e2e::kAnswer);
        ASSERT_EQ(lchown(work.c_str(), self.uid, self.gid), 0);
        ASSERT_EQ(lchown((work / e2e::kAnswer).c_str(), self.uid, self.gid), 0);
      }
      const User folder_owner = id(c.folder_owner);
      ASSERT_EQ(lchown(shared.c_str(), folder_owner.uid, folder_owner.gid), 0);
      ASSERT_EQ(chmod(shared.c_str(), c.folder_mode), 0);

      const Ended end = run_typed(work, c.as_nobody);
      EXPECT_TRUE(fs::is_symlink(work / e2e::kAnswer));
      EXPECT_TRUE(fs::is_symlink(planted));
      EXPECT_EQ(lstatus(target).st_uid, self.uid);
      EXPECT_EQ(lstatus(target).st_mode & 07777, 0600u);
      if (c.followed) {
        EXPECT_EQ(end.status, 0) << end.err;
        EXPECT_EQ(end.err, "");
        EXPECT_EQ(attack::slurp(target), typed_after().at(e2e::kAnswer));
      } else {
        EXPECT_EQ(end.status, 9);
        EXPECT_EQ(e2e::first_line(end.err),
                  attack::failure(9, "permission to access file denied, unit 11, file answer.txt"));
        EXPECT_EQ(attack::slurp(target), notes);
        // The files before it were saved: the refusal is the link's alone.
        EXPECT_EQ(attack::slurp(work / e2e::kAngles), typed_after().at(e2e::kAngles));
      }
      std::vector<std::string> in_own;
      for (const auto& e : fs::directory_iterator(own)) in_own.push_back(e.path().filename());
      EXPECT_EQ(in_own, std::vector<std::string>{"notes.txt"});
    }();
  }
}

// F1. Root runs the program again and again in a folder of another user,
// who keeps swapping answer.txt's link between a file of their own and a
// file only root may read. Whichever file a run writes, it is the file the
// run checked: the root-only file keeps its owner and permissions (it may
// get the report: the folder's owner's link is followed), the other user's
// file stays theirs, and no new file is left or given away.
TEST(SavesReplaceTheFileChecked, ALinkSwappedUnderRepeatedRunsGivesNoFileAway) {
  const std::optional<User> nobody = user_named("nobody");
  if (geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root and the user nobody";
  Folder top;
  ASSERT_EQ(chmod(top.path().c_str(), 0755), 0);
  const fs::path vault = top / "vault";
  fs::create_directory(vault);
  ASSERT_EQ(chmod(vault.c_str(), 0700), 0);
  const fs::path secret = vault / "secret";
  const fs::path theirs = top / "theirs";
  fs::create_directory(theirs);
  ASSERT_EQ(chown(theirs.c_str(), nobody->uid, nobody->gid), 0);
  const fs::path mine = theirs / "mine";
  const std::string secret_text = "only root reads this\n";
  const std::string mine_text = "the other user's file\n";
  const std::string report = typed_after().at(e2e::kAnswer);

  // The swapper: the other user, a process of this test's own, which ends
  // with the test process whatever becomes of it.
  const std::string tmp = (theirs / ".swap").string();
  const std::string link = (theirs / e2e::kAnswer).string();
  const pid_t swapper = fork();
  if (swapper == 0) {
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) _exit(126);
    if (setgid(nobody->gid) != 0 || setuid(nobody->uid) != 0) _exit(126);
    for (unsigned i = 0;; ++i) {
      unlink(tmp.c_str());
      if (symlink((i % 2 == 0 ? mine : secret).c_str(), tmp.c_str()) != 0) continue;
      rename(tmp.c_str(), link.c_str());
    }
  }
  ASSERT_GT(swapper, 0);
  struct Stop {
    pid_t pid;
    ~Stop() {
      kill(pid, SIGKILL);
      int ignored;
      waitpid(pid, &ignored, 0);
    }
  } stop{swapper};

  int runs = 0, secret_written = 0, mine_written = 0;
  const auto until = attack::deadline_in(std::chrono::seconds(20));
  for (; runs < 60 && attack::Clock::now() < until; ++runs) {
    attack::write_file(secret, secret_text);
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    attack::write_file(mine, mine_text);
    ASSERT_EQ(chown(mine.c_str(), nobody->uid, nobody->gid), 0);
    ASSERT_EQ(chmod(mine.c_str(), 0666), 0);
    const Ended end = run_typed(theirs);
    SCOPED_TRACE("run " + std::to_string(runs) + ", status " + std::to_string(end.status));
    EXPECT_EQ(end.status, 0) << end.err;
    const struct stat s = lstatus(secret);
    ASSERT_EQ(s.st_uid, 0u) << "the root-only file was given to another user";
    ASSERT_EQ(s.st_mode & 07777, 0600u);
    const std::string now = attack::slurp(secret);
    ASSERT_TRUE(now == secret_text || now == report) << now;
    secret_written += now == report;
    const struct stat m = lstatus(mine);
    ASSERT_EQ(m.st_uid, nobody->uid);
    ASSERT_EQ(m.st_mode & 07777, 0666u);
    const std::string theirs_now = attack::slurp(mine);
    ASSERT_TRUE(theirs_now == mine_text || theirs_now == report) << theirs_now;
    mine_written += theirs_now == report;
    std::vector<std::string> in_vault;
    for (const auto& e : fs::directory_iterator(vault)) in_vault.push_back(e.path().filename());
    ASSERT_EQ(in_vault, std::vector<std::string>{"secret"});
  }
  std::cout << "[ figures  ] " << runs << " runs: the root-only file written " << secret_written
            << " times, the other user's " << mine_written << "\n";
  EXPECT_GE(runs, 10);
}

// F1. The file checked is the file replaced: a file put in Angles.txt's
// place while its save is under way is neither overwritten nor given the
// checked file's owner, and the file opened gets nothing either; the save
// writes nothing and is report 38, and no new file is left. The program is
// stopped (strace injects SIGSTOP) right after it opened a file it writes in
// place (one with three names), and at the sync of the new file that is to
// replace a file with one name.
TEST(SavesReplaceTheFileChecked, AFileReplacedDuringTheSaveIsKept) {
  if (!strace_usable()) GTEST_SKIP() << "needs strace, allowed to trace here";
  struct Case {
    const char* what;
    const char* call;  // the call the program is stopped at, and its number
    const char* when;
    const char* before_stop;  // in the call's line in the trace
    bool second_name;
    bool as_nobody;  // who cannot see trusted attributes: the lines are copied into the file
  };
  const Case cases[] = {
      {"written in place, replaced after its open", "openat", "1", "\"Angles.txt\", O_RDWR|O_CREAT",
       true, false},
      {"replaced by a rename, replaced at the sync of its new file", "fsync", "1", "fsync(", false,
       false},
      {"copied into the file by nobody, replaced at the sync of its new file", "fsync", "1",
       "fsync(", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    [&] {
      Folder dir;
      if (c.as_nobody && (geteuid() != 0 || !attack::nobody().available ||
                          std::system("command -v setpriv >/dev/null 2>&1") != 0)) {
        GTEST_SKIP() << "needs root, the user nobody and setpriv";
      }
      if (!c.second_name && !c.as_nobody && !attack::saves_rename_in(dir.path())) {
        GTEST_SKIP() << attack::kSavesInPlace;
      }
      const std::string earlier = "the earlier angles\n";
      attack::write_file(dir / e2e::kAngles, earlier);
      if (c.second_name) {
        // Three names: with one gone, the file still has two, and is written in place.
        fs::create_hard_link(dir / e2e::kAngles, dir / "second");
        fs::create_hard_link(dir / e2e::kAngles, dir / "third");
      }
      Folder log;
      if (c.as_nobody) {
        attack::open_to_nobody(dir.path());
        attack::open_to_nobody(log.path());
      }
      Options o;
      o.dir = dir.path();
      if (c.as_nobody) {
        // strace itself as nobody (setpriv execs it: the same process).
        const attack::Nobody user = attack::nobody();
        o.command = {"setpriv", "--reuid=" + std::to_string(user.uid),
                     "--regid=" + std::to_string(user.gid), "--clear-groups"};
      }
      const std::vector<std::string> traced = {
          "strace",
          "-o",
          (log / "calls").string(),
          "-e",
          std::string("trace=") + c.call,
          "-e",
          std::string("inject=") + c.call + ":signal=SIGSTOP:when=" + c.when};
      o.command.insert(o.command.end(), traced.begin(), traced.end());
      if (c.second_name) {
        // Only the opens of Angles.txt are counted (a build linked
        // dynamically opens its libraries first).
        o.command.insert(o.command.end(), {"-P", e2e::kAngles});
      }
      if (c.as_nobody && !e2e::command_given()) {
        // Where nobody may run it: the build may sit in a folder closed to others.
        o.command.push_back(e2e::detail::program_for_everyone());
      } else {
        for (const std::string& word : attack::program_words()) o.command.push_back(word);
      }
      Program p(o);
      p.type(typed_run().input());
      p.close_input();
      // The program, strace's child, stopped (strace says so). Ended with
      // the case: a program stopped under a tracer that is gone stays stopped.
      pid_t program = 0;
      struct End {
        const pid_t& pid;
        ~End() {
          if (pid > 0) kill(pid, SIGKILL);
        }
      } end{program};
      std::string calls;
      const bool stopped = e2e::wait_until(attack::deadline_in(attack::kPatience), [&] {
        const std::string children = attack::slurp("/proc/" + std::to_string(p.pid()) + "/task/" +
                                                   std::to_string(p.pid()) + "/children");
        program = static_cast<pid_t>(std::atol(children.c_str()));
        calls = attack::slurp(log / "calls");
        return program > 0 && calls.find("--- stopped by SIGSTOP") != std::string::npos;
      });
      ASSERT_TRUE(stopped) << "the program did not stop at " << c.call << " " << c.when << "\n"
                           << calls;
      // The call before the stop is the one meant.
      const auto stop = calls.find("--- SIGSTOP");
      const auto line_end = calls.rfind('\n', stop - 1);
      const std::string before = calls.substr(0, line_end);
      ASSERT_NE(before.substr(before.rfind('\n') + 1).find(c.before_stop), std::string::npos)
          << "stopped elsewhere:\n"
          << calls;
      const std::string replacement = "put in its place meanwhile\n";
      attack::write_file(dir / "other", replacement);
      ASSERT_EQ(rename((dir / "other").c_str(), (dir / e2e::kAngles).c_str()), 0);
      kill(program, SIGCONT);
      EXPECT_EQ(p.wait_exit(), 38);
      if (!p.timed_out()) program = 0;  // ended before strace did: its number may be reused
      // After what strace says of the path it follows (-P).
      const std::string err = p.err();
      const auto report = err.find("viraxial-rt:");
      EXPECT_EQ(e2e::first_line(report == std::string::npos ? err : err.substr(report)),
                attack::failure(38, "error during write, unit 10, file Angles.txt"));
      EXPECT_EQ(attack::slurp(dir / e2e::kAngles), replacement);
      if (c.second_name) {
        EXPECT_EQ(attack::slurp(dir / "second"), earlier);
        EXPECT_EQ(dir.names(), (std::vector<std::string>{e2e::kAngles, "second", "third"}));
      } else {
        EXPECT_EQ(dir.names(), std::vector<std::string>{e2e::kAngles});
      }
    }();
  }
}

// F7. An extended attribute the user cannot see ("trusted.", set by root)
// stays on each file the user saves: the user's process cannot know it
// carried everything over to a new file, so its lines are copied into the
// file itself at the end (the same inode), and a save that fails on the way
// (a file-size limit) leaves the file as it was, with nothing beside it. Root
// sees the attribute and carries it over to the new file.
TEST(SavesKeep, AttributesTheUserCannotSee) {
  const std::optional<User> nobody = user_named("nobody");
  if (geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root and the user nobody";
  struct Case {
    const char* what;
    bool as_nobody;
    std::optional<rlim_t> limit;
  };
  const Case cases[] = {
      {"saved by nobody", true, std::nullopt},
      {"saved by root", false, std::nullopt},
      {"saved by nobody, Angles.txt beyond a file-size limit", true, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    [&] {
      Folder dir;
      std::map<std::string, ino_t> inodes;
      // Longer than any new content: the copy is cut after its last line.
      std::string earlier;
      for (int i = 0; i < 200; ++i) earlier += "   9.000000       9.000000       9.000000    \r\n";
      for (const char* name : kFiles) {
        attack::write_file(dir / name, earlier);
        if (setxattr((dir / name).c_str(), "trusted.viraxial", "root's", 6, 0) != 0) {
          GTEST_SKIP() << "this file system has no trusted attributes";
        }
        inodes[name] = lstatus(dir / name).st_ino;
      }
      attack::open_to_nobody(dir.path());
      Options o;
      o.dir = dir.path();
      o.as_nobody = c.as_nobody;
      o.file_size_limit = c.limit;
      Program p(o);
      p.type(typed_run().input());
      p.close_input();
      const int status = p.wait_exit();
      for (const char* name : kFiles) {
        EXPECT_EQ(attribute(dir / name, "trusted.viraxial"), "root's") << name;
        if (c.as_nobody) {
          EXPECT_EQ(lstatus(dir / name).st_ino, inodes[name]) << name;
        }
      }
      if (c.limit) {
        EXPECT_EQ(status, 38);
        EXPECT_EQ(e2e::first_line(p.err()),
                  attack::failure(38, "error during write, unit 10, file Angles.txt"));
        for (const char* name : kFiles) EXPECT_EQ(attack::slurp(dir / name), earlier) << name;
      } else {
        EXPECT_EQ(status, 0) << p.err();
        for (const char* name : kFiles) {
          EXPECT_EQ(attack::slurp(dir / name), typed_after().at(name)) << name;
        }
      }
      EXPECT_EQ(dir.names(), (std::vector<std::string>{e2e::kAngles, e2e::kTensor, e2e::kAnswer}));
    }();
  }
}

// A folder's default access list does not reach a file that had none: the
// new file would get it, so the save is written in place.
TEST(SavesKeep, NoAccessListOnAFileThatHadNone) {
  if (std::system("command -v setfacl >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs setfacl (package acl)";
  }
  Folder dir;
  for (const char* name : kFiles) attack::write_file(dir / name, "before\n");
  ASSERT_EQ(chmod((dir / e2e::kAngles).c_str(), 0640), 0);
  const std::string set = "setfacl -d -m u:daemon:rwx '" + dir.path().string() + "' 2>/dev/null";
  if (std::system(set.c_str()) != 0) GTEST_SKIP() << "the folder's file system has no access lists";
  const Ended end = run_typed(dir.path());
  EXPECT_EQ(end.status, 0) << end.err;
  for (const char* name : kFiles) {
    EXPECT_EQ(attack::slurp(dir / name), typed_after().at(name)) << name;
    EXPECT_EQ(attribute(dir / name, "system.posix_acl_access"), "(none)") << name;
  }
  EXPECT_EQ(lstatus(dir / e2e::kAngles).st_mode & 07777, 0640u);
}

// A file with an access list, where the save sees everything it has, is
// replaced by a rename (a new file: old or new, never a mix) that keeps the
// list, not written in place.
TEST(SavesKeep, AnAccessListThroughARename) {
  if (std::system("command -v setfacl >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs setfacl (package acl)";
  }
  Folder dir;
  if (!attack::saves_rename_in(dir.path())) GTEST_SKIP() << attack::kSavesInPlace;
  for (const char* name : kFiles) attack::write_file(dir / name, "before\n");
  const fs::path angles = dir / e2e::kAngles;
  ASSERT_EQ(chmod(angles.c_str(), 0600), 0);
  const std::string set = "setfacl -m u:daemon:rw '" + angles.string() + "' 2>/dev/null";
  if (std::system(set.c_str()) != 0) GTEST_SKIP() << "the folder's file system has no access lists";
  const std::string list = attribute(angles, "system.posix_acl_access");
  const ino_t inode = lstatus(angles).st_ino;
  const Ended end = run_typed(dir.path());
  EXPECT_EQ(end.status, 0) << end.err;
  EXPECT_EQ(attack::slurp(angles), typed_after().at(e2e::kAngles));
  EXPECT_NE(lstatus(angles).st_ino, inode) << "written in place";
  EXPECT_EQ(attribute(angles, "system.posix_acl_access"), list);
}

// The set-user and set-group bits of another owner's file survive root's
// save: the new file is given the owner first (which clears them), then the
// permissions.
TEST(SavesKeep, SetUserAndGroupBitsOfAnotherOwnersFile) {
  const std::optional<User> daemon = user_named("daemon");
  if (geteuid() != 0 || !daemon) GTEST_SKIP() << "needs root and the user daemon";
  Folder dir;
  for (const char* name : kFiles) {
    attack::write_file(dir / name, "before\n");
    ASSERT_EQ(chown((dir / name).c_str(), daemon->uid, daemon->gid), 0);
    ASSERT_EQ(chmod((dir / name).c_str(), 06754), 0);
  }
  const ino_t inode = lstatus(dir / e2e::kAngles).st_ino;
  const Ended end = run_typed(dir.path());
  EXPECT_EQ(end.status, 0) << end.err;
  EXPECT_NE(lstatus(dir / e2e::kAngles).st_ino, inode) << "written in place";
  for (const char* name : kFiles) {
    const struct stat st = lstatus(dir / name);
    EXPECT_EQ(attack::slurp(dir / name), typed_after().at(name)) << name;
    EXPECT_EQ(st.st_uid, daemon->uid) << name;
    EXPECT_EQ(st.st_gid, daemon->gid) << name;
    EXPECT_EQ(st.st_mode & 07777, 06754u) << name;
  }
}

// A save whose carry-over fails (the permissions cannot be given) is written
// in place, and its new file is gone; one whose rename fails is report 38,
// the file keeps its earlier content, and its new file is gone too.
TEST(SavesLeaveNothingBeside, WhenTheCarryOverOrTheRenameFails) {
  if (!strace_usable()) GTEST_SKIP() << "needs strace, allowed to trace here";
  struct Case {
    const char* what;
    const char* inject;
    int status;
  };
  const Case cases[] = {
      {"the permissions cannot be given", "inject=fchmod:error=EIO", 0},
      {"the rename fails", "inject=rename,renameat,renameat2:error=EIO", 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    [&] {
      Folder dir;
      if (c.status == 38 && !attack::saves_rename_in(dir.path())) {
        GTEST_SKIP() << attack::kSavesInPlace;
      }
      const std::string before = "the earlier angles\n";
      attack::write_file(dir / e2e::kAngles, before);
      const Ended end =
          run_typed(dir.path(), false, {"strace", "-f", "-o", "/dev/null", "-e", c.inject});
      EXPECT_EQ(end.status, c.status) << end.err;
      if (c.status == 0) {
        for (const char* name : kFiles) {
          EXPECT_EQ(attack::slurp(dir / name), typed_after().at(name)) << name;
        }
        EXPECT_EQ(dir.names(),
                  (std::vector<std::string>{e2e::kAngles, e2e::kTensor, e2e::kAnswer}));
      } else {
        EXPECT_EQ(e2e::first_line(end.err),
                  attack::failure(38, "error during write, unit 10, file Angles.txt"));
        EXPECT_EQ(attack::slurp(dir / e2e::kAngles), before);
        EXPECT_EQ(dir.names(), std::vector<std::string>{e2e::kAngles});
      }
    }();
  }
}

// The folder synced after the rename is the folder the file is in: for a
// link to a file in the root folder, the root folder.
TEST(SavesAreDurable, ALinkIntoTheRootFolderSyncsTheRootFolder) {
  if (!strace_usable()) GTEST_SKIP() << "needs strace, allowed to trace here";
  Folder dir;
  Folder log;
  if (!attack::saves_rename_in(dir.path())) GTEST_SKIP() << attack::kSavesInPlace;
  std::string name = "/viraxial-answer-XXXXXX";
  const int made = mkstemp(name.data());
  if (made < 0) GTEST_SKIP() << "cannot create a file in the root folder";
  ::close(made);
  struct Remove {
    std::string path;
    ~Remove() { unlink(path.c_str()); }
  } remove{name};
  if (!attack::saves_rename_in("/")) GTEST_SKIP() << attack::kSavesInPlace;
  fs::create_symlink(name, dir / e2e::kAnswer);
  const Ended end = run_typed(dir.path(), false,
                              {"strace", "-y", "-o", (log / "calls").string(), "-e",
                               "trace=fsync,rename,renameat,renameat2"});
  EXPECT_EQ(end.status, 0) << end.err;
  EXPECT_EQ(attack::slurp(name), typed_after().at(e2e::kAnswer));
  EXPECT_TRUE(fs::is_symlink(dir / e2e::kAnswer));
  // The rename of the new file onto the target, then the sync of "/".
  const std::string base = fs::path(name).filename().string();
  const std::vector<std::string> calls = lines_of(log / "calls");
  bool renamed = false, synced = false;
  for (const std::string& line : calls) {
    if (line.rfind("rename", 0) == 0 && line.find(base + "\")") != std::string::npos) {
      renamed = true;
    } else if (renamed && line.rfind("fsync(", 0) == 0) {
      synced = line.find("</>)") != std::string::npos;
      break;
    }
  }
  EXPECT_TRUE(renamed && synced) << attack::slurp(log / "calls");
}

}  // namespace
