// Output statements on a channel: each finished record goes out at once.
#include "textio/channel.h"
#include "textio/statement.h"

namespace textio {
namespace {

class ChannelSink final : public RecordSink {
 public:
  explicit ChannelSink(int unit) : unit_(unit) {}
  void put(Record& record) override { write_record(unit_, record); }

 private:
  int unit_;
};

}  // namespace

void write_edited(int unit, std::span<const Item> layout, std::initializer_list<float> values) {
  ChannelSink sink(unit);
  render_edited(layout, std::span<const float>(values.begin(), values.size()), sink);
}

void write_free(int unit, std::initializer_list<FreeItem> items) {
  ChannelSink sink(unit);
  render_free(std::span<const FreeItem>(items.begin(), items.size()), sink);
}

}  // namespace textio
