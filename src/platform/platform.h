// What the run-time asks of its host: the three standard streams, files by
// name, the process end, the console events and the command interpreter.
// Everything above this interface is the same on every host. Below it sit
// the operating systems (posix.cpp with posix_files.cpp and
// posix_process.cpp; win32.cpp with win32_files.cpp and win32_process.cpp)
// and the web browser (web.cpp with web_files.cpp), each a Platform that
// platform::system()
// returns (system.h), and the host held in memory that tests and fuzzers run
// the program on (memory_host/).
//
// The three hosts are one shape: the same sections in the same order as
// here (the standard streams; files and saves; the process, its console
// events and commands). A run reaches the outside only through one Platform
// object. Handles are the host's own small numbers; the run-time never looks
// inside them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

enum class OpenError { None, NotFound, PermissionDenied, NameError, Other };

struct OpenResult {
  Handle handle = kNoHandle;
  bool read_only = false;  // the host refused writing and opened for reading only
  OpenError error = OpenError::None;
};

// A save: where the lines written through a connection go.
struct Save {
  // The handle the lines are written to: a new file beside the connected one,
  // which takes its place at commit; or the connection's own handle, when the
  // file is written in place.
  Handle handle = kNoHandle;
  bool in_place = false;
};

enum class ConsoleEvent { ControlC, ControlBreak, WindowClose };

// A host that runs the program inside another program (a test, a fuzzer)
// ends a run by throwing this from exit_process or end_for_event; the entry
// of the program catches it and returns the status. The operating systems end
// the process instead and never throw.
struct RunEnd {
  std::uint32_t status = 0;
};

class Platform {
 public:
  // ---- The standard streams.
  // A standard stream that was closed when the program started fails every
  // read or write, as a closed one does, and no file opened later takes its
  // place.
  virtual Handle standard_input() = 0;
  virtual Handle standard_output() = 0;
  virtual Handle standard_error() = 0;

  // Bytes read (0 at the end of the input, -1 when the host fails the read).
  // A read of standard input is where a run waits for its user; a stream
  // left non-blocking by the parent is waited for, not failed. Standard input
  // that cannot be positioned (a pipe) is never read beyond the line being
  // read, as a shell reads a script from a pipe: what follows may be the
  // input of a command at the pause.
  virtual long read(Handle h, char* buffer, std::size_t n) = 0;

  // Writes all n bytes, waiting for a slow reader; false when the host fails
  // the write. A write to a pipe whose reader has gone, or beyond the limit
  // of a file's size, fails (false) like any other: it never ends the
  // process.
  virtual bool write_all(Handle h, const char* bytes, std::size_t n) = 0;

  // ---- Files and saves.
  // Opens a file by name, relative to the working directory, for reading and
  // writing, creating it empty when missing; falls back to reading only when
  // writing is refused. The position is the start of the file. A named pipe
  // reads as a file holding what its writers write: its end comes when they
  // have gone, at once when there are none; its first write goes to its
  // readers.
  virtual OpenResult open_file(const char* name) = 0;

  // Saves. The first line written through a connection starts its save.
  // Where a new file can take the file's place with nothing lost, the lines
  // go to a new file beside it (for a symbolic link, beside its target),
  // which commit_save puts in the file's place in one step: the file holds
  // either its earlier content or all of the new. Elsewhere (devices, pipes,
  // and files whose links, owner, group, access lists or folder a new file
  // would not keep) the file is written in place, in its own order: the
  // lines, then the cut after the last one (truncate_here). Where the host
  // cannot know that a new file would keep all the file has (attributes the
  // user cannot see), the lines go to a new file and commit_save copies them
  // into the file itself. The run-time syncs what it wrote before the commit
  // or after the cut. An error means nothing could be written, also when
  // the name no longer holds the file that was opened.
  virtual bool begin_save(Handle connected, const char* name, Save& out) = 0;
  // Makes what was written through the handle durable; true also where the
  // handle is no file that can be synced (a device, a pipe).
  virtual bool sync(Handle h) = 0;
  // Puts the new file, synced, in the old one's place and closes it; its
  // connection is closed first. False when the file keeps its earlier
  // content.
  virtual bool commit_save(const Save& save, const char* name) = 0;
  // Drops the new file; the old one keeps its content.
  virtual void discard_save(const Save& save) = 0;

  // Ends a file written in place at the current position; nothing for
  // devices. False when the host fails it.
  virtual bool truncate_here(Handle h) = 0;

  virtual void close(Handle h) = 0;

  // ---- The process: its end, its console events and the commands at the
  // pause.
  // At the end of a run: standard input, where it can be positioned (a
  // file), is left at the first of the `unread_input` bytes the run has read
  // but not consumed, so that whoever reads it next reads on from there.
  virtual void return_unread_input(std::size_t unread_input) = 0;

  // Ends the run at once with the given status (on POSIX systems the parent
  // sees its low 8 bits). Async-signal-safe on the operating systems.
  [[noreturn]] virtual void exit_process(std::uint32_t status) = 0;

  // Calls on_event when the user presses Ctrl+C or Ctrl+Break or closes the
  // console (a terminal that hangs up is a closed console); on_event does not
  // return. An event the program was started with ignored stays ignored, as
  // under nohup.
  virtual void install_console_handler(void (*on_event)(ConsoleEvent)) = 0;

  // Ends the run as this event conventionally ends a program, after its
  // report has been written.
  [[noreturn]] virtual void end_for_event(ConsoleEvent event) = 0;

  // Hands the line to the command interpreter and waits until the command
  // ends. The command runs as a shell runs a job: in a group of its own, which
  // has the terminal while it runs; afterwards the program has the terminal
  // back with its settings. A console event meanwhile ends the command and all
  // it started; a normal end of the run leaves alone what it started.
  //
  // `unread_input` is the number of bytes the run has read from standard
  // input but not consumed. Where standard input can be positioned (a file),
  // the command starts reading at the first of them, as a shell reading a
  // script hands its commands their input, and the result is true: the run
  // then drops what it holds and reads on where the command stopped.
  virtual bool run_command(const char* line, std::size_t unread_input) = 0;

 protected:
  ~Platform() = default;
};

}  // namespace platform
