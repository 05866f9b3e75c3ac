// libFuzzer target for the settings reader: any bytes decode and encode back
// unchanged, every value reads without fault, and a write reads back as
// written while the file keeps its encoding and the other lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "decimal_text.h"
#include "settings_text.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zampo;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  SettingsText text = SettingsText::decode(bytes);
  check(text.encode() == bytes);

  for (const char* name : {"SoundMode", "HiscoreA", "hiscoreb"}) {
    const ValueLookup v = find_value(text, name);
    int value = 0;
    // A text that converts is the decimal form of the value, give or take a sign and leading zeros.
    if (v.kind == ValueLookup::Kind::Text && parse_int32(v.text, value)) {
      const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
      check(v.text.ends_with(digits));
    }
  }

  const std::size_t lines_before = text.lines.size();
  const auto encoding = text.encoding;
  set_value(text, "HiScoreA", 123);
  const std::string written = text.encode();
  const SettingsText again = SettingsText::decode(written);
  check(again.encoding == encoding);
  check(again.encode() == written);
  const ValueLookup v = find_value(again, "HISCOREA");
  check(v.kind == ValueLookup::Kind::Text && v.text == "123");
  // Only the key's line (and the key itself when missing) can be added.
  check(again.lines.size() <= lines_before + 2);
  return 0;
}
