// What each operating system's source file (posix.cpp, win32.cpp) provides:
// the calls of the platform interface as plain functions, which system.cpp
// turns into the one host of the process. Only one of the two is built.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace platform::os {

// Made safe before anything else happens: standard streams that are missing
// are filled, the dispositions the process started with are noted.
void start_process();

Handle standard_input();
Handle standard_output();
Handle standard_error();
OpenResult open_file(const char* name);
long read(Handle h, char* buffer, std::size_t n);
bool write_all(Handle h, const char* bytes, std::size_t n);
bool begin_replacement(Handle connected, const char* name, Replacement& out);
bool commit_replacement(const Replacement& replacement, const char* name);
void discard_replacement(const Replacement& replacement);
bool truncate_here(Handle h);
void close(Handle h);
[[noreturn]] void exit_process(std::uint32_t status);
void install_console_handler(void (*on_event)(ConsoleEvent));
[[noreturn]] void end_for_event(ConsoleEvent event);
bool run_command(const char* line, std::size_t unread_input);

}  // namespace platform::os
