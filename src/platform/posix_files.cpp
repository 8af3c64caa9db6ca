// The POSIX host's files part: opening a file by name, the saves, the cut
// after the last line, the close.
#include "posix_files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/open_error.h"
#include "posix_signals.h"

namespace platform::posix {

namespace {

int fd(Handle h) {
  return static_cast<int>(h);
}

bool set_blocking(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  return flags != -1 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

bool is_fifo(int descriptor) {
  struct stat st;
  return fstat(descriptor, &st) == 0 && S_ISFIFO(st.st_mode);
}

// A named pipe is opened for reading only: opened for writing too, the
// program would be a writer of its own and its reads would never meet the
// end. The open does not wait for a writer; a read then waits for the
// writers' bytes and meets the end once they have gone, at once when there are
// none. The first write opens the pipe for writing (begin_replacement). -1
// when the name is no named pipe (any longer).
int open_fifo(const char* name, OpenResult& result) {
  const int h = open_retrying(name, O_RDONLY | O_NONBLOCK | kOpenFlags);
  if (h < 0) {
    result.error = open_error(errno);
    return -2;
  }
  if (!is_fifo(h) || !set_blocking(h)) {
    ::close(h);
    return -1;
  }
  result.handle = h;
  result.read_only = faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0;
  return h;
}

// The new files of the replacements under way, by descriptor; at most the
// two file units write at once.
struct Pending {
  int fd = -1;
  char path[PATH_MAX + 16] = {};
};
Pending g_pending[4];

Pending* pending(int descriptor) {
  for (Pending& p : g_pending) {
    if (p.fd == descriptor) return &p;
  }
  return nullptr;
}

// The connection to a named pipe becomes its writer: the pipe is opened
// again for writing (the program is its reader until then, so the open does
// not wait) and the new descriptor takes the connection's number. With no
// other reader the writes then fail (EPIPE): nothing reads what was written.
bool become_fifo_writer(int connected, const char* name) {
  char path[32] = "/proc/self/fd/";
  std::size_t at = std::strlen(path);
  char digits[12];
  int n = 0;
  for (unsigned v = static_cast<unsigned>(connected); n == 0 || v != 0; v /= 10) {
    digits[n++] = static_cast<char>('0' + v % 10);
  }
  while (n > 0) path[at++] = digits[--n];
  path[at] = '\0';
  int writer = open_retrying(path, O_WRONLY | O_NONBLOCK | kOpenFlags);
  if (writer < 0) writer = open_retrying(name, O_WRONLY | O_NONBLOCK | kOpenFlags);
  if (writer < 0) return false;
  const bool ok = set_blocking(writer) && dup2(writer, connected) == connected &&
                  fcntl(connected, F_SETFD, FD_CLOEXEC) != -1;
  ::close(writer);
  return ok;
}

// Gives the new file of a save the old one's permissions, and its owner
// when allowed; false when something could not be carried over.
bool carry_attributes(int fresh, const struct stat& st) {
  if (fchmod(fresh, st.st_mode & 07777) != 0) return false;
  return st.st_uid == geteuid() || fchown(fresh, st.st_uid, st.st_gid) == 0;
}

}  // namespace

int open_retrying(const char* name, int flags, mode_t mode) {
  int h;
  do {
    h = ::open(name, flags, mode);
  } while (h < 0 && errno == EINTR);
  return h;
}

OpenResult open_file(const char* name) {
  OpenResult result;
  if (name == nullptr || *name == '\0') {
    result.error = OpenError::NameError;
    return result;
  }
  struct stat st;
  if (::stat(name, &st) == 0 && S_ISFIFO(st.st_mode) && open_fifo(name, result) != -1) {
    return result;
  }
  int h = open_retrying(name, O_RDWR | O_CREAT | kOpenFlags, 0666);
  if (h >= 0) {
    if (is_fifo(h)) {
      // It became a named pipe meanwhile.
      OpenResult fifo;
      const int reader = open_fifo(name, fifo);
      ::close(h);
      if (reader == -1) fifo.error = OpenError::Other;
      return fifo;
    }
    result.handle = h;
    return result;
  }
  int first_error = errno;
  if (first_error == EACCES || first_error == EPERM || first_error == EROFS ||
      first_error == ETXTBSY) {
    h = open_retrying(name, O_RDONLY | kOpenFlags);
    if (h >= 0) {
      result.handle = h;
      result.read_only = true;
      return result;
    }
    // Neither opened nor created: the refusal to create is the cause.
    if (errno != ENOENT) first_error = errno;
  }
  result.error = open_error(first_error);
  return result;
}

bool truncate_here(Handle h) {
  struct stat st;
  if (fstat(fd(h), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  off_t at = lseek(fd(h), 0, SEEK_CUR);
  if (at < 0) return false;
  while (ftruncate(fd(h), at) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void close(Handle h) {
  if (h != kNoHandle) ::close(fd(h));
}

bool begin_replacement(Handle connected, const char* name, Replacement& out) {
  struct stat st;
  if (fstat(fd(connected), &st) != 0) return false;
  // Devices, pipes and sockets are written in place.
  out = {connected, true};
  if (S_ISFIFO(st.st_mode)) return become_fifo_writer(fd(connected), name);
  if (!S_ISREG(st.st_mode)) return true;
  Pending* slot = pending(-1);
  if (slot == nullptr) return true;
  // Beside the file itself: a symbolic link stays a link, and its target
  // gets the new content.
  char target[PATH_MAX];
  struct stat link;
  const char* where = name;
  if (lstat(name, &link) == 0 && S_ISLNK(link.st_mode)) {
    if (realpath(name, target) == nullptr) return true;
    where = target;
  }
  const char* slash = std::strrchr(where, '/');
  const std::size_t folder = slash == nullptr ? 0 : static_cast<std::size_t>(slash - where) + 1;
  const char* base = where + folder;
  if (folder + std::strlen(base) + 10 >= sizeof slot->path) return true;
  std::memcpy(slot->path, where, folder);
  std::size_t at = folder;
  slot->path[at++] = '.';
  std::memcpy(slot->path + at, base, std::strlen(base));
  at += std::strlen(base);
  std::memcpy(slot->path + at, ".XXXXXX", 8);
  int fresh;
  {
    // The new file is known as soon as it exists, so that an event drops it.
    EventsHeld held;
    do {
      fresh = mkostemp(slot->path, O_CLOEXEC);
    } while (fresh < 0 && errno == EINTR);
    if (fresh >= 0) slot->fd = fresh;
  }
  // Where nothing can be created beside the file, it is written in place.
  if (fresh < 0) return true;
  // Where the old file's attributes cannot all be carried over, the file
  // still gets the content, with the new file's owner and the permissions
  // that could be set.
  carry_attributes(fresh, st);
  out = {fresh, false};
  return true;
}

bool commit_replacement(const Replacement& replacement, const char* name) {
  Pending* slot = pending(fd(replacement.handle));
  if (slot == nullptr) return false;
  const int fresh = slot->fd;
  bool ok = true;
  while (fsync(fresh) != 0) {
    if (errno != EINTR) {
      ok = errno == EINVAL || errno == EROFS;  // no way to sync this file: not an error
      break;
    }
  }
  // The target of a link, or the name itself.
  char target[PATH_MAX];
  struct stat link;
  const char* where = name;
  if (lstat(name, &link) == 0 && S_ISLNK(link.st_mode) && realpath(name, target) != nullptr) {
    where = target;
  }
  {
    // Until the new file is in place an event drops it; afterwards it is the file.
    EventsHeld held;
    if (ok && std::rename(slot->path, where) != 0) ok = false;
    if (!ok) unlink(slot->path);
    slot->fd = -1;
  }
  ::close(fresh);
  return ok;
}

void discard_replacement(const Replacement& replacement) {
  Pending* slot = pending(fd(replacement.handle));
  if (slot == nullptr) return;
  const int fresh = slot->fd;
  {
    EventsHeld held;
    unlink(slot->path);
    slot->fd = -1;
  }
  ::close(fresh);
}

// Async-signal-safe.
void drop_pending_replacements() {
  for (Pending& p : g_pending) {
    if (p.fd < 0) continue;
    unlink(p.path);
    p.fd = -1;
  }
}

}  // namespace platform::posix
