// The POSIX host's files part: opening a file by name, the saves, the cut
// after the last line, the close.
//
// A name is resolved here, a link at a time, not by the kernel: every
// symbolic link on the way is followed under the rule of shared folders
// (follow_allowed), whatever the kernel is set to, and what is opened is
// known as a folder and a name in it (a Place), held by the folder's
// descriptor. A save then checks, creates and renames in that folder only,
// and the file it replaces is the file it checked (same device and inode).
#include "posix_files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/random.h>
#include <sys/xattr.h>
#endif

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/open_error.h"
#include "posix_signals.h"

namespace platform::posix {

namespace {

#if defined(__linux__)
int system_fsetxattr(int descriptor, const char* name, const void* value, std::size_t size,
                     int flags) {
  return ::fsetxattr(descriptor, name, value, size, flags);
}
int system_fremovexattr(int descriptor, const char* name) {
  return ::fremovexattr(descriptor, name);
}
#else
int system_fsetxattr(int, const char*, const void*, std::size_t, int) {
  errno = ENOTSUP;
  return -1;
}
int system_fremovexattr(int, const char*) {
  errno = ENOTSUP;
  return -1;
}
#endif

SaveCalls g_save_calls = {::fchmod, ::renameat, system_fsetxattr, system_fremovexattr};

int fd(Handle h) {
  return static_cast<int>(h);
}

// A folder is held for the names in it, not read: where the system can, by a
// descriptor that needs no permission to read the folder.
#if defined(O_PATH)
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | kOpenFlags;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | kOpenFlags;
#endif

// Symbolic links followed in one name at most, as the kernel's limit.
constexpr int kMaxLinks = 40;

bool set_blocking(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  return flags != -1 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

bool is_fifo(int descriptor) {
  struct stat st;
  return fstat(descriptor, &st) == 0 && S_ISFIFO(st.st_mode);
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int openat_retrying(int folder, const char* name, int flags, mode_t mode = 0) {
  int h;
  do {
    h = ::openat(folder, name, flags, mode);
  } while (h < 0 && errno == EINTR);
  return h;
}

// Where a file is: its folder, held open, and its name there (no slash in
// it, and no symbolic link at the time it was resolved).
struct Place {
  int folder = -1;
  char base[NAME_MAX + 1] = {};
};

// The rule of shared folders (the kernel's protected symbolic links): in a
// folder with the sticky bit that everyone may write (/tmp), a link is
// followed only when it belongs to this user or to the folder's owner.
// Anyone may plant a link there; following a stranger's would let them
// choose the file the program writes.
bool follow_allowed(const struct stat& folder, const struct stat& link) {
  if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

// Resolves the name relative to the working directory into a place: each
// folder on the way opened from the one before it (no link taken for a
// folder that is not checked), each link read and followed under the rule
// of shared folders. 0, or the error number of the resolution (EACCES for a
// link the rule does not follow, ENOENT for a folder that does not exist).
int resolve(const char* name, Place& out) {
  char path[PATH_MAX];
  char joined[PATH_MAX];
  const std::size_t length = std::strlen(name);
  if (length >= sizeof path) return ENAMETOOLONG;
  std::memcpy(path, name, length + 1);
  int folder = openat_retrying(AT_FDCWD, path[0] == '/' ? "/" : ".", kFolderFlags);
  if (folder < 0) return errno;
  int links = 0;
  std::size_t at = 0;
  while (true) {
    while (path[at] == '/') ++at;
    const char* part = path + at;
    std::size_t n = 0;
    while (part[n] != '\0' && part[n] != '/') ++n;
    std::size_t next = at + n;
    while (path[next] == '/') ++next;
    const bool last = path[next] == '\0';
    if (n > NAME_MAX) {
      ::close(folder);
      return ENAMETOOLONG;
    }
    char component[NAME_MAX + 1];
    std::memcpy(component, part, n);
    component[n] = '\0';
    if (n == 0) std::memcpy(component, ".", 2);  // a name that ends with a slash
    struct stat entry;
    const bool exists = fstatat(folder, component, &entry, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && (errno != ENOENT || !last)) {
      const int error = errno;
      ::close(folder);
      return error;
    }
    if (exists && S_ISLNK(entry.st_mode)) {
      struct stat here;
      if (fstat(folder, &here) != 0 || !follow_allowed(here, entry)) {
        ::close(folder);
        return EACCES;
      }
      if (++links > kMaxLinks) {
        ::close(folder);
        return ELOOP;
      }
      const ssize_t size = readlinkat(folder, component, joined, sizeof joined);
      if (size <= 0 || static_cast<std::size_t>(size) >= sizeof joined) {
        const int error = size < 0 ? errno : ENAMETOOLONG;
        ::close(folder);
        return error;
      }
      // The link's target, then what was left of the name after the link.
      const std::size_t rest = std::strlen(path + next);
      const std::size_t target = static_cast<std::size_t>(size);
      if (target + 1 + rest >= sizeof joined) {
        ::close(folder);
        return ENAMETOOLONG;
      }
      joined[target] = '/';
      std::memcpy(joined + target + 1, path + next, rest + 1);
      if (rest == 0) joined[target] = '\0';
      std::memcpy(path, joined, target + 1 + rest + 1);
      at = 0;
      if (path[0] == '/') {
        const int root = openat_retrying(AT_FDCWD, "/", kFolderFlags);
        ::close(folder);
        if (root < 0) return errno;
        folder = root;
      }
      continue;
    }
    if (last) {
      out.folder = folder;
      std::memcpy(out.base, component, std::strlen(component) + 1);
      return 0;
    }
    if (!S_ISDIR(entry.st_mode)) {
      ::close(folder);
      return ENOTDIR;
    }
    const int inner = openat_retrying(folder, component, kFolderFlags | O_NOFOLLOW);
    const int error = errno;
    ::close(folder);
    if (inner < 0) return error;
    folder = inner;
    at = next;
  }
}

// The place of each open connection, by its descriptor; at most the two file
// units are connected at once.
struct Connection {
  int fd = -1;
  Place place;
};
Connection g_connections[4];

Connection* connection(int descriptor) {
  for (Connection& c : g_connections) {
    if (c.fd == descriptor) return &c;
  }
  return nullptr;
}

// A named pipe is opened for reading only: opened for writing too, the
// program would be a writer of its own and its reads would never meet the
// end. The open does not wait for a writer; a read then waits for the
// writers' bytes and meets the end once they have gone, at once when there are
// none. The first write opens the pipe for writing (begin_save). -1
// when the name is no named pipe (any longer).
int open_fifo(const Place& place, OpenResult& result) {
  const int h =
      openat_retrying(place.folder, place.base, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | kOpenFlags);
  if (h < 0) {
    result.error = open_error(errno);
    return -2;
  }
  if (!is_fifo(h) || !set_blocking(h)) {
    ::close(h);
    return -1;
  }
  result.handle = h;
  result.read_only = faccessat(place.folder, place.base, W_OK, AT_EACCESS) != 0;
  return h;
}

// Opens the file at the place as open_file says; the result, and the error
// number when it is a link again (ELOOP: it was replaced by one meanwhile).
OpenResult open_at(const Place& place, int& error) {
  OpenResult result;
  error = 0;
  struct stat st;
  if (fstatat(place.folder, place.base, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISFIFO(st.st_mode) &&
      open_fifo(place, result) != -1) {
    return result;
  }
  int h =
      openat_retrying(place.folder, place.base, O_RDWR | O_CREAT | O_NOFOLLOW | kOpenFlags, 0666);
  if (h >= 0) {
    if (is_fifo(h)) {
      // It became a named pipe meanwhile.
      OpenResult fifo;
      const int reader = open_fifo(place, fifo);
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
    h = openat_retrying(place.folder, place.base, O_RDONLY | O_NOFOLLOW | kOpenFlags);
    if (h >= 0) {
      result.handle = h;
      result.read_only = true;
      return result;
    }
    // Neither opened nor created: the refusal to create is the cause.
    if (errno != ENOENT) first_error = errno;
  }
  error = first_error;
  result.error = open_error(first_error);
  return result;
}

// The new files of the saves under way, by descriptor; at most the
// two file units write at once.
struct Pending {
  int fd = -1;
  // The file itself, when the lines are copied into it at the commit
  // instead of the new file taking its place (copy_back); else -1.
  int original = -1;
  int folder = -1;                 // the folder of both files, held open
  char path[NAME_MAX + 1] = {};    // the new file's name in it
  char target[NAME_MAX + 1] = {};  // the name of the file whose place it takes
  dev_t device = 0;                // the file checked, which it replaces
  ino_t inode = 0;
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

// The file is the root of a mount of its own (a bind-mounted file): no
// rename replaces it.
bool mounted_on_its_own(int file, int folder, const struct stat& st, const struct stat& dir) {
  if (st.st_dev != dir.st_dev) return true;
#if defined(__linux__) && defined(STATX_MNT_ID)
  struct statx a {
  }, b{};
  if (statx(file, "", AT_EMPTY_PATH, STATX_MNT_ID, &a) == 0 &&
      statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &b) == 0 && (a.stx_mask & STATX_MNT_ID) != 0 &&
      (b.stx_mask & STATX_MNT_ID) != 0) {
    return a.stx_mnt_id != b.stx_mnt_id;
  }
#else
  static_cast<void>(file);
  static_cast<void>(folder);
#endif
  return false;
}

// The first half of the rule of the saves: the file can be replaced by a
// rename at all. It is a regular file with one link (a rename would leave
// the other names with the old content), on the same mount as its folder,
// and the folder lets this user rename it (in a folder with the sticky bit,
// only the owner of the file or of the folder can).
bool rename_can_replace(int file, int folder, const struct stat& st) {
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
  struct stat dir;
  if (fstat(folder, &dir) != 0) return false;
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

// Whether this process sees every extended attribute a file here may have.
// The kernel leaves the "trusted." ones out of the list of a process
// without the right to them (root set them; the user cannot see them), so
// such a process cannot know it carried them all. Asked of the new file:
// one can be set on it exactly where they are seen (and is removed at
// once); on a file system without them no file has one.
bool sees_every_attribute(int fresh) {
  static const char probe[] = "trusted.viraxial";
  if (save_calls().fsetxattr(fresh, probe, "", 0, XATTR_CREATE) == 0) {
    return save_calls().fremovexattr(fresh, probe) == 0;
  }
  return errno == ENOTSUP || errno == ENOSYS;
}
#endif

// What carry_over could give the new file.
enum class Carried { All, NotAll, Unseen };

// The second half of the rule: the new file is given all the old one had.
// Its owner and group (when they differ from the new file's), its
// permissions, and every extended attribute, access lists included; and it
// has none the old one had not (a default access list of the folder).
// NotAll when any of it cannot be given: the save is then written in place.
// Unseen when the process cannot see all the old file may have: the lines
// then go to the new file and are copied into the old one at the commit.
Carried carry_over(int old, int fresh, const struct stat& st) {
#if defined(__linux__)
  if (!sees_every_attribute(fresh)) return Carried::Unseen;
#endif
  struct stat now;
  if (fstat(fresh, &now) != 0) return Carried::NotAll;
  if ((now.st_uid != st.st_uid || now.st_gid != st.st_gid) &&
      fchown(fresh, st.st_uid, st.st_gid) != 0) {
    return Carried::NotAll;
  }
  // After the owner: a change of owner clears the set-user and set-group bits.
  if (save_calls().fchmod(fresh, st.st_mode & 07777) != 0) return Carried::NotAll;
#if defined(__linux__)
  char names[8192], fresh_names[8192], value[8192];
  const ssize_t n = attribute_names(old, names, sizeof names);
  if (n < 0) return Carried::NotAll;
  for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    const ssize_t size = fgetxattr(old, names + at, value, sizeof value);
    if (size < 0 ||
        save_calls().fsetxattr(fresh, names + at, value, static_cast<std::size_t>(size), 0) != 0) {
      return Carried::NotAll;
    }
  }
  const ssize_t m = attribute_names(fresh, fresh_names, sizeof fresh_names);
  if (m < 0) return Carried::NotAll;
  for (ssize_t at = 0; at < m; at += static_cast<ssize_t>(std::strlen(fresh_names + at)) + 1) {
    if (!listed(names, n, fresh_names + at)) return Carried::NotAll;
  }
#else
  static_cast<void>(old);
#endif
  return Carried::All;
}

// Six letters or digits no other save is likely to pick; the create
// refuses a name that exists, and another is tried.
void unique_suffix(char* out) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static unsigned long counter = 0;
  unsigned long long bits = 0;
#if defined(__linux__)
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) bits = 0;
#endif
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  bits ^= static_cast<unsigned long long>(now.tv_nsec) * 0x9E3779B97F4A7C15ull;
  bits ^= static_cast<unsigned long long>(getpid()) << 32;
  bits += ++counter * 0xBF58476D1CE4E5B9ull;
  for (int i = 0; i < 6; ++i) {
    out[i] = kLetters[bits % 62];
    bits /= 62;
  }
  out[6] = '\0';
}

// Creates the new file ".NAME.XXXXXX" beside the file in the folder, known to
// the slot as soon as it exists, so that an event drops it; -1 when none can
// be created.
int create_beside(Pending& slot, int folder, const char* base) {
  const std::size_t length = std::strlen(base);
  if (length + 8 >= sizeof slot.path) return -1;
  slot.path[0] = '.';
  std::memcpy(slot.path + 1, base, length);
  slot.path[length + 1] = '.';
  for (int attempt = 0; attempt < 100; ++attempt) {
    unique_suffix(slot.path + length + 2);
    int fresh;
    {
      EndingSignalsHeld held;
      fresh = openat_retrying(folder, slot.path,
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | kOpenFlags, 0600);
      if (fresh >= 0) slot.fd = fresh;
    }
    if (fresh >= 0 || errno != EEXIST) return fresh;
  }
  return -1;
}

// The connection to a named pipe becomes its writer: the pipe is opened
// again for writing (the program is its reader until then, so the open does
// not wait) and the new descriptor takes the connection's number. With no
// other reader the writes then fail (EPIPE): nothing reads what was written.
bool become_fifo_writer(int connected, const Place* place) {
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
  if (writer < 0 && place != nullptr) {
    writer = openat_retrying(place->folder, place->base,
                             O_WRONLY | O_NONBLOCK | O_NOFOLLOW | kOpenFlags);
  }
  if (writer < 0 || !is_fifo(writer)) {
    if (writer >= 0) ::close(writer);
    return false;
  }
  const bool ok = set_blocking(writer) && dup2(writer, connected) == connected &&
                  fcntl(connected, F_SETFD, FD_CLOEXEC) != -1;
  ::close(writer);
  return ok;
}

// The lines of the new file copied into the file itself, which keeps its
// identity and all it has, seen or not: its space taken first (where the
// file system can), so that a full disk fails before a byte of it changes;
// then the lines in as few writes as the buffer allows, the cut after them
// and the sync. Only a kill or a failing disk in these few calls leaves a mix.
bool copy_back(int fresh, int original) {
  struct stat st;
  if (fstat(fresh, &st) != 0) return false;
#if defined(__linux__)
  if (fallocate(original, FALLOC_FL_KEEP_SIZE, 0, st.st_size) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS) {
    return false;
  }
#endif
  char buffer[16384];
  off_t at = 0;
  while (at < st.st_size) {
    const ssize_t got = pread(fresh, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    for (ssize_t put = 0; put < got;) {
      const ssize_t n =
          pwrite(original, buffer + put, static_cast<std::size_t>(got - put), at + put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      put += n;
    }
    at += got;
  }
  while (ftruncate(original, st.st_size) != 0) {
    if (errno != EINTR) return false;
  }
  return sync_descriptor(original);
}

}  // namespace

int open_retrying(const char* name, int flags, mode_t mode) {
  return openat_retrying(AT_FDCWD, name, flags, mode);
}

OpenResult open_file(const char* name) {
  OpenResult result;
  if (name == nullptr || *name == '\0') {
    result.error = OpenError::NameError;
    return result;
  }
  // A link put in the name's place between the resolution and the open is
  // resolved again, a few times at most.
  for (int attempt = 0; attempt < 8; ++attempt) {
    Place place;
    const int unresolved = resolve(name, place);
    if (unresolved != 0) {
      result.error = open_error(unresolved);
      return result;
    }
    int error = 0;
    result = open_at(place, error);
    if (result.handle == kNoHandle) {
      ::close(place.folder);
      if (error == ELOOP) continue;
      return result;
    }
    Connection* slot = connection(-1);
    if (slot == nullptr) {
      // Its place unknown, the file is saved in place.
      ::close(place.folder);
    } else {
      slot->fd = fd(result.handle);
      slot->place = place;
    }
    return result;
  }
  result = {};
  result.error = OpenError::Other;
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
  if (h == kNoHandle) return;
  if (Connection* c = connection(fd(h))) {
    ::close(c->place.folder);
    c->place.folder = -1;
    c->fd = -1;
  }
  ::close(fd(h));
}

// The rule of the saves: a new file takes the file's place by a rename only
// where nothing the user set up on the file is lost (rename_can_replace,
// then carry_over); where the process cannot see all the file may have, the
// lines go to the new file and are copied into the file at the commit
// (copy_back); everywhere else the file is written in place. Either way the
// file written is the file opened: its name in its folder must still be
// that file (device and inode), or nothing is written.
bool begin_save(Handle connected, const char*, Save& out) {
  struct stat st;
  if (fstat(fd(connected), &st) != 0) return false;
  out = {connected, true};
  const Connection* c = connection(fd(connected));
  const Place* place = c == nullptr ? nullptr : &c->place;
  if (S_ISFIFO(st.st_mode)) return become_fifo_writer(fd(connected), place);
  // Devices and sockets are written in place.
  if (!S_ISREG(st.st_mode) || place == nullptr) return true;
  struct stat entry;
  if (fstatat(place->folder, place->base, &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
      !same_file(entry, st)) {
    return false;
  }
  if (!rename_can_replace(fd(connected), place->folder, st)) return true;
  Pending* slot = pending(-1);
  if (slot == nullptr) return true;
  const int folder = fcntl(place->folder, F_DUPFD_CLOEXEC, 3);
  if (folder < 0) return true;
  slot->folder = folder;
  std::memcpy(slot->target, place->base, std::strlen(place->base) + 1);
  slot->device = st.st_dev;
  slot->inode = st.st_ino;
  const int fresh = create_beside(*slot, folder, place->base);
  // Where nothing can be created beside the file, it is written in place.
  if (fresh < 0) {
    slot->folder = -1;
    ::close(folder);
    return true;
  }
  const Carried carried = carry_over(fd(connected), fresh, st);
  if (carried == Carried::Unseen) {
    slot->original = fcntl(fd(connected), F_DUPFD_CLOEXEC, 3);
  }
  if (carried == Carried::NotAll || (carried == Carried::Unseen && slot->original < 0)) {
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
  const int folder = slot->folder;
  const int original = slot->original;
  bool ok;
  if (original >= 0) {
    // Copied into the file, held from any event; the new file then goes.
    EndingSignalsHeld held;
    // The name still holds the file checked.
    struct stat target;
    const bool checked = fstatat(folder, slot->target, &target, AT_SYMLINK_NOFOLLOW) == 0 &&
                         target.st_dev == slot->device && target.st_ino == slot->inode;
    ok = checked && copy_back(fresh, original);
    unlinkat(folder, slot->path, 0);
    slot->fd = -1;
    slot->folder = -1;
    slot->original = -1;
    ::close(fresh);
    ::close(original);
    ::close(folder);
    return ok;
  }
  {
    // Until the new file is in place an event drops it; afterwards it is the file.
    EndingSignalsHeld held;
    // The name still holds the file checked, and the new file's name the new file.
    struct stat target, made, made_entry;
    ok = fstatat(folder, slot->target, &target, AT_SYMLINK_NOFOLLOW) == 0 &&
         target.st_dev == slot->device && target.st_ino == slot->inode &&
         fstat(fresh, &made) == 0 &&
         fstatat(folder, slot->path, &made_entry, AT_SYMLINK_NOFOLLOW) == 0 &&
         same_file(made, made_entry);
    ok = ok && save_calls().renameat(folder, slot->path, folder, slot->target) == 0;
    if (!ok) unlinkat(folder, slot->path, 0);
    slot->fd = -1;
    slot->folder = -1;
  }
  ::close(fresh);
  // A rename is durable once its folder is.
  if (ok) {
    const int dir = openat_retrying(folder, ".", O_RDONLY | O_DIRECTORY | kOpenFlags);
    ok = dir >= 0 && sync_descriptor(dir);
    if (dir >= 0) ::close(dir);
  }
  ::close(folder);
  return ok;
}

void discard_save(const Save& save) {
  Pending* slot = pending(fd(save.handle));
  if (slot == nullptr) return;
  const int fresh = slot->fd;
  const int folder = slot->folder;
  const int original = slot->original;
  {
    EndingSignalsHeld held;
    unlinkat(folder, slot->path, 0);
    slot->fd = -1;
    slot->folder = -1;
    slot->original = -1;
  }
  ::close(fresh);
  ::close(folder);
  if (original >= 0) ::close(original);
}

SaveCalls& save_calls() {
  return g_save_calls;
}

// Async-signal-safe.
void drop_pending_saves() {
  for (Pending& p : g_pending) {
    if (p.fd < 0) continue;
    unlinkat(p.folder, p.path, 0);
    p.fd = -1;
  }
}

}  // namespace platform::posix
