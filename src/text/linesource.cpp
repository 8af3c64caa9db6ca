#include "text/linesource.h"

#include <algorithm>
#include <cstring>

namespace text {

namespace {
constexpr char kEndMark = '\x1A';
}

long MemoryStream::read(char* buffer, std::size_t n) {
  std::size_t count = std::min(n, data_.size() - at_);
  if (step_ != 0) count = std::min(count, step_);
  if (count != 0) std::memcpy(buffer, data_.data() + at_, count);
  at_ += count;
  return static_cast<long>(count);
}

void LineSource::reset(ByteStream* stream) {
  stream_ = stream;
  begin_ = 0;
  end_ = 0;
  at_eof_ = stream == nullptr;
  ended_ = false;
  in_line_ = false;
  line_done_ = false;
  held_ = 0;
  line_bytes_ = 0;
}

bool LineSource::count(std::size_t n) {
  if (n > kMaxLine - line_bytes_) return false;
  line_bytes_ += n;
  return true;
}

long LineSource::refill() {
  if (at_eof_) return 0;
  if (begin_ != 0) {
    std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // Callers refill with at most two bytes unread, or the few put back by
  // unread, so there is room; a full buffer is never read into.
  if (end_ == kBufferSize) return 1;
  long got = stream_->read(buffer_ + end_, kBufferSize - end_);
  if (got < 0) return -1;
  if (got == 0) {
    at_eof_ = true;
    return 0;
  }
  end_ += static_cast<std::size_t>(got);
  return got;
}

LineSource::Status LineSource::next_line() {
  held_ = 0;
  if (ended_) return Status::End;

  // Skip the rest of the current line, up to and including its line feed.
  if (in_line_ && !line_done_) {
    for (;;) {
      const char* start = buffer_ + begin_;
      const std::size_t avail = end_ - begin_;
      const void* lf = avail == 0 ? nullptr : std::memchr(start, '\n', avail);
      if (lf != nullptr) {
        std::size_t len = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
        if (len > 0 && start[len - 1] == '\r') --len;  // not part of the line either
        if (!count(len)) return Status::Error;
        begin_ = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_) + 1;
        break;
      }
      // A carriage return last may come right before a line feed that the
      // next read brings: it is kept for that read.
      std::size_t len = avail;
      if (len > 0 && start[len - 1] == '\r') --len;
      if (!count(len)) return Status::Error;
      begin_ += len;
      long got = refill();
      if (got < 0) return Status::Error;
      if (got == 0) {
        // A last line without line end.
        if (!count(end_ - begin_)) return Status::Error;
        begin_ = end_;
        break;
      }
    }
  }
  in_line_ = false;
  line_done_ = false;
  line_bytes_ = 0;

  // The next line must have at least one byte (or a line end).
  if (begin_ == end_) {
    long got = refill();
    if (got < 0) return Status::Error;
    if (got == 0) {
      ended_ = true;
      return Status::End;
    }
  }

  // A line holding only 1A ends the input. Bytes are looked at only as far as
  // that line goes, so a keyboard line is never waited for beyond its end.
  if (buffer_[begin_] == kEndMark) {
    while (end_ - begin_ < 2 && !at_eof_) {
      if (refill() < 0) return Status::Error;
    }
    bool end_mark = end_ - begin_ < 2 || buffer_[begin_ + 1] == '\n';
    if (!end_mark && buffer_[begin_ + 1] == '\r') {
      while (end_ - begin_ < 3 && !at_eof_) {
        if (refill() < 0) return Status::Error;
      }
      end_mark = end_ - begin_ >= 3 && buffer_[begin_ + 2] == '\n';
    }
    if (end_mark) {
      ended_ = true;
      return Status::End;
    }
  }

  in_line_ = true;
  return Status::Ok;
}

LineSource::Status LineSource::piece(std::string_view& out) {
  out = {};
  if (!in_line_ || line_done_) return Status::Ok;
  // Bytes put back by unread come out with at least one more of the line.
  const std::size_t held = held_;
  held_ = 0;
  for (;;) {
    if (begin_ == end_) {
      long got = refill();
      if (got < 0) return Status::Error;
      if (got == 0) {
        line_done_ = true;  // a last line without line end
        return Status::Ok;
      }
    }
    const char* start = buffer_ + begin_;
    const std::size_t avail = end_ - begin_;
    const void* lf = std::memchr(start, '\n', avail);
    std::size_t len;
    if (lf != nullptr) {
      len = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
      if (len > 0 && start[len - 1] == '\r') --len;  // carriage return before the line feed
      if (len == 0) {
        // At the line end itself (line feed, or carriage return and line feed).
        begin_ = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_) + 1;
        line_done_ = true;
        return Status::Ok;
      }
    } else {
      len = avail;
      // A carriage return at the end of the buffered bytes may come right
      // before a line feed that the next read brings: hold it back.
      if (start[len - 1] == '\r' && !at_eof_) --len;
      const bool room = begin_ != 0 || end_ != kBufferSize;
      if (len == 0 || (len <= held && !at_eof_ && room)) {
        long got = refill();
        if (got < 0) return Status::Error;
        continue;  // now followed by more bytes or the end
      }
    }
    if (!count(len)) return Status::Error;
    out = std::string_view(start, len);
    begin_ += len;
    return Status::Ok;
  }
}

void LineSource::unread(std::size_t n) {
  n = std::min(n, begin_);
  begin_ -= n;
  held_ = n;
  line_bytes_ -= std::min(n, line_bytes_);
}

}  // namespace text
