#include "runtime/statements.h"

#include "run_state.h"
#include "runtime/failure.h"
#include "runtime/units.h"

namespace runtime {

namespace {

// Each finished record goes out at once.
class UnitSink final : public text::RecordSink {
 public:
  explicit UnitSink(int unit) : unit_(unit) {}
  void put(text::Record& record) override { write_record(unit_, record); }

 private:
  int unit_;
};

}  // namespace

void write_edited(int unit, std::span<const text::Item> layout,
                  std::initializer_list<float> values) {
  UnitSink sink(unit);
  text::render_edited(layout, std::span<const float>(values.begin(), values.size()), sink);
}

void write_free(int unit, std::initializer_list<text::FreeItem> items) {
  UnitSink sink(unit);
  text::render_free(std::span<const text::FreeItem>(items.begin(), items.size()), sink);
}

ReadOutcome read_free(int unit, std::initializer_list<text::Target> targets, Branches branches) {
  const std::span<const text::Target> list(targets.begin(), targets.size());
  switch (text::read_values(line_source(unit), list)) {
    case text::ReadStatus::Ok:
      return ReadOutcome::Ok;
    case text::ReadStatus::SyntaxError:
      if (branches.failure) return ReadOutcome::Failure;
      fail(Failure::SyntaxError, unit);
    case text::ReadStatus::ConversionError:
      if (branches.failure) return ReadOutcome::Failure;
      fail(Failure::ConversionError, unit);
    case text::ReadStatus::End:
      if (branches.end) return ReadOutcome::End;
      fail(Failure::EndOfFile, unit);
    case text::ReadStatus::ReadError:
      // A file read with a failure branch takes it, as for any other failure.
      // The keyboard's failed read ends the run even so: its branch leads to
      // another read of the same failing source, which would never end.
      if (branches.failure && file_unit(unit) != nullptr) return ReadOutcome::Failure;
      fail(Failure::ReadError, unit);
  }
  fail(Failure::ReadError, unit);
}

char read_answer(int unit) {
  char answer = ' ';
  switch (text::read_character(line_source(unit), answer)) {
    case text::ReadStatus::Ok:
      return answer;
    case text::ReadStatus::End:
      fail(Failure::EndOfFile, unit);
    default:
      fail(Failure::ReadError, unit);
  }
}

}  // namespace runtime
