// What a save keeps of the file it saves, in real folders: hard links, the
// owner and the group (a lab group, another member's files), access lists,
// a shared folder with the sticky bit, a bind-mounted file. Where a new file
// cannot take the old one's place with all of that, the file is written in
// place; each case checks the content and what the user set up.
//
// Cases that need another user or a mount run as root and are skipped,
// with their reason, where they cannot run.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <map>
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

// The run that reads the angles and the tensor from their files and saves
// all three files (`files`), and what each file holds after it.
struct FilesRun {
  const faults::Script& script;
  std::map<std::string, std::string> after;
};

const FilesRun& files_run() {
  static const auto all = faults::scripts();
  static const FilesRun run{faults::script(all, "StrainFromFiles"),
                            faults::script(all, "StrainFromFiles")
                                .files_after(faults::script(all, "StrainFromFiles").steps.size())};
  return run;
}

// The files of the run, as they are before it, at these paths.
void write_inputs(const fs::path& angles, const fs::path& tensor, const fs::path& answer) {
  const faults::Script& s = files_run().script;
  attack::write_file(angles, s.files[0].second);
  attack::write_file(tensor, s.files[1].second);
  attack::write_file(answer, "an earlier report\r\n");
}

// Runs `files` in the folder (as "nobody" when asked); the exit status.
int run_files(const fs::path& dir, bool as_nobody = false, std::vector<std::string> command = {}) {
  Options o;
  o.dir = dir;
  o.as_nobody = as_nobody;
  o.command = std::move(command);
  Program p(o);
  p.type(files_run().script.input());
  p.close_input();
  const int status = p.wait_exit();
  EXPECT_EQ(p.err(), "");
  return status;
}

struct stat status_of(const fs::path& f) {
  struct stat st {};
  EXPECT_EQ(::stat(f.c_str(), &st), 0) << f;
  return st;
}

void expect_saved(const fs::path& dir) {
  for (const char* name : kFiles) {
    EXPECT_EQ(attack::slurp(dir / name), files_run().after.at(name)) << name;
  }
}

// A group of the current user other than its own, which a file can be given
// without privileges; 0 when there is none. Root can give any group.
gid_t another_group() {
  if (geteuid() == 0) {
    if (group* g = getgrnam("daemon")) return g->gr_gid;
    return 0;
  }
  gid_t groups[256];
  const int n = getgroups(256, groups);
  for (int i = 0; i < n; ++i) {
    if (groups[i] != getegid()) return groups[i];
  }
  return 0;
}

struct Owner {
  uid_t uid;
  gid_t gid;
};

// The user "daemon", who owns the files another user saves.
std::optional<Owner> daemon_user() {
  passwd* pw = getpwnam("daemon");
  if (pw == nullptr) return std::nullopt;
  return Owner{pw->pw_uid, pw->pw_gid};
}

// a. The other names of a file with hard links see the new content.
TEST(SavesKeep, HardLinks) {
  Folder dir;
  fs::create_directory(dir / "other");
  write_inputs(dir / "other" / "ang", dir / "other" / "ten", dir / e2e::kAnswer);
  fs::create_hard_link(dir / "other" / "ang", dir / e2e::kAngles);
  fs::create_hard_link(dir / "other" / "ten", dir / e2e::kTensor);
  ASSERT_EQ(run_files(dir.path()), 0);
  expect_saved(dir.path());
  EXPECT_EQ(attack::slurp(dir / "other" / "ang"), files_run().after.at(e2e::kAngles));
  EXPECT_EQ(attack::slurp(dir / "other" / "ten"), files_run().after.at(e2e::kTensor));
  EXPECT_EQ(status_of(dir / e2e::kAngles).st_ino, status_of(dir / "other" / "ang").st_ino);
  EXPECT_EQ(status_of(dir / e2e::kAngles).st_nlink, 2u);
  EXPECT_EQ(dir.names(),
            (std::vector<std::string>{e2e::kAngles, e2e::kTensor, e2e::kAnswer, "other"}));
}

// A file with hard links is written in place; whatever it held beyond the
// new lines is cut off: old files longer than the new ones keep no tail.
TEST(SavesKeep, HardLinksKeepNoTailOfALongerOldContent) {
  Folder dir;
  fs::create_directory(dir / "other");
  write_inputs(dir / "other" / "ang", dir / "other" / "ten", dir / "other" / "ans");
  std::string tail;
  for (int i = 0; i < 200; ++i) tail += "   9.000000       9.000000       9.000000    \r\n";
  for (const char* name : {"ang", "ten", "ans"}) {
    attack::write_file(dir / "other" / name, attack::slurp(dir / "other" / name) + tail);
  }
  fs::create_hard_link(dir / "other" / "ang", dir / e2e::kAngles);
  fs::create_hard_link(dir / "other" / "ten", dir / e2e::kTensor);
  fs::create_hard_link(dir / "other" / "ans", dir / e2e::kAnswer);
  ASSERT_EQ(run_files(dir.path()), 0);
  expect_saved(dir.path());
  EXPECT_EQ(attack::slurp(dir / "other" / "ans"), files_run().after.at(e2e::kAnswer));
}

