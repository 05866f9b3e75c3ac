#pragma once
// The values of the settings key, described once for both front ends: the
// desktop program and the browser's page take every name, default and range
// from this table (its rows are in setting_specs.inc).

#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>

#include "decimal_text.h"

namespace zampo {

enum class SettingType { Integer, Text };

// The front ends that keep a value, as bits.
enum FrontEnds : unsigned { kDesktop = 1, kPage = 2, kBothFrontEnds = kDesktop | kPage };

// One value of the settings key: its name, what it holds, what it reads as
// when it is missing or unusable, the range of integers that read as
// themselves, and the front ends that keep it.
struct SettingSpec {
  const char* name;
  SettingType type;
  int fallback;  // an integer's default
  int min;       // an integer's range, min..max
  int max;
  const char* text_fallback;  // a text's default; empty for an integer
  unsigned front_ends;

  constexpr bool holds(int value) const { return value >= min && value <= max; }
  constexpr bool kept_by(FrontEnds front_end) const { return (front_ends & front_end) != 0; }
  // What an integer found in the store reads as: itself within the range, else the default.
  constexpr int reads_as(int value) const { return holds(value) ? value : fallback; }
  // What an integer value reads as from its stored text, or from nothing stored.
  int reads_as_text(std::optional<std::string_view> text) const {
    return reads_as(text ? read_integer_text(*text, fallback) : fallback);
  }
};

namespace setting {

// Each value's place in the table.
enum Index : std::size_t {
#define ZAMPO_INTEGER_SETTING(name, ...) name,
#define ZAMPO_TEXT_SETTING(name, ...) name,
#include "setting_specs.inc"
#undef ZAMPO_INTEGER_SETTING
#undef ZAMPO_TEXT_SETTING
};

}  // namespace setting

// The table, in the order of its rows; an integer's range may be all of 32 bits.
inline constexpr int kLowestInt = std::numeric_limits<int>::min();
inline constexpr int kHighestInt = std::numeric_limits<int>::max();
inline constexpr SettingSpec kSettingSpecs[] = {
#define ZAMPO_INTEGER_SETTING(name, def, min, max, front_ends) \
  {#name, SettingType::Integer, def, min, max, "", front_ends},
#define ZAMPO_TEXT_SETTING(name, def, front_ends) {#name, SettingType::Text, 0, 0, 0, def, front_ends},
#include "setting_specs.inc"
#undef ZAMPO_INTEGER_SETTING
#undef ZAMPO_TEXT_SETTING
};

namespace setting {

// Each value by its name: setting::kZoom is the table's row of "Zoom".
#define ZAMPO_INTEGER_SETTING(name, ...) inline constexpr const SettingSpec& k##name = kSettingSpecs[name];
#define ZAMPO_TEXT_SETTING(name, ...) inline constexpr const SettingSpec& k##name = kSettingSpecs[name];
#include "setting_specs.inc"
#undef ZAMPO_INTEGER_SETTING
#undef ZAMPO_TEXT_SETTING

}  // namespace setting

// Names match as the store matches them, without regard to (ASCII) case.
constexpr bool same_setting_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The table's row of that name, whatever its case; nullptr when there is none.
constexpr const SettingSpec* find_setting(std::string_view name) {
  for (const SettingSpec& entry : kSettingSpecs) {
    if (same_setting_name(entry.name, name)) return &entry;
  }
  return nullptr;
}

}  // namespace zampo
