// The free-form input statement and the one-character read on a channel:
// the pure reader over the channel's lines, and the failure report for every
// outcome the statement has no branch for.
#include "textio/channel.h"
#include "textio/failure.h"
#include "textio/freeform.h"

namespace textio {

ReadOutcome read_free(int unit, std::initializer_list<Target> targets, Branches branches) {
  const std::span<const Target> list(targets.begin(), targets.size());
  switch (read_values(line_source(unit), list)) {
    case ReadStatus::Ok:
      return ReadOutcome::Ok;
    case ReadStatus::SyntaxError:
      if (branches.failure) return ReadOutcome::Failure;
      fail(Failure::SyntaxError, unit);
    case ReadStatus::ConversionError:
      if (branches.failure) return ReadOutcome::Failure;
      fail(Failure::ConversionError, unit);
    case ReadStatus::End:
      if (branches.end) return ReadOutcome::End;
      fail(Failure::EndOfFile, unit);
    case ReadStatus::ReadError:
      // Always fatal: a failure branch that leads to another read of the same
      // failing source would never end.
      fail(Failure::ReadError, unit);
  }
  fail(Failure::ReadError, unit);
}

char read_answer(int unit) {
  char answer = ' ';
  switch (read_character(line_source(unit), answer)) {
    case ReadStatus::Ok:
      return answer;
    case ReadStatus::End:
      fail(Failure::EndOfFile, unit);
    default:
      fail(Failure::ReadError, unit);
  }
}

}  // namespace textio
