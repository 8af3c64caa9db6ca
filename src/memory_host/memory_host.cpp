/*
 * Plays the platform in memory: files live in a map by name, and console input and output are
 * strings. Each open appends a record to open_, and the handle is its index plus 3, after the
 * three standard ones. Closing only clears the record's live flag, so handles are not reused
 * before reset. File operations go through enter before they touch a file, which lets a kill leave
 * the files as they stood. A save writes a second file that commit_save puts in place or
 * discard_save drops. The run ends by throwing RunEnd, with status set beforehand.
 */
#include "memory_host/memory_host.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/open_error.h"

namespace platform {

namespace {

// handle_name returns references to these, so they have to outlive its calls.
const std::string kInputName = "CONIN$";
const std::string kOutputName = "CONOUT$";
const std::string kErrorName = "stderr";
const std::string kNoName;

}  // namespace

int MemoryPlatform::open_handles() const {
  return static_cast<int>(
      std::count_if(open_.begin(), open_.end(), [](const Open& o) { return o.live; }));
}

std::optional<std::string> MemoryPlatform::content(const std::string& name) const {
  auto it = files.find(name);
  if (it == files.end()) return std::nullopt;
  return it->second.content;
}

// Handles given out earlier become invalid, and reset_faults also drops the event handler, which
// must be set again if events are wanted.
void MemoryPlatform::reset() {
  input.clear();
  files.clear();
  folder_writable = true;
  input_lines = false;
  input_seekable = false;
  command_reads = nullptr;
  out.clear();
  err.clear();
  status.reset();
  ended_by.reset();
  commands.clear();
  open_.clear();
  input_at_ = 0;
  reset_faults();
}

// The throw leaves the interrupted call where it stands: files and open records are not tidied up.
void MemoryPlatform::kill_now() {
  killed = true;
  status = 128 + 9;  // as a shell shows a process killed by SIGKILL
  throw RunEnd{128 + 9};
}

const std::string& MemoryPlatform::handle_name(Handle h) const {
  if (h == 0) return kInputName;
  if (h == 1) return kOutputName;
  if (h == 2) return kErrorName;
  if (h >= 3 && static_cast<std::size_t>(h - 3) < open_.size()) return open_[h - 3].name;
  return kNoName;
}

// An injected failure comes before the name check, so a call with a null or empty name is counted
// too. Opening a name that does not exist creates an empty file, provided the folder is writable.
OpenResult MemoryPlatform::open_file(const char* name) {
  OpenResult result;
  const std::string key = name == nullptr ? std::string() : std::string(name);
  if (enter(Op::Open, key)) {
    result.error = open_error(error_of(Op::Open));
    return result;
  }
  if (key.empty()) {
    result.error = OpenError::NameError;
    return result;
  }
  auto it = files.find(key);
  if (it == files.end()) {
    if (!folder_writable) {
      result.error = OpenError::PermissionDenied;
      return result;
    }
    it = files.emplace(key, File{}).first;
  }
  if (it->second.kind == Kind::Directory) {
    result.error = OpenError::Other;
    return result;
  }
  open_.push_back({key, 0, !it->second.read_only, true});
  // The record was just added: with one record the size is 1 and the handle 3, which is index 0.
  result.handle = static_cast<Handle>(open_.size() + 2);
  result.read_only = it->second.read_only;
  return result;
}

long MemoryPlatform::read(Handle h, char* buffer, std::size_t n) {
  if (h == 0) {
    const bool failed = enter(Op::Read, kInputName, n);
    // The wait follows the count but precedes the copy, so an event that ends the run here
    // consumes no input.
    wait();
    if (failed) return -1;
    std::size_t count = std::min(n, input.size() - input_at_);
    if (input_lines) {
      // With line input a read stops after the newline: from "ab\ncd" a request for 10 bytes
      // returns 3.
      const std::size_t lf = input.find('\n', input_at_);
      if (lf != std::string::npos) count = std::min(count, lf + 1 - input_at_);
    }
    if (count != 0) std::memcpy(buffer, input.data() + input_at_, count);
    input_at_ += count;
    return static_cast<long>(count);
  }
  const std::string& name = handle_name(h);
  if (enter(Op::Read, name, n)) return -1;
  if (h < 3 || !open_[h - 3].live) return -1;
  Open& o = open_[h - 3];
  auto it = files.find(o.name);
  if (it == files.end()) return 0;
  if (it->second.kind == Kind::FullDevice) return 0;
  const std::string& data = it->second.content;
  // The position can lie past the end after a truncation through another handle; the test keeps
  // the unsigned subtraction from wrapping.
  std::size_t count = o.position < data.size() ? std::min(n, data.size() - o.position) : 0;
  if (count != 0) std::memcpy(buffer, data.data() + o.position, count);
  o.position += count;
  return static_cast<long>(count);
}

bool MemoryPlatform::write_all(Handle h, const char* bytes, std::size_t n) {
  if (enter(Op::Write, handle_name(h), n)) return false;
  if (h == 1) {
    out.append(bytes, n);
    return true;
  }
  if (h == 2) {
    err.append(bytes, n);
    return true;
  }
  if (h < 3 || !open_[h - 3].live || !open_[h - 3].writable) return false;
  Open& o = open_[h - 3];
  auto it = files.find(o.name);
  if (it == files.end() || it->second.kind != Kind::Regular) return false;
  std::string& data = it->second.content;
  // A gap between the end and the position is filled with zero bytes, which also keeps the replace
  // below within the string.
  if (data.size() < o.position) data.resize(o.position, '\0');
  // Overwrites what is there and extends the rest: 4 bytes at position 4 of a 6-byte file replace
  // 2 and leave 8.
  data.replace(o.position, std::min(n, data.size() - o.position), bytes, n);
  o.position += n;
  return true;
}

// On success the caller writes through out.handle, which is either the connected handle or that of
// an empty new file.
bool MemoryPlatform::begin_save(Handle connected, const char* name, Save& out) {
  const std::string key(name);
  const std::string fresh = save_name(key);
  if (enter(Op::Open, fresh)) return false;
  auto it = files.find(key);
  if (it == files.end() || it->second.kind != Kind::Regular || it->second.saved_in_place ||
      !folder_writable) {
    // A device is written in place; so is a file a new one would not keep
    // as it was set up, and one in a folder where nothing can be created
    // beside it.
    out = {connected, true};
    return true;
  }
  // Assigning, not inserting, empties a file already kept under that name, such as one left by a
  // killed save.
  files[fresh] = File{};
  open_.push_back({fresh, 0, true, true});
  out = {static_cast<Handle>(open_.size() + 2), false};
  return true;
}

bool MemoryPlatform::sync(Handle h) {
  if (enter(Op::Sync, handle_name(h))) return false;
  return h >= 3 && open_[h - 3].live;
}

// A kill at the rename throws from enter before anything moves, so the old file and the new one
// both remain. On failure the new file is dropped and the old one keeps its content.
bool MemoryPlatform::commit_save(const Save& save, const char* name) {
  const std::string key(name);
  const std::string fresh = save_name(key);
  const bool failed = enter(Op::Rename, key);
  // The new file's handle is closed whether or not the rename succeeds.
  if (save.handle >= 3) open_[save.handle - 3].live = false;
  // As some systems do, no file takes the place of one still open.
  const bool still_open = std::any_of(open_.begin(), open_.end(),
                                      [&](const Open& o) { return o.live && o.name == key; });
  auto it = files.find(fresh);
  if (failed || still_open || it == files.end()) {
    if (it != files.end()) files.erase(it);
    return false;
  }
  // Taken out before the erase, which destroys the entry. The whole File moves, so its attributes
  // replace those of the old one as well.
  File moved = std::move(it->second);
  files.erase(it);
  files[key] = std::move(moved);
  return true;
}

void MemoryPlatform::discard_save(const Save& save) {
  // A save in place has no second file to drop, and its handle stays open.
  if (save.in_place || save.handle < 3) return;
  Open& o = open_[save.handle - 3];
  enter(Op::Close, o.name);
  o.live = false;
  files.erase(o.name);
}

bool MemoryPlatform::truncate_here(Handle h) {
  if (enter(Op::Truncate, handle_name(h))) return false;
  if (h < 3 || !open_[h - 3].live) return false;
  Open& o = open_[h - 3];
  auto it = files.find(o.name);
  // Only shortens: a file that ends before the position is left as it is.
  if (it != files.end() && it->second.kind == Kind::Regular &&
      it->second.content.size() > o.position) {
    it->second.content.resize(o.position);
  }
  return true;
}

void MemoryPlatform::close(Handle h) {
  if (h == kNoHandle) return;
  // The result is ignored, so a close chosen to fail is traced but still releases the handle.
  enter(Op::Close, handle_name(h));
  if (h >= 3 && static_cast<std::size_t>(h - 3) < open_.size()) open_[h - 3].live = false;
}

void MemoryPlatform::return_unread_input(std::size_t unread_input) {
  // Input that cannot seek keeps its place, as it does when asked to go back further than was
  // read.
  if (input_seekable && unread_input <= input_at_) input_at_ -= unread_input;
}

void MemoryPlatform::exit_process(std::uint32_t code) {
  // A kill due at this call throws first, and the status is then 137 instead of code.
  enter(Op::Exit, kNoName);
  status = code;
  throw RunEnd{code};
}

void MemoryPlatform::end_for_event(ConsoleEvent event) {
  enter(Op::Exit, kNoName);
  ended_by = event;
  // Ctrl+C 0, Ctrl+Break 1, a closed window 2.
  const std::uint32_t code = event == ConsoleEvent::ControlC       ? 0u
                             : event == ConsoleEvent::ControlBreak ? 1u
                                                                   : 2u;
  status = code;
  throw RunEnd{code};
}

// The result tells whether the unread input was handed back, not whether the command ran.
bool MemoryPlatform::run_command(const char* line, std::size_t unread_input) {
  const bool failed = enter(Op::Command, line);
  wait();
  const bool handed_over = input_seekable && unread_input <= input_at_;
  // Done before the command reads, and even if it fails. With 10 bytes read and 4 unread the
  // command starts at 6; if it takes 3, the program goes on at 9.
  if (handed_over) input_at_ -= unread_input;
  if (!failed) {
    commands.emplace_back(line);
    if (command_reads) {
      const std::string_view rest = std::string_view(input).substr(input_at_);
      // Capped at what remains, so that input_at_ never passes the end of the input.
      input_at_ += std::min(command_reads(line, rest), rest.size());
    }
  }
  return handed_over;
}

}  // namespace platform
