// The POSIX host's files part: opening a file by name, the saves, the cut
// after the last line, the close.
#include "posix_files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/xattr.h>
#endif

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
// none. The first write opens the pipe for writing (begin_save). -1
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

// The new files of the saves under way, by descriptor; at most the
// two file units write at once.
struct Pending {
  int fd = -1;
  char path[PATH_MAX + 16] = {};  // the new file
  char target[PATH_MAX] = {};     // the file whose place it takes
};
Pending g_pending[4];

Pending* pending(int descriptor) {
  for (Pending& p : g_pending) {
    if (p.fd == descriptor) return &p;
  }
  return nullptr;
}

// fsync, again when a signal breaks it off; a file that cannot be synced
// (a pipe, a terminal, a file system without syncs) is no failure.
bool sync_descriptor(int descriptor) {
  while (fsync(descriptor) != 0) {
    if (errno != EINTR) return errno == EINVAL || errno == EROFS;
  }
  return true;
}

// The folder a path names a file in: its part up to the last slash, or ".".
void folder_of(const char* path, char* folder, std::size_t size) {
  const char* slash = std::strrchr(path, '/');
  std::size_t n = slash == nullptr ? 0 : static_cast<std::size_t>(slash - path);
  if (slash == path) n = 1;  // the root
  if (n == 0 || n >= size) {
    std::memcpy(folder, ".", 2);
    return;
  }
  std::memcpy(folder, path, n);
  folder[n] = '\0';
}

// The file is the root of a mount of its own (a bind-mounted file): no
// rename replaces it.
bool mounted_on_its_own(const char* file, const char* folder, const struct stat& st,
                        const struct stat& dir) {
  if (st.st_dev != dir.st_dev) return true;
#if defined(__linux__) && defined(STATX_MNT_ID)
  struct statx a {
  }, b{};
  if (statx(AT_FDCWD, file, 0, STATX_MNT_ID, &a) == 0 &&
      statx(AT_FDCWD, folder, 0, STATX_MNT_ID, &b) == 0 && (a.stx_mask & STATX_MNT_ID) != 0 &&
      (b.stx_mask & STATX_MNT_ID) != 0) {
    return a.stx_mnt_id != b.stx_mnt_id;
  }
#endif
  return false;
}

// The first half of the rule of the saves: the file can be replaced by a
// rename at all. It is a regular file with one link (a rename would leave
// the other names with the old content), on the same mount as its folder,
// and the folder lets this user rename it (in a folder with the sticky bit,
// only the owner of the file or of the folder can).
bool rename_can_replace(const char* file, const struct stat& st) {
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
  char folder[PATH_MAX];
  folder_of(file, folder, sizeof folder);
  struct stat dir;
  if (::stat(folder, &dir) != 0) return false;
  if (mounted_on_its_own(file, folder, st, dir)) return false;
  const uid_t self = geteuid();
  if ((dir.st_mode & S_ISVTX) != 0 && self != 0 && st.st_uid != self && dir.st_uid != self) {
    return false;
  }
  return true;
}

#if defined(__linux__)
// True when the NUL-separated list holds the name.
bool listed(const char* list, ssize_t size, const char* name) {
  for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(list + at)) + 1) {
    if (std::strcmp(list + at, name) == 0) return true;
  }
  return false;
}

// The list of a file's extended attributes (access lists among them); 0 on
// a file system without them, -1 when it cannot be read.
ssize_t attribute_names(int descriptor, char* list, std::size_t size) {
  const ssize_t n = flistxattr(descriptor, list, size);
  if (n < 0 && (errno == ENOTSUP || errno == ENOSYS)) return 0;
  return n;
}
#endif

// The second half of the rule: the new file is given all the old one had.
// Its owner and group (when they differ from the new file's), its
// permissions, and every extended attribute, access lists included; and it
// has none the old one had not (a default access list of the folder). False
// when any of it cannot be given: the save is then written in place.
bool carry_over(int old, int fresh, const struct stat& st) {
  struct stat now;
  if (fstat(fresh, &now) != 0) return false;
  if ((now.st_uid != st.st_uid || now.st_gid != st.st_gid) &&
      fchown(fresh, st.st_uid, st.st_gid) != 0) {
    return false;
  }
  // After the owner: a change of owner clears the set-user and set-group bits.
  if (fchmod(fresh, st.st_mode & 07777) != 0) return false;
#if defined(__linux__)
  char names[8192], fresh_names[8192], value[8192];
  const ssize_t n = attribute_names(old, names, sizeof names);
  if (n < 0) return false;
  for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    const ssize_t size = fgetxattr(old, names + at, value, sizeof value);
    if (size < 0 || fsetxattr(fresh, names + at, value, static_cast<std::size_t>(size), 0) != 0) {
      return false;
    }
  }
  const ssize_t m = attribute_names(fresh, fresh_names, sizeof fresh_names);
  if (m < 0) return false;
  for (ssize_t at = 0; at < m; at += static_cast<ssize_t>(std::strlen(fresh_names + at)) + 1) {
    if (!listed(names, n, fresh_names + at)) return false;
  }
