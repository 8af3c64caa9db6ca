// The platform layer on Windows.
//
// The console and the files are raw handles read and written with ReadFile and
// WriteFile: no text-mode translation, so the carriage return and line feed the
// program writes and the byte C1 go out as they are.
//
// Console events come through the console control handler, which the system
// runs on a thread of its own while the program's thread goes on. The first
// event claims the run: the handler writes the report, closes the units and
// ends the process with C000013A hexadecimal (the status of a program ended by
// Ctrl+C) for all three events, so an interrupted run never looks successful.
// Meanwhile the program's thread is held at its next call into this layer, so
// it can neither write after the report nor end the process with a status of
// its own. A program started with Ctrl+C ignored keeps it ignored, as the
// convention is; the other events still come. A log-off or a shut-down ends
// the run as a terminated program: the command's job ended, the save under
// way dropped, no report, C000013A.
//
// A command typed at the pause runs in a job object of its own: a console
// event ends the job, and so everything the command started; when the command
// ends by itself, what it started (an editor opened with start) is left alone.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstring>
#include <initializer_list>

#include "platform/platform.h"
#include "platform/system.h"

namespace platform {

namespace {

constexpr DWORD kInterruptedStatus = 0xC000013Au;  // STATUS_CONTROL_C_EXIT

HANDLE win(Handle h) {
  return reinterpret_cast<HANDLE>(h);
}
Handle ours(HANDLE h) {
  return reinterpret_cast<Handle>(h);
}

void (*g_on_event)(ConsoleEvent) = nullptr;

// Ends the process as a console event ends a program.
[[noreturn]] void end_process_for_event() {
  ExitProcess(kInterruptedStatus);
}

// The thread that handles the first console event; 0 while none has come.
volatile LONG g_event_thread = 0;

// The command running at the pause and its job, ended with the program.
HANDLE volatile g_command_process = nullptr;
HANDLE volatile g_command_job = nullptr;

// Held while a command is being started and its handles published, and
// while they are withdrawn: an event that comes meanwhile waits for the
// step to finish, so it never misses a command just created (still
// suspended, outside the job) nor uses a handle being closed. The handler
// takes it for good: no command starts once an event is being handled.
SRWLOCK g_command_lock = SRWLOCK_INIT;

// Once a console event is being handled, every other thread stops here: the
// handler ends the process.
void hold_if_ending() {
  LONG owner = g_event_thread;
  if (owner != 0 && static_cast<DWORD>(owner) != GetCurrentThreadId()) {
    while (true) Sleep(INFINITE);
  }
}

// Takes the command's lock for the program's thread; held there instead
// when an event is being handled, without the lock, which the handler needs.
void lock_command() {
  AcquireSRWLockExclusive(&g_command_lock);
  if (g_event_thread != 0) {
    ReleaseSRWLockExclusive(&g_command_lock);
    hold_if_ending();
  }
}

void unlock_command() {
  ReleaseSRWLockExclusive(&g_command_lock);
}

void drop_pending_saves();

BOOL WINAPI on_control(DWORD type) {
  ConsoleEvent event = ConsoleEvent::WindowClose;
  const bool ending_session = type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT;
  switch (type) {
    case CTRL_C_EVENT:
      event = ConsoleEvent::ControlC;
      break;
    case CTRL_BREAK_EVENT:
      event = ConsoleEvent::ControlBreak;
      break;
    case CTRL_CLOSE_EVENT:
      event = ConsoleEvent::WindowClose;
      break;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  LONG self = static_cast<LONG>(GetCurrentThreadId());
  if (InterlockedCompareExchange(&g_event_thread, self, 0) != 0) {
    // Another event is being reported; that handler ends the process.
    while (true) Sleep(INFINITE);
  }
  AcquireSRWLockExclusive(&g_command_lock);  // never released: the process ends here
  HANDLE job = g_command_job;
  HANDLE command = g_command_process;
  if (job == nullptr || !TerminateJobObject(job, kInterruptedStatus)) {
    if (command != nullptr) TerminateProcess(command, kInterruptedStatus);
  }
  // The session ends (log-off, shut-down): as a terminated program, without
  // a report, the save under way dropped.
  if (ending_session) {
    drop_pending_saves();
    end_process_for_event();
  }
  if (g_on_event != nullptr) g_on_event(event);
  end_process_for_event();
}

bool is_console(HANDLE h) {
  DWORD mode;
  return GetFileType(h) == FILE_TYPE_CHAR && GetConsoleMode(h, &mode) != 0;
}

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

bool refuses_writing(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION || error == ERROR_WRITE_PROTECT;
}

// A copy of a standard handle that a child process inherits.
HANDLE inheritable(DWORD which) {
  HANDLE h = GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return nullptr;
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return copy;
}

// Appends text to a fixed buffer; false when it does not fit.
bool append(char* buffer, std::size_t capacity, std::size_t& size, const char* text) {
  std::size_t n = std::strlen(text);
  if (size + n >= capacity) return false;
  std::memcpy(buffer + size, text, n);
  size += n;
  buffer[size] = '\0';
  return true;
}

// A console shows text in its own code page (the OEM one, where C1 is a box
// corner): the record goes to it as UTF-16, one character per Latin-1 byte.
bool write_console(HANDLE console, const char* bytes, std::size_t n) {
  wchar_t wide[2048];
  while (n > 0) {
    const std::size_t piece = n < 2048 ? n : 2048;
    for (std::size_t i = 0; i < piece; ++i) {
      wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
    }
    DWORD done = 0;
    for (DWORD at = 0; at < piece; at += done) {
      if (!WriteConsoleW(console, wide + at, static_cast<DWORD>(piece) - at, &done, nullptr) ||
          done == 0) {
        return false;
      }
    }
    bytes += piece;
    n -= piece;
  }
  return true;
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
  char path[MAX_PATH + 16] = {};
};
Pending g_pending[4];

Pending* pending(HANDLE h) {
  for (Pending& p : g_pending) {
    if (p.handle == h) return &p;
  }
  return nullptr;
}

void drop_pending_saves() {
  for (Pending& p : g_pending) {
    if (p.handle == nullptr) continue;
    CloseHandle(p.handle);
    DeleteFileA(p.path);
    p.handle = nullptr;
  }
}

// Nothing holds the file open without sharing its deletion: a new file can
// take its place.
bool replaceable(const char* name) {
  HANDLE probe = CreateFileA(name, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  CloseHandle(probe);
  return true;
}

// A standard handle missing at the start, or one that is no handle of this
// process, is replaced by the null device opened the wrong way round
// (standard input for writing only, standard output and error for reading
// only): it fails every read or write as the missing one did, and no handle
// of a file opened later can be mistaken for it.
void fill_missing_standard_handles() {
  for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    HANDLE h = GetStdHandle(which);
    bool missing = h == nullptr || h == INVALID_HANDLE_VALUE;
    if (!missing) {
      SetLastError(ERROR_SUCCESS);
      missing = GetFileType(h) == FILE_TYPE_UNKNOWN && GetLastError() == ERROR_INVALID_HANDLE;
    }
    if (!missing) continue;
    const DWORD access = which == STD_INPUT_HANDLE ? GENERIC_WRITE : GENERIC_READ;
    HANDLE null = CreateFileA("NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (null != INVALID_HANDLE_VALUE) SetStdHandle(which, null);
  }
}

class WindowsPlatform final : public Platform {
 public:
  // Made on the first call of system(), before anything else happens.
  WindowsPlatform() { fill_missing_standard_handles(); }

  Handle standard_input() override { return ours(GetStdHandle(STD_INPUT_HANDLE)); }

  Handle standard_output() override { return ours(GetStdHandle(STD_OUTPUT_HANDLE)); }

  Handle standard_error() override { return ours(GetStdHandle(STD_ERROR_HANDLE)); }

  OpenResult open_file(const char* name) override {
    hold_if_ending();
    OpenResult result;
    if (name == nullptr || *name == '\0') {
      result.error = OpenError::NameError;
      return result;
    }
    // Shared for deleting too, so that a save's new file can take the file's place
    // while it is open.
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, kShare, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_PIPE) {
      // A named pipe is opened for reading only: opened for writing too, the
      // program would be a writer of its own and its reads would never meet
      // the end. The first write opens it for writing (begin_save).
      HANDLE reader = CreateFileA(name, GENERIC_READ, kShare, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
      const DWORD error = GetLastError();
      CloseHandle(h);
      if (reader == INVALID_HANDLE_VALUE) {
        result.error = classify(error);
        return result;
      }
      h = reader;
    }
    if (h != INVALID_HANDLE_VALUE) {
      result.handle = ours(h);
      return result;
    }
    DWORD first_error = GetLastError();
    if (refuses_writing(first_error)) {
      h = CreateFileA(name, GENERIC_READ, kShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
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
    DWORD attributes = GetFileAttributesA(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      result.error = OpenError::Other;
      return result;
    }
    result.error = classify(first_error);
    return result;
  }

  long read(Handle h, char* buffer, std::size_t n) override {
    hold_if_ending();
    HANDLE file = win(h);
    DWORD want = n > 0x10000u ? 0x10000u : static_cast<DWORD>(n);
    // A byte at a time from a pipe, never beyond the line being read: what
    // follows may be the input of a command at the pause (set /p).
    if (file == GetStdHandle(STD_INPUT_HANDLE) && GetFileType(file) == FILE_TYPE_PIPE) want = 1;
    while (true) {
      DWORD got = 0;
      SetLastError(ERROR_SUCCESS);
      BOOL ok = ReadFile(file, buffer, want, &got, nullptr);
      DWORD error = GetLastError();
      if (ok && got > 0) return static_cast<long>(got);
      // A console read that Ctrl+C broke off returns nothing; the handler ends
      // the process, and until it does the read goes on.
      if (error == ERROR_OPERATION_ABORTED && is_console(file)) {
        hold_if_ending();
        continue;
      }
      hold_if_ending();
      if (ok) return 0;
      // The writer of a pipe has gone: that is the end of the input.
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
      return -1;
    }
  }

  bool write_all(Handle h, const char* bytes, std::size_t n) override {
    hold_if_ending();
    HANDLE file = win(h);
    if (file == GetStdHandle(STD_OUTPUT_HANDLE) && is_console(file)) {
      const bool ok = write_console(file, bytes, n);
      hold_if_ending();
      return ok;
    }
    while (n > 0) {
      DWORD chunk = n > 0x10000u ? 0x10000u : static_cast<DWORD>(n);
      DWORD put = 0;
      if (!WriteFile(file, bytes, chunk, &put, nullptr) || put == 0) {
        hold_if_ending();
        return false;
      }
      bytes += put;
      n -= put;
    }
    return true;
  }

  bool truncate_here(Handle h) override {
    hold_if_ending();
    HANDLE file = win(h);
    if (GetFileType(file) != FILE_TYPE_DISK) return true;
    return SetEndOfFile(file) != 0;
  }

  void close(Handle h) override {
    if (h == kNoHandle || h == 0) return;
    if (Paired* p = paired(win(h))) {
      CloseHandle(p->writer);
      *p = {};
    }
    CloseHandle(win(h));
  }

  void return_unread_input(std::size_t unread_input) override {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (unread_input == 0 || GetFileType(input) != FILE_TYPE_DISK) return;
    LARGE_INTEGER back;
    back.QuadPart = -static_cast<LONGLONG>(unread_input);
    SetFilePointerEx(input, back, nullptr, FILE_CURRENT);
  }

  [[noreturn]] void exit_process(std::uint32_t status) override {
    hold_if_ending();
    ExitProcess(status);
  }

  void install_console_handler(void (*on_event)(ConsoleEvent)) override {
    g_on_event = on_event;
    // A program started with Ctrl+C ignored (CREATE_NEW_PROCESS_GROUP, start /b)
    // keeps it so: the system does not call the handler for it.
    SetConsoleCtrlHandler(on_control, TRUE);
  }

  [[noreturn]] void end_for_event(ConsoleEvent) override { end_process_for_event(); }

  bool run_command(const char* line, std::size_t unread_input) override {
    hold_if_ending();
    // Standard input positioned at the first byte the run has not consumed; the
    // command's copy of the handle shares the position.
    bool handed_over = false;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (GetFileType(input) == FILE_TYPE_DISK) {
      LARGE_INTEGER back;
      back.QuadPart = -static_cast<LONGLONG>(unread_input);
      handed_over = SetFilePointerEx(input, back, nullptr, FILE_CURRENT) != 0;
    }

    // "<interpreter>" /c <line>: the interpreter from ComSpec, else cmd.exe
    // found on the search path.
    static char interpreter[MAX_PATH];
    static char command_line[MAX_PATH + 16 + 1100];
    DWORD got = GetEnvironmentVariableA("ComSpec", interpreter, sizeof interpreter);
    if (got == 0 || got >= sizeof interpreter) std::strcpy(interpreter, "cmd.exe");
    std::size_t size = 0;
    command_line[0] = '\0';
    if (!append(command_line, sizeof command_line, size, "\"") ||
        !append(command_line, sizeof command_line, size, interpreter) ||
        !append(command_line, sizeof command_line, size, "\" /c ") ||
        !append(command_line, sizeof command_line, size, line)) {
      return handed_over;
    }

    // A job of its own for the command. While the command runs, the job ends
    // with the program, should it die; a console event ends it at once.
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
    std::memset(&limits, 0, sizeof limits);
    if (job != nullptr) {
      limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
      SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }

    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable(STD_INPUT_HANDLE);
    startup.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
    startup.hStdError = inheritable(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process;
    std::memset(&process, 0, sizeof process);
    lock_command();
    BOOL started = CreateProcessA(nullptr, command_line, nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                                  nullptr, nullptr, &startup, &process);
    if (started) {
      if (job != nullptr && AssignProcessToJobObject(job, process.hProcess)) {
        InterlockedExchangePointer(&g_command_job, job);
      }
      InterlockedExchangePointer(&g_command_process, process.hProcess);
    }
    unlock_command();
    for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
      if (h != nullptr) CloseHandle(h);
    }
    if (!started) {
      if (job != nullptr) CloseHandle(job);
      return handed_over;
    }
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    // An event that comes from here on finds no command: it has ended. One
    // that came meanwhile is ending the job and the program, and holds us.
    lock_command();
    InterlockedExchangePointer(&g_command_process, nullptr);
    InterlockedExchangePointer(&g_command_job, nullptr);
    unlock_command();
    CloseHandle(process.hProcess);
    if (job != nullptr) {
      // The command has ended by itself: what it started lives on.
      limits.BasicLimitInformation.LimitFlags = 0;
      SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
      CloseHandle(job);
    }
    return handed_over;
  }

  bool begin_save(Handle connected, const char* name, Save& out) override {
    hold_if_ending();
    out = {connected, true};
    const DWORD type = GetFileType(win(connected));
    if (type == FILE_TYPE_PIPE) {
      // A named pipe connected for reading gets a writer, closed with it.
      Paired* p = paired(nullptr);
      if (p == nullptr) return false;
      HANDLE writer = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (writer == INVALID_HANDLE_VALUE) return false;
      *p = {win(connected), writer};
      out = {ours(writer), true};
      return true;
    }
    // Consoles and devices are written in place.
    if (type != FILE_TYPE_DISK) return true;
    // The rule of the saves: a new file takes the file's place only where
    // the file can be replaced. Another program holding it open without
    // sharing its deletion (a viewer, an editor) keeps a rename from
    // replacing it: it is written in place, through the connection, which
    // shares reading and writing as the holder allows.
    if (!replaceable(name)) return true;
    Pending* slot = pending(nullptr);
    if (slot == nullptr) return true;
    const char* slash = std::strrchr(name, '\\');
    const char* other = std::strrchr(name, '/');
    if (other != nullptr && (slash == nullptr || other > slash)) slash = other;
    const std::size_t folder = slash == nullptr ? 0 : static_cast<std::size_t>(slash - name) + 1;
    const std::size_t length = std::strlen(name);
    if (length + 16 >= sizeof slot->path) return true;
    // "<folder>~<name>.<process id>": unique among running copies of the program.
    std::memcpy(slot->path, name, folder);
    std::size_t at = folder;
    slot->path[at++] = '~';
    std::memcpy(slot->path + at, name + folder, length - folder);
    at += length - folder;
    slot->path[at++] = '.';
    char digits[12];
    int n = 0;
    for (DWORD id = GetCurrentProcessId(); n == 0 || id != 0; id /= 10) {
      digits[n++] = static_cast<char>('0' + id % 10);
    }
    while (n > 0) slot->path[at++] = digits[--n];
    slot->path[at] = '\0';
    // The new file has the file's attributes from the start (hidden, system),
    // also where the replacement keeps only its own.
    const DWORD had = GetFileAttributesA(name);
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes =
        had != INVALID_FILE_ATTRIBUTES && (had & kKept) != 0 ? had & kKept : FILE_ATTRIBUTE_NORMAL;
    HANDLE fresh = CreateFileA(slot->path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               attributes, nullptr);
    // Where nothing can be created beside the file, it is written in place.
    if (fresh == INVALID_HANDLE_VALUE) return true;
    slot->handle = fresh;
    out = {ours(fresh), false};
    return true;
  }

  bool sync(Handle h) override {
    hold_if_ending();
    HANDLE file = win(h);
    if (GetFileType(file) != FILE_TYPE_DISK) return true;
    return FlushFileBuffers(file) != 0;
  }

  bool commit_save(const Save& save, const char* name) override {
    hold_if_ending();
    Pending* slot = pending(win(save.handle));
    if (slot == nullptr) return false;
    HANDLE fresh = slot->handle;
    slot->handle = nullptr;
    CloseHandle(fresh);
    // ReplaceFile keeps the replaced file's attributes (hidden, archive),
    // its security and its creation time. It is given full paths, which
    // some of its implementations need.
    char replaced[MAX_PATH], replacement[MAX_PATH];
    const DWORD a = GetFullPathNameA(name, MAX_PATH, replaced, nullptr);
    const DWORD b = GetFullPathNameA(slot->path, MAX_PATH, replacement, nullptr);
    const bool ok = a > 0 && a < MAX_PATH && b > 0 && b < MAX_PATH &&
                    ReplaceFileA(replaced, replacement, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                 nullptr, nullptr) != 0;
    if (!ok) DeleteFileA(slot->path);
    return ok;
  }

  void discard_save(const Save& save) override {
    Pending* slot = pending(win(save.handle));
    if (slot == nullptr) return;
    HANDLE fresh = slot->handle;
    slot->handle = nullptr;
    CloseHandle(fresh);
    DeleteFileA(slot->path);
  }
};

}  // namespace

Platform& system() {
  static WindowsPlatform host;
  return host;
}

}  // namespace platform
