#pragma once
// The reading rule for an integer kept as decimal text: an optional sign and
// decimal digits, nothing else, within the 32-bit signed range. The settings
// stores all read by it (the settings file, the test doubles, and the page's
// storage through the binding), and so does the record reader.

#include <optional>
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

// The integer a store's text value holds: its text up to the first NUL (where
// a registry string ends) read by parse_int32; nothing when that is no integer.
inline std::optional<int> stored_integer(std::string_view text) {
  int value = 0;
  if (parse_int32(text.substr(0, text.find('\0')), value)) return value;
  return std::nullopt;
}

// What a store reads for a text value: the integer it holds, else def.
inline int read_integer_text(std::string_view text, int def) { return stored_integer(text).value_or(def); }

}  // namespace zampo
