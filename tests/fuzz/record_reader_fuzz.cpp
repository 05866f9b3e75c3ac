// libFuzzer target for the game records: any bytes are read without fault or
// refused with a line; what is read writes back as a text that reads the same;
// and the replay of whatever was read ends, with or without a mismatch.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "replay/record.h"
#include "replay/replayer.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zampo::replay;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Record record;
  try {
    record = parse_record(bytes);
  } catch (const RecordError& e) {
    check(e.line() >= 0 && e.line() <= static_cast<int>(size) + 1);
    return 0;
  }
  const std::string text = to_text(record);
  check(to_text(parse_record(text)) == text);
  const Verdict v = verify(record);
  check(v.ticks + v.inputs <= record.events.size());
  return 0;
}
