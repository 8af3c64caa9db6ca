// The host on Windows: the process's own standard handles, its working
// folder, its console events and the system's command interpreter. The files
// part (win32_files.cpp) opens, saves and cuts files; the process part
// (win32_process.cpp) has the start, the console, the console events and the
// commands.
//
// The console and the files are raw handles read and written with ReadFile and
// WriteFile: no text-mode translation, so the carriage return and line feed the
// program writes and the byte C1 go out as they are. Once a console event is
// being handled, the program's thread is held at its next call into the host
// (hold_if_ending), so it can neither write after the report nor end the
// process with a status of its own.
#include "platform/platform.h"
#include "platform/system.h"
#include "win32_files.h"
#include "win32_handles.h"
#include "win32_process.h"

namespace platform {

namespace {

using win32::hold_if_ending;
using win32::ours;
using win32::win;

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

bool write_raw(HANDLE file, const char* bytes, std::size_t n) {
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

class WindowsPlatform final : public Platform {
 public:
  // Made on the first call of system(), before anything else happens.
  WindowsPlatform() { win32::start_process(); }

  // The standard streams.
  Handle standard_input() override { return ours(GetStdHandle(STD_INPUT_HANDLE)); }
  Handle standard_output() override { return ours(GetStdHandle(STD_OUTPUT_HANDLE)); }
  Handle standard_error() override { return ours(GetStdHandle(STD_ERROR_HANDLE)); }
  long read(Handle h, char* buffer, std::size_t n) override;
  bool write_all(Handle h, const char* bytes, std::size_t n) override;

  // Files and saves (win32_files.cpp).
  OpenResult open_file(const char* name) override {
    hold_if_ending();
    return win32::open_file(name);
  }
  bool begin_save(Handle connected, const char* name, Save& out) override {
    hold_if_ending();
    return win32::begin_save(connected, name, out);
  }
  bool sync(Handle h) override {
    hold_if_ending();
    return win32::sync(h);
  }
  bool commit_save(const Save& save, const char* name) override {
    hold_if_ending();
    return win32::commit_save(save, name);
  }
  void discard_save(const Save& save) override { win32::discard_save(save); }
  bool truncate_here(Handle h) override {
    hold_if_ending();
    return win32::truncate_here(h);
  }
  void close(Handle h) override { win32::close(h); }

  // The process: its end, its console events and the commands at the pause
  // (win32_process.cpp).
  void return_unread_input(std::size_t unread_input) override;
  [[noreturn]] void exit_process(std::uint32_t status) override {
    hold_if_ending();
    ExitProcess(status);
  }
  void install_console_handler(void (*on_event)(ConsoleEvent)) override {
    win32::install_console_handler(on_event);
  }
  [[noreturn]] void end_for_event(ConsoleEvent event) override { win32::end_for_event(event); }
  bool run_command(const char* line, std::size_t unread_input) override {
    hold_if_ending();
    return win32::run_command(line, unread_input);
  }
};

long WindowsPlatform::read(Handle h, char* buffer, std::size_t n) {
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
    if (error == ERROR_OPERATION_ABORTED && win32::is_console(h)) {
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

bool WindowsPlatform::write_all(Handle h, const char* bytes, std::size_t n) {
  hold_if_ending();
  HANDLE file = win(h);
  if (file == GetStdHandle(STD_OUTPUT_HANDLE) && win32::is_console(h)) {
    const bool ok = write_console(file, bytes, n);
    hold_if_ending();
    return ok;
  }
  return write_raw(file, bytes, n);
}

void WindowsPlatform::return_unread_input(std::size_t unread_input) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (unread_input == 0 || GetFileType(input) != FILE_TYPE_DISK) return;
  LARGE_INTEGER back;
  back.QuadPart = -static_cast<LONGLONG>(unread_input);
  SetFilePointerEx(input, back, nullptr, FILE_CURRENT);
}

}  // namespace

Platform& system() {
  // Made on the first call, which the program makes before anything else:
  // a missing standard handle is filled before the run opens a file.
  static WindowsPlatform host;
  return host;
}

}  // namespace platform
