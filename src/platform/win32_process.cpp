// The Windows host's process part: the start, the console, the console events
// and the commands run at the pause.
//
// Console events come through the console control handler, which the system
// runs on a thread of its own while the program's thread goes on. The first
// event claims the run: the handler writes the report, closes the units and
// ends the process with C000013A hexadecimal (the status of a program ended by
// Ctrl+C) for all three events, so an interrupted run never looks successful.
// Meanwhile the program's thread is held at its next call into the host, so
// it can neither write after the report nor end the process with a status of
// its own. A program started with Ctrl+C ignored keeps it ignored, as the
// convention is; the other events still come. A log-off or a shut-down ends
// the run as a terminated program: the command's job ended, the save under
// way dropped, no report, C000013A.
//
// A command typed at the pause runs in a job object of its own: a console
// event ends the job, and so everything the command started; when the command
// ends by itself, what it started (an editor opened with start) is left alone.
#include "win32_process.h"

#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <iterator>

#include "win32_files.h"
#include "win32_handles.h"

namespace platform::win32 {

namespace {

constexpr DWORD kInterruptedStatus = 0xC000013Au;  // STATUS_CONTROL_C_EXIT

void (*g_on_event)(ConsoleEvent) = nullptr;

// ---------------------------------------------------------------- the start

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
    HANDLE null = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (null != INVALID_HANDLE_VALUE) SetStdHandle(which, null);
  }
}

// ---------------------------------------------------------------- the console events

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

// ---------------------------------------------------------------- the commands

// Standard input positioned at the first byte the run has not consumed; the
// command's copy of the handle shares the position. True when it could be.
bool hand_over_input(std::size_t unread_input) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (GetFileType(input) != FILE_TYPE_DISK) return false;
  LARGE_INTEGER back;
  back.QuadPart = -static_cast<LONGLONG>(unread_input);
  return SetFilePointerEx(input, back, nullptr, FILE_CURRENT) != 0;
}

// Appends text to a fixed buffer; false when it does not fit.
bool append(wchar_t* buffer, std::size_t capacity, std::size_t& size, const wchar_t* text) {
  std::size_t n = std::wcslen(text);
  if (size + n >= capacity) return false;
  std::wmemcpy(buffer + size, text, n);
  size += n;
  buffer[size] = L'\0';
  return true;
}

// The interpreter's command line, "<interpreter>" /c <line>, in the wide form
// in which the interpreter's path and the line reach the system whole: the
// interpreter from ComSpec, else cmd.exe found on the search path; the line
// in the code page it was typed in (the console's input code page at a
// console, else the ANSI one, as the narrow call took it). False when it does
// not fit.
bool interpreter_command(const char* line, wchar_t* command_line, std::size_t capacity) {
  static wchar_t interpreter[MAX_PATH];
  DWORD got = GetEnvironmentVariableW(L"ComSpec", interpreter, MAX_PATH);
  if (got == 0 || got >= MAX_PATH) std::wcscpy(interpreter, L"cmd.exe");
  static wchar_t typed[1100];
  const UINT code_page = is_console(ours(GetStdHandle(STD_INPUT_HANDLE))) ? GetConsoleCP() : CP_ACP;
  if (!widen(line, code_page, typed, 1100)) return false;
  std::size_t size = 0;
  command_line[0] = L'\0';
  return append(command_line, capacity, size, L"\"") &&
         append(command_line, capacity, size, interpreter) &&
         append(command_line, capacity, size, L"\" /c ") &&
         append(command_line, capacity, size, typed);
}

// A job of its own for the command: while the command runs, the job ends
// with the program, should it die; a console event ends it at once. Null
// where the system gives none.
HANDLE command_job(JOBOBJECT_EXTENDED_LIMIT_INFORMATION& limits) {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  std::memset(&limits, 0, sizeof limits);
  if (job != nullptr) {
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  return job;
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

// Creates the interpreter suspended, with the program's standard handles,
// puts it in the job and publishes its handles, as one step under the
// command's lock. False when it could not be created.
bool start_command(wchar_t* command_line, HANDLE job, PROCESS_INFORMATION& process) {
  STARTUPINFOW startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inheritable(STD_INPUT_HANDLE);
  startup.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
  startup.hStdError = inheritable(STD_ERROR_HANDLE);
  std::memset(&process, 0, sizeof process);
  lock_command();
  BOOL started = CreateProcessW(nullptr, command_line, nullptr, nullptr, TRUE, CREATE_SUSPENDED,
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
  return started != 0;
}

// Lets the command run and waits for its end; then withdraws its handles and
// lets what it started live on.
void wait_for_command(PROCESS_INFORMATION& process, HANDLE job,
                      JOBOBJECT_EXTENDED_LIMIT_INFORMATION& limits) {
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
}

}  // namespace

void start_process() {
  fill_missing_standard_handles();
}

bool is_console(Handle h) {
  DWORD mode;
  return GetFileType(win(h)) == FILE_TYPE_CHAR && GetConsoleMode(win(h), &mode) != 0;
}

void hold_if_ending() {
  LONG owner = g_event_thread;
  if (owner != 0 && static_cast<DWORD>(owner) != GetCurrentThreadId()) {
    while (true) Sleep(INFINITE);
  }
}

void install_console_handler(void (*on_event)(ConsoleEvent)) {
  g_on_event = on_event;
  // A program started with Ctrl+C ignored (CREATE_NEW_PROCESS_GROUP, start /b)
  // keeps it so: the system does not call the handler for it.
  SetConsoleCtrlHandler(on_control, TRUE);
}

[[noreturn]] void end_for_event(ConsoleEvent) {
  end_process_for_event();
}

bool run_command(const char* line, std::size_t unread_input) {
  const bool handed_over = hand_over_input(unread_input);
  static wchar_t command_line[MAX_PATH + 16 + 1100];
  if (!interpreter_command(line, command_line, std::size(command_line))) return handed_over;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
  HANDLE job = command_job(limits);
  PROCESS_INFORMATION process;
  if (!start_command(command_line, job, process)) {
    if (job != nullptr) CloseHandle(job);
    return handed_over;
  }
  wait_for_command(process, job, limits);
  return handed_over;
}

}  // namespace platform::win32
