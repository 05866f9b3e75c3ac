#pragma once
// The bytes of an ASCII text in UTF-16 with its byte-order mark: little-endian
// as the registry editor writes it, or big-endian.

#include <string>

namespace zampo {

inline std::string utf16(const std::string& ascii, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    out += big_endian ? '\0' : c;
    out += big_endian ? c : '\0';
  }
  return out;
}

inline std::string utf16le(const std::string& ascii) { return utf16(ascii, false); }
inline std::string utf16be(const std::string& ascii) { return utf16(ascii, true); }

}  // namespace zampo
