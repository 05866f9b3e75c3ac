#pragma once
// The forms of the values a hall of fame is reached with, for both front
// ends: the player's name as the hall takes it, and the player's key (the
// token made on first use that tells the hall this player's records from
// another's). A stored value not of its form counts as none.

#include <cstddef>
#include <string_view>

namespace zampo {

inline constexpr std::size_t kHallNameMaxLength = 24;
// A key is 128 bits as 32 hexadecimal digits.
inline constexpr std::size_t kHallKeyDigits = 32;

// 1 to 24 characters, each an ASCII letter or digit, a blank, '-', '_' or '.',
// not all of them blanks: a board would show such a player as no name.
constexpr bool hall_name_ok(std::string_view name) {
  if (name.empty() || name.size() > kHallNameMaxLength) return false;
  bool blank = true;
  for (const char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != ' ' && c != '-' && c != '_' && c != '.') return false;
    if (c != ' ') blank = false;
  }
  return !blank;
}

// 32 hexadecimal digits, of either case.
constexpr bool hall_key_ok(std::string_view key) {
  if (key.size() != kHallKeyDigits) return false;
  for (const char c : key) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

}  // namespace zampo
