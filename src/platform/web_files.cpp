// The web host's files part: opening a file by name, the saves, the cut
// after the last line, the close, and the browser's storage kept up to date
// around them (brought up to date before an open, saved after a close).
#include "web_files.h"

#include <emscripten.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/open_error.h"

// clang-format off
// Brings the working folder up to date from the browser's storage.
EM_ASYNC_JS(void, viraxial_refresh_files, (), {
  await Module.host.refreshFiles();
});

// Saves the working folder to the browser's storage.
EM_ASYNC_JS(void, viraxial_persist_files, (), {
  await Module.host.persistFiles();
});
// clang-format on

namespace platform::web {

namespace {

int fd(Handle h) {
  return static_cast<int>(h);
}

// The new file of a save sits beside its file as ".NAME.new"; at most
// the two file units write at once.
struct Pending {
  int fd = -1;
  char path[80] = {};
};

Pending g_pending[2];
int g_open_files = 0;

bool replacing() {
  for (const Pending& p : g_pending) {
    if (p.fd != -1) return true;
  }
  return false;
}

Pending* pending(int descriptor) {
  for (Pending& p : g_pending) {
    if (p.fd == descriptor) return &p;
  }
  return nullptr;
}

}  // namespace

OpenResult open_file(const char* name) {
  OpenResult result;
  if (name == nullptr || *name == '\0') {
    result.error = OpenError::NameError;
    return result;
  }
  // While no file is open the folder can safely take what the storage holds.
  if (g_open_files == 0) viraxial_refresh_files();
  int h = ::open(name, O_RDWR | O_CREAT, 0666);
  if (h < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    const int first_error = errno;
    h = ::open(name, O_RDONLY);
    if (h < 0) {
      result.error = open_error(errno == ENOENT ? first_error : errno);
      return result;
    }
    result.read_only = true;
  } else if (h < 0) {
    result.error = open_error(errno);
    return result;
  }
  // The console's handles are 0 to 2; a file's never are.
  if (h <= 2) {
    ::close(h);
    result.error = OpenError::Other;
    return result;
  }
  ++g_open_files;
  result.handle = h;
  return result;
}

bool begin_save(Handle connected, const char* name, Save& out) {
  out = {connected, true};
  Pending* slot = pending(-1);
  const std::size_t size = std::strlen(name);
  // Only a bare name in the working folder gets a new file beside it;
  // anything else is written in place.
  if (slot == nullptr || std::strchr(name, '/') != nullptr || size + 6 >= sizeof slot->path) {
    return true;
  }
  slot->path[0] = '.';
  std::memcpy(slot->path + 1, name, size);
  std::memcpy(slot->path + 1 + size, ".new", 5);
  const int fresh = ::open(slot->path, O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fresh < 0) return true;
  slot->fd = fresh;
  ++g_open_files;
  out = {fresh, false};
  return true;
}

// The browser's storage is saved after the close (persistFiles).
bool sync(Handle) {
  return true;
}

bool commit_save(const Save& save, const char* name) {
  Pending* slot = pending(fd(save.handle));
  if (slot == nullptr) return false;
  const int fresh = slot->fd;
  slot->fd = -1;
  // Emscripten 3.1.6 keeps a file replaced by a rename in its table of
  // names, where it comes back once the name is removed; so the old file
  // first steps aside, the new one takes its name, and the old one goes.
  // The storage is saved from the folder after the close, so for it all
  // of this is one step.
  char old[sizeof slot->path + 4];
  std::memcpy(old, slot->path, std::strlen(slot->path) - 3);
  std::memcpy(old + std::strlen(slot->path) - 3, "old", 4);
  ::unlink(old);
  struct stat st;
  const bool existed = ::stat(name, &st) == 0;
  bool ok = !existed || ::rename(name, old) == 0;
  if (ok && ::rename(slot->path, name) != 0) {
    ok = false;
    if (existed) ::rename(old, name);
  }
  if (ok && existed) ::unlink(old);
  if (!ok) ::unlink(slot->path);
  close(fresh);
  return ok;
}

void discard_save(const Save& save) {
  Pending* slot = pending(fd(save.handle));
  if (slot == nullptr) return;
  const int fresh = slot->fd;
  slot->fd = -1;
  ::unlink(slot->path);
  close(fresh);
}

bool truncate_here(Handle h) {
  if (h <= 2) return true;
  const off_t at = ::lseek(fd(h), 0, SEEK_CUR);
  if (at < 0) return false;
  return ::ftruncate(fd(h), at) == 0;
}

// The storage is saved after every close, except while a new file waits
// to take its file's place: the connection closes first, and saving then
// would store the old file as if new. The storage tells a changed file by
// its time, to the millisecond, and the new file often has the same
// millisecond as the old one (created empty by the open), so the save after
// the replacement would leave the old content stored.
void close(Handle h) {
  if (h == kNoHandle || h <= 2) return;
  ::close(fd(h));
  if (g_open_files > 0) --g_open_files;
  if (!replacing()) viraxial_persist_files();
}

}  // namespace platform::web
