#pragma once
// The settings store's reading rule for an integer, shared by every store
// (the settings file, the test doubles, a browser's storage): an optional sign
// and decimal digits, nothing else, within the 32-bit signed range.

#include <string_view>

namespace zampo {

inline bool parse_int32(std::string_view text, int& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace zampo