// b. Files given the lab's group (umask 007, chgrp staff) keep it.
TEST(SavesKeep, TheLabGroup) {
  const gid_t lab = another_group();
  if (lab == 0) GTEST_SKIP() << "the user has no group besides its own to give the files";
  Folder dir;
  write_inputs(dir / e2e::kAngles, dir / e2e::kTensor, dir / e2e::kAnswer);
  for (const char* name : kFiles) {
    ASSERT_EQ(chown((dir / name).c_str(), geteuid(), lab), 0) << name;
    ASSERT_EQ(chmod((dir / name).c_str(), 0660), 0);
  }
  ASSERT_EQ(run_files(dir.path()), 0);
  expect_saved(dir.path());
  for (const char* name : kFiles) {
    const struct stat st = status_of(dir / name);
    EXPECT_EQ(st.st_gid, lab) << name;
    EXPECT_EQ(st.st_uid, geteuid()) << name;
    EXPECT_EQ(st.st_mode & 07777, 0660u) << name;
  }
}

// c. In a folder open to all, user B (of the files' group) saves the files
// of user A: they stay A's, with their group and permissions.
TEST(SavesKeep, AnotherMembersFiles) {
  if (geteuid() != 0) GTEST_SKIP() << "giving the files to another user needs root";
  const attack::Nobody b = attack::nobody();
  const std::optional<Owner> a = daemon_user();
  if (!b.available || !a) GTEST_SKIP() << "needs the users nobody and daemon";
  Folder dir;
  write_inputs(dir / e2e::kAngles, dir / e2e::kTensor, dir / e2e::kAnswer);
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  for (const char* name : kFiles) {
    ASSERT_EQ(chown((dir / name).c_str(), a->uid, b.gid), 0);
    ASSERT_EQ(chmod((dir / name).c_str(), 0660), 0);
  }
  ASSERT_EQ(run_files(dir.path(), /*as_nobody=*/true), 0);
  expect_saved(dir.path());
  for (const char* name : kFiles) {
    const struct stat st = status_of(dir / name);
    EXPECT_EQ(st.st_uid, a->uid) << name;
    EXPECT_EQ(st.st_gid, b.gid) << name;
    EXPECT_EQ(st.st_mode & 07777, 0660u) << name;
  }
}

