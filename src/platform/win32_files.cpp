// The Windows host's files part: opening a file by name, the saves, the cut
// after the last line, the close.
#include "win32_files.h"

#include <cwchar>
#include <iterator>

#include "win32_handles.h"

namespace platform::win32 {

namespace {

// Shared for deleting too, so that a save's new file can take the file's place
// while it is open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The longest full path of a save: the system's own bound.
constexpr DWORD kFullPath = 32768;

// A file name in the system's wide form, in which every path goes to the
// system: the working folder's name in any script (Greek, Japanese, Polish
// letters) then reaches it whole, where the narrow calls make "?" of what the
// ANSI code page cannot show. Empty when the name does not convert or fit.
struct WideName {
  explicit WideName(const char* name) {
    if (name == nullptr || !widen(name, CP_ACP, text, MAX_PATH)) text[0] = L'\0';
  }
  bool empty() const { return text[0] == L'\0'; }
  wchar_t text[MAX_PATH];
};

OpenError classify(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return OpenError::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return OpenError::PermissionDenied;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return OpenError::NameError;
    default:
      return OpenError::Other;
  }
}

// The file has the read-only attribute.
bool read_only_attribute(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(h, &info) != 0 &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool refuses_writing(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION || error == ERROR_WRITE_PROTECT;
}

// A named pipe is opened for reading only: opened for writing too, the
// program would be a writer of its own and its reads would never meet the
// end. The first write opens it for writing (begin_save). `h` is the pipe
// opened for both, which is closed.
void open_pipe(const wchar_t* name, HANDLE h, OpenResult& result) {
  HANDLE reader = CreateFileW(name, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD error = GetLastError();
  CloseHandle(h);
  if (reader == INVALID_HANDLE_VALUE) {
    result.error = classify(error);
    return;
  }
  result.handle = ours(reader);
}

// The writers of named pipes connected for reading, closed with their
// connections.
struct Paired {
  HANDLE connected = nullptr;
  HANDLE writer = nullptr;
};
Paired g_paired[4];

Paired* paired(HANDLE connected) {
  for (Paired& p : g_paired) {
    if (p.connected == connected) return &p;
  }
  return nullptr;
}

// The new files of the saves under way, by handle.
struct Pending {
  HANDLE handle = nullptr;
  wchar_t path[MAX_PATH + 16] = {};
};
Pending g_pending[4];

Pending* pending(HANDLE h) {
  for (Pending& p : g_pending) {
    if (p.handle == h) return &p;
  }
  return nullptr;
}

// The rule of the saves: a new file takes the file's place only where the
// file can be replaced. Nothing may hold it open without sharing its
// deletion: another program that does (a viewer, an editor) keeps a rename
// from replacing it.
bool replaceable(const wchar_t* name) {
  HANDLE probe =
      CreateFileW(name, DELETE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  CloseHandle(probe);
  return true;
}

// The new file's name, "<folder>~<name>.<process id>": unique among running
// copies of the program. False when it does not fit.
bool new_file_name(const wchar_t* name, Pending& slot) {
  const wchar_t* slash = std::wcsrchr(name, L'\\');
  const wchar_t* other = std::wcsrchr(name, L'/');
  if (other != nullptr && (slash == nullptr || other > slash)) slash = other;
  const std::size_t folder = slash == nullptr ? 0 : static_cast<std::size_t>(slash - name) + 1;
  const std::size_t length = std::wcslen(name);
  if (length + 16 >= std::size(slot.path)) return false;
  std::wmemcpy(slot.path, name, folder);
  std::size_t at = folder;
  slot.path[at++] = L'~';
  std::wmemcpy(slot.path + at, name + folder, length - folder);
  at += length - folder;
  slot.path[at++] = L'.';
  wchar_t digits[12];
  int n = 0;
  for (DWORD id = GetCurrentProcessId(); n == 0 || id != 0; id /= 10) {
    digits[n++] = static_cast<wchar_t>(L'0' + id % 10);
  }
  while (n > 0) slot.path[at++] = digits[--n];
  slot.path[at] = L'\0';
  return true;
}

// The new file has the file's attributes from the start (hidden, system),
// also where the replacement keeps only its own.
DWORD kept_attributes(const wchar_t* name) {
  const DWORD had = GetFileAttributesW(name);
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  return had != INVALID_FILE_ATTRIBUTES && (had & kKept) != 0 ? had & kKept : FILE_ATTRIBUTE_NORMAL;
}

// A named pipe connected for reading gets a writer, closed with it.
bool become_pipe_writer(Handle connected, const wchar_t* name, Save& out) {
  Paired* p = paired(nullptr);
  if (p == nullptr) return false;
  HANDLE writer = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (writer == INVALID_HANDLE_VALUE) return false;
  *p = {win(connected), writer};
  out = {ours(writer), true};
  return true;
}

}  // namespace

OpenResult open_file(const char* name) {
  OpenResult result;
  const WideName wide(name);
  if (wide.empty()) {
    result.error = OpenError::NameError;
    return result;
  }
  HANDLE h = CreateFileW(wide.text, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_PIPE) {
    open_pipe(wide.text, h, result);
    return result;
  }
  DWORD first_error = GetLastError();
  if (h != INVALID_HANDLE_VALUE && !read_only_attribute(h)) {
    result.handle = ours(h);
    return result;
  }
  if (h != INVALID_HANDLE_VALUE) {
    // The read-only attribute refuses writing to every user; a system that
    // opened it for writing all the same (Wine run by root) is not followed.
    CloseHandle(h);
    first_error = ERROR_ACCESS_DENIED;
  }
  if (refuses_writing(first_error)) {
    h = CreateFileW(wide.text, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      result.handle = ours(h);
      result.read_only = true;
      return result;
    }
    // Neither opened nor created: the refusal to create is the cause.
    DWORD second_error = GetLastError();
    if (second_error != ERROR_FILE_NOT_FOUND) first_error = second_error;
  }
  // A directory in the file's place is refused as access denied; it is no
  // matter of permissions.
  DWORD attributes = GetFileAttributesW(wide.text);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result.error = OpenError::Other;
    return result;
  }
  result.error = classify(first_error);
  return result;
}

bool truncate_here(Handle h) {
  HANDLE file = win(h);
  if (GetFileType(file) != FILE_TYPE_DISK) return true;
  return SetEndOfFile(file) != 0;
}

void close(Handle h) {
  if (h == kNoHandle || h == 0) return;
  if (Paired* p = paired(win(h))) {
    CloseHandle(p->writer);
    *p = {};
  }
  CloseHandle(win(h));
}

// The rule of the saves: a new file takes the file's place only where the
// file can be replaced (replaceable); a file another program holds open
// without sharing its deletion is written in place, through the connection,
// which shares reading and writing as the holder allows. Consoles, devices,
// and a file beside which nothing can be created are written in place too.
bool begin_save(Handle connected, const char* name, Save& out) {
  out = {connected, true};
  const WideName wide(name);
  const DWORD type = GetFileType(win(connected));
  if (type == FILE_TYPE_PIPE) return !wide.empty() && become_pipe_writer(connected, wide.text, out);
  // Consoles and devices are written in place.
  if (type != FILE_TYPE_DISK) return true;
  if (wide.empty() || !replaceable(wide.text)) return true;
  Pending* slot = pending(nullptr);
  if (slot == nullptr) return true;
  if (!new_file_name(wide.text, *slot)) return true;
  HANDLE fresh = CreateFileW(slot->path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             kept_attributes(wide.text), nullptr);
  // Where nothing can be created beside the file, it is written in place.
  if (fresh == INVALID_HANDLE_VALUE) return true;
  slot->handle = fresh;
  out = {ours(fresh), false};
  return true;
}

bool sync(Handle h) {
  HANDLE file = win(h);
  if (GetFileType(file) != FILE_TYPE_DISK) return true;
  return FlushFileBuffers(file) != 0;
}

bool commit_save(const Save& save, const char* name) {
  Pending* slot = pending(win(save.handle));
  if (slot == nullptr) return false;
  HANDLE fresh = slot->handle;
  slot->handle = nullptr;
  CloseHandle(fresh);
  // ReplaceFileW keeps the replaced file's attributes (hidden, archive),
  // its security and its creation time. It is given full paths, which
  // some of its implementations need, in the wide form the working folder's
  // name has in any script.
  static wchar_t replaced[kFullPath], replacement[kFullPath];
  const WideName wide(name);
  const DWORD a = wide.empty() ? 0 : GetFullPathNameW(wide.text, kFullPath, replaced, nullptr);
  const DWORD b = GetFullPathNameW(slot->path, kFullPath, replacement, nullptr);
  const bool ok = a > 0 && a < kFullPath && b > 0 && b < kFullPath &&
                  ReplaceFileW(replaced, replacement, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                               nullptr, nullptr) != 0;
  if (!ok) DeleteFileW(slot->path);
  return ok;
}

void discard_save(const Save& save) {
  Pending* slot = pending(win(save.handle));
  if (slot == nullptr) return;
  HANDLE fresh = slot->handle;
  slot->handle = nullptr;
  CloseHandle(fresh);
  DeleteFileW(slot->path);
}

void drop_pending_saves() {
  for (Pending& p : g_pending) {
    if (p.handle == nullptr) continue;
    CloseHandle(p.handle);
    DeleteFileW(p.path);
    p.handle = nullptr;
  }
}

}  // namespace platform::win32
