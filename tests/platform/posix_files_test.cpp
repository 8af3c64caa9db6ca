// The real POSIX host's saves, faulted in-process through its table of
// system calls: a new file that cannot be given the old one's permissions
// (carry_over) leaves the save to be written in place, and a new file that
// cannot take the old one's place (commit_save) leaves the file its earlier
// content and nothing beside it.
#include "posix_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace posix = platform::posix;

// A folder of this test's own under the temporary folder, removed with what
// it holds.
class Folder {
 public:
  Folder() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/viraxial-posix-files-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    if (mkdtemp(path.data()) != nullptr) path_ = path.data();
  }
  ~Folder() {
    for (const std::string& name : names()) unlink((path_ + "/" + name).c_str());
    if (!path_.empty()) rmdir(path_.c_str());
  }
  bool made() const { return !path_.empty(); }
  std::string at(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    if (DIR* d = opendir(path_.c_str())) {
      while (const dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
          out.push_back(e->d_name);
        }
      }
      closedir(d);
    }
    return out;
  }

 private:
  std::string path_;
};

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_all(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Puts entries in the table of system calls for one test and puts the
// system's back at its end.
class FaultedCalls {
 public:
  FaultedCalls() : saved_(posix::save_calls()) {}
  ~FaultedCalls() { posix::save_calls() = saved_; }
  posix::SaveCalls& calls() { return posix::save_calls(); }

 private:
  posix::SaveCalls saved_;
};

int failed_with(int error) {
  errno = error;
  return -1;
}

// The probe of the attributes a process may not see (the "trusted." ones)
// answered as where every attribute is seen, so that the save goes on to
// carry the permissions over whoever runs the test.
const posix::SaveCalls kSystemCalls = posix::save_calls();
int probe_seen(int descriptor, const char* name, const void* value, std::size_t size, int flags) {
  if (std::strncmp(name, "trusted.", 8) == 0) return 0;
  return kSystemCalls.fsetxattr(descriptor, name, value, size, flags);
}
int probe_removed(int descriptor, const char* name) {
  if (std::strncmp(name, "trusted.", 8) == 0) return 0;
  return kSystemCalls.fremovexattr(descriptor, name);
}

// The lines the run writes through a save: written, synced, and the file
// cut after them where written in place (as the run-time's close does).
void write_lines(const platform::Save& save, const std::string& lines) {
  ASSERT_EQ(write(static_cast<int>(save.handle), lines.data(), lines.size()),
            static_cast<ssize_t>(lines.size()));
  if (save.in_place) {
    EXPECT_TRUE(posix::truncate_here(save.handle));
  }
  EXPECT_TRUE(posix::sync(save.handle));
}

TEST(PosixSaves, PermissionsThatCannotBeCarriedOverLeaveTheSaveInPlace) {
  Folder folder;
  ASSERT_TRUE(folder.made());
  const std::string file = folder.at("answer.txt");
  write_all(file, "old line one\r\nold line two, longer than the new\r\n");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);

  FaultedCalls faults;
  faults.calls().fchmod = [](int, mode_t) { return failed_with(EPERM); };
  faults.calls().fsetxattr = probe_seen;
  faults.calls().fremovexattr = probe_removed;

  const platform::OpenResult opened = posix::open_file(file.c_str());
  ASSERT_NE(opened.handle, platform::kNoHandle);
  platform::Save save;
  ASSERT_TRUE(posix::begin_save(opened.handle, file.c_str(), save));
  // No new file: the lines go into the file itself, and nothing is left beside it.
  EXPECT_TRUE(save.in_place);
  EXPECT_EQ(save.handle, opened.handle);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"answer.txt"});

  write_lines(save, "new\r\n");
  posix::close(opened.handle);
  EXPECT_EQ(read_all(file), "new\r\n");
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(PosixSaves, ANewFileThatCannotTakeThePlaceLeavesTheFileAsItWas) {
  Folder folder;
  ASSERT_TRUE(folder.made());
  const std::string file = folder.at("answer.txt");
  const std::string old = "old line\r\n";
  write_all(file, old);

  FaultedCalls faults;
  faults.calls().fsetxattr = probe_seen;
  faults.calls().fremovexattr = probe_removed;
  faults.calls().renameat = [](int, const char*, int, const char*) { return failed_with(EIO); };

  const platform::OpenResult opened = posix::open_file(file.c_str());
  ASSERT_NE(opened.handle, platform::kNoHandle);
  platform::Save save;
  ASSERT_TRUE(posix::begin_save(opened.handle, file.c_str(), save));
  // A folder of this user's own: the lines go to a new file beside the file.
  ASSERT_FALSE(save.in_place);
  EXPECT_EQ(folder.names().size(), 2u);

  write_lines(save, "new line\r\n");
  posix::close(opened.handle);
  EXPECT_FALSE(posix::commit_save(save, file.c_str()));
  EXPECT_EQ(read_all(file), old);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"answer.txt"});
}

}  // namespace
