// What differs between operating systems: raw handles for the console and the
// files, the process exit, the console events and the command interpreter.
// Everything above this layer is the same on every system.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textio::platform {

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

Handle standard_input();
Handle standard_output();
Handle standard_error();

enum class OpenError { None, NotFound, PermissionDenied, NameError, Other };

struct OpenResult {
  Handle handle = kNoHandle;
  bool read_only = false;
  OpenError error = OpenError::None;
};

// Opens a file by name relative to the working directory for reading and
// writing, creating it when missing; falls back to reading only when writing
// is refused.
OpenResult open_file(const char* name);

// Bytes read (0 at the end, -1 when the system fails the read).
long read(Handle h, char* buffer, std::size_t n);

// Writes all n bytes (one system write unless it is interrupted or partial).
bool write_all(Handle h, const char* bytes, std::size_t n);

// Ends a regular file at the current position; does nothing for devices.
void truncate_here(Handle h);

void close(Handle h);

// Ends the process at once with the given status (the parent may see only its
// low bits). Async-signal-safe.
[[noreturn]] void exit_process(std::uint32_t status);

enum class ConsoleEvent { ControlC, ControlBreak, WindowClose };

// Calls `on_event` from the system's notification when the user presses
// Ctrl+C or Ctrl+Break or closes the console; it must not return. Also turns
// a write to a closed pipe into a failed write.
void install_console_handler(void (*on_event)(ConsoleEvent));

// Ends the process as this event conventionally ends a program, after the
// report has been written. Async-signal-safe.
[[noreturn]] void end_for_event(ConsoleEvent event);

// Hands the line to the command interpreter and waits until the command ends.
// The command is ended too when a console event ends the program meanwhile.
void run_command(const char* line);

}  // namespace textio::platform