#else
  static_cast<void>(old);
#endif
  return true;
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

// The rule of the saves: a new file takes the file's place by a rename only
// where nothing the user set up on the file is lost (rename_can_replace,
// then carry_over); everywhere else the file is written in place.
bool begin_save(Handle connected, const char* name, Save& out) {
  struct stat st;
  if (fstat(fd(connected), &st) != 0) return false;
  out = {connected, true};
  if (S_ISFIFO(st.st_mode)) return become_fifo_writer(fd(connected), name);
  // Devices and sockets are written in place.
  if (!S_ISREG(st.st_mode)) return true;
  Pending* slot = pending(-1);
  if (slot == nullptr) return true;
  // Beside the file itself: a symbolic link stays a link, and its target
  // gets the new content.
  struct stat link;
  const char* where = name;
  if (lstat(name, &link) == 0 && S_ISLNK(link.st_mode)) {
    if (realpath(name, slot->target) == nullptr) return true;
    where = slot->target;
  }
  if (!rename_can_replace(where, st)) return true;
  const char* slash = std::strrchr(where, '/');
  const std::size_t folder = slash == nullptr ? 0 : static_cast<std::size_t>(slash - where) + 1;
  const char* base = where + folder;
  const std::size_t length = std::strlen(where);
  if (length + 10 >= sizeof slot->path || length >= sizeof slot->target) return true;
  if (where != slot->target) std::memcpy(slot->target, where, length + 1);
  std::memcpy(slot->path, where, folder);
  std::size_t at = folder;
  slot->path[at++] = '.';
  std::memcpy(slot->path + at, base, std::strlen(base));
  at += std::strlen(base);
  std::memcpy(slot->path + at, ".XXXXXX", 8);
  int fresh;
  {
    // The new file is known as soon as it exists, so that an event drops it.
    EndingSignalsHeld held;
    do {
      fresh = mkostemp(slot->path, O_CLOEXEC);
    } while (fresh < 0 && errno == EINTR);
    if (fresh >= 0) slot->fd = fresh;
  }
  // Where nothing can be created beside the file, it is written in place.
  if (fresh < 0) return true;
  if (!carry_over(fd(connected), fresh, st)) {
    discard_save({fresh, false});
    return true;
  }
  out = {fresh, false};
  return true;
}

bool sync(Handle h) {
  return sync_descriptor(fd(h));
}

bool commit_save(const Save& save, const char*) {
  Pending* slot = pending(fd(save.handle));
  if (slot == nullptr) return false;
  const int fresh = slot->fd;
  bool ok;
  {
    // Until the new file is in place an event drops it; afterwards it is the file.
    EndingSignalsHeld held;
    ok = std::rename(slot->path, slot->target) == 0;
    if (!ok) unlink(slot->path);
    slot->fd = -1;
  }
  ::close(fresh);
  // A rename is durable once its folder is.
  if (ok) {
    char folder[PATH_MAX];
    folder_of(slot->target, folder, sizeof folder);
    const int dir = open_retrying(folder, O_RDONLY | O_DIRECTORY | kOpenFlags);
    ok = dir >= 0 && sync_descriptor(dir);
    if (dir >= 0) ::close(dir);
  }
  return ok;
}

void discard_save(const Save& save) {
  Pending* slot = pending(fd(save.handle));
  if (slot == nullptr) return;
  const int fresh = slot->fd;
  {
    EndingSignalsHeld held;
    unlink(slot->path);
    slot->fd = -1;
  }
  ::close(fresh);
}

// Async-signal-safe.
void drop_pending_saves() {
  for (Pending& p : g_pending) {
    if (p.fd < 0) continue;
    unlink(p.path);
    p.fd = -1;
  }
}

}  // namespace platform::posix