// d. An access list stays as it was: the entry for another user is kept and
// the group's entry is not widened.
TEST(SavesKeep, AccessLists) {
  if (std::system("command -v setfacl >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs setfacl (package acl)";
  }
  Folder dir;
  write_inputs(dir / e2e::kAngles, dir / e2e::kTensor, dir / e2e::kAnswer);
  const fs::path angles = dir / e2e::kAngles;
  ASSERT_EQ(chmod(angles.c_str(), 0600), 0);
  const std::string set = "setfacl -m u:daemon:rw '" + angles.string() + "' 2>/dev/null";
  if (std::system(set.c_str()) != 0) GTEST_SKIP() << "the folder's file system has no access lists";
  auto access_list = [&] {
    char value[1024];
    const ssize_t n = getxattr(angles.c_str(), "system.posix_acl_access", value, sizeof value);
    return n < 0 ? std::string() : std::string(value, static_cast<std::size_t>(n));
  };
  const std::string before = access_list();
  const mode_t mode = status_of(angles).st_mode & 07777;
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(run_files(dir.path()), 0);
  expect_saved(dir.path());
  EXPECT_EQ(access_list(), before);
  EXPECT_EQ(status_of(angles).st_mode & 07777, mode);
}

// e. A shared folder with the sticky bit: a file of another user that this
// one may write (0666) is saved, not refused at the rename.
TEST(SavesKeep, AnotherUsersFileInAStickyFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const attack::Nobody b = attack::nobody();
  const std::optional<Owner> a = daemon_user();
  if (!b.available || !a) GTEST_SKIP() << "needs the users nobody and daemon";
  Folder dir;
  write_inputs(dir / e2e::kAngles, dir / e2e::kTensor, dir / e2e::kAnswer);
  ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
  for (const char* name : kFiles) {
    ASSERT_EQ(chown((dir / name).c_str(), a->uid, a->gid), 0);
    ASSERT_EQ(chmod((dir / name).c_str(), 0666), 0);
  }
  ASSERT_EQ(run_files(dir.path(), /*as_nobody=*/true), 0);
  expect_saved(dir.path());
  for (const char* name : kFiles) EXPECT_EQ(status_of(dir / name).st_uid, a->uid) << name;
  EXPECT_EQ(dir.names(), (std::vector<std::string>{e2e::kAngles, e2e::kTensor, e2e::kAnswer}));
}

// e. A file bind-mounted in the folder is saved through the mount.
TEST(SavesKeep, ABindMountedFile) {
  if (geteuid() != 0) GTEST_SKIP() << "a bind mount needs root";
  if (std::system("unshare -m true 2>/dev/null") != 0) {
    GTEST_SKIP() << "unshare -m cannot make a mount namespace here";
  }
  Folder dir;
  Folder elsewhere;
  write_inputs(elsewhere / "angles", dir / e2e::kTensor, dir / e2e::kAnswer);
  attack::write_file(dir / e2e::kAngles, "");
  std::vector<std::string> command = {"unshare",
                                      "-m",
                                      "sh",
                                      "-c",
                                      "mount --bind \"$0\" Angles.txt && exec \"$@\"",
                                      (elsewhere / "angles").string()};
  for (const std::string& word : attack::program_words()) command.push_back(word);
  ASSERT_EQ(run_files(dir.path(), false, command), 0);
  EXPECT_EQ(attack::slurp(elsewhere / "angles"), files_run().after.at(e2e::kAngles));
  EXPECT_EQ(attack::slurp(dir / e2e::kTensor), files_run().after.at(e2e::kTensor));
  EXPECT_EQ(elsewhere.names(), (std::vector<std::string>{"angles"}));
}

// A save is durable: the new file is synced before it takes the file's
// place, and the folder after the rename (a rename is durable only once its
// folder is). Seen in the program's system calls, each descriptor with the
// path it stands for (strace -y).
TEST(SavesAreDurable, TheNewFileThenTheRenameThenTheFolderAreSynced) {
  if (std::system("strace -o /dev/null true 2>/dev/null") != 0) {
    GTEST_SKIP() << "needs strace, allowed to trace here";
  }
  Folder dir;
  Folder log;
  if (!attack::saves_rename_in(dir.path())) GTEST_SKIP() << attack::kSavesInPlace;
  write_inputs(dir / e2e::kAngles, dir / e2e::kTensor, dir / e2e::kAnswer);
  std::vector<std::string> command = {"strace", "-y",
                                      "-o",     (log / "calls").string(),
                                      "-e",     "trace=fsync,rename,renameat,renameat2"};
  for (const std::string& word : attack::program_words()) command.push_back(word);
  ASSERT_EQ(run_files(dir.path(), false, command), 0);
  expect_saved(dir.path());
  // Each save: fsync of the new file (".Angles.txt.a1B2c3"), the rename,
  // fsync of the folder.
  std::istringstream calls(attack::slurp(log / "calls"));
  std::vector<std::string> seen;
  for (std::string line; std::getline(calls, line);) {
    if (line.rfind("fsync(", 0) == 0) {
      const std::string path =
          line.substr(line.find('<') + 1, line.rfind('>') - line.find('<') - 1);
      if (path == dir.path().string()) {
        seen.push_back("folder");
      } else if (fs::path(path).parent_path() == dir.path() &&
                 fs::path(path).filename().string().front() == '.') {
        seen.push_back("new");
      } else {
        seen.push_back("other " + path);
      }
    } else if (line.rfind("rename", 0) == 0) {
      seen.push_back("rename");
    }
  }
  int durable = 0;
  for (std::size_t i = 0; i + 2 < seen.size(); ++i) {
    if (seen[i] == "new" && seen[i + 1] == "rename" && seen[i + 2] == "folder") ++durable;
  }
  EXPECT_EQ(durable, 3) << attack::slurp(log / "calls");
}

// A file that is a running program cannot be written (ETXTBSY): it is read
// as a read-only file, and its save is report 47.
TEST(SavesOfARunningProgram, AreReport47) {
  const char* sleeper = "/bin/sleep";
  if (::access(sleeper, X_OK) != 0) GTEST_SKIP() << "needs /bin/sleep";
  Folder dir;
  fs::copy_file(sleeper, dir / e2e::kAngles);
  ASSERT_EQ(chmod((dir / e2e::kAngles).c_str(), 0755), 0);
  const std::string before = attack::slurp(dir / e2e::kAngles);
  const pid_t running = fork();
  if (running == 0) {
    const std::string self = (dir / e2e::kAngles).string();
    execl(self.c_str(), "sleep", "600", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(running, 0);
  // Running once its image is the file: a write open is refused.
  const bool busy = e2e::wait_until(attack::deadline_in(attack::kPatience), [&] {
    const int f = ::open((dir / e2e::kAngles).c_str(), O_WRONLY);
    if (f >= 0) ::close(f);
    return f < 0 && errno == ETXTBSY;
  });
  Options o;
  o.dir = dir.path();
  Program p(o);
  p.type(e2e::typed({"N", "30", "0", "0", "S", "N", "1", "10 0 0", "S", ""}));
  p.close_input();
  const int status = p.wait_exit();
  kill(running, SIGKILL);
  int ignored;
  waitpid(running, &ignored, 0);
  if (!busy) GTEST_SKIP() << "this system lets a running program be written";
  EXPECT_EQ(status, 47);
  EXPECT_EQ(e2e::first_line(p.err()),
            attack::failure(47, "write to READONLY file, unit 10, file Angles.txt"));
  EXPECT_EQ(attack::slurp(dir / e2e::kAngles), before);
}

}  // namespace
