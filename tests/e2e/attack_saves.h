// What the save tests need to know of the folder they run in, and of the
// user they run as.
#pragma once

#include <errno.h>
#include <stdlib.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/attack.h"

namespace attack {

// Whether a save in the folder puts a new file in the old one's place:
// only a process that sees every extended attribute a file there may have
// does so. One without the right to the "trusted." attributes does not see
// them, so its lines are copied into the file itself at the end of the save;
// on a file system without them every process sees all there is.
inline bool saves_rename_in(const fs::path& dir) {
  std::string probe = (dir / ".viraxial-probe-XXXXXX").string();
  const int made = mkstemp(probe.data());
  if (made < 0) return false;
  const int set = fsetxattr(made, "trusted.viraxial-test", "", 0, 0);
  const bool unsupported = set != 0 && (errno == ENOTSUP || errno == ENOSYS);
  ::close(made);
  unlink(probe.c_str());
  return set == 0 || unsupported;
}

inline constexpr const char* kSavesInPlace =
    "this user cannot see the trusted attributes here, so its saves are copied into the file, "
    "not renamed";

}  // namespace attack
