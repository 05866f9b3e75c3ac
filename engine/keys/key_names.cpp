#include "keys/key_names.h"

#include <array>
#include <cstddef>

namespace zampo {

namespace {

constexpr int kFirstFunctionKey = 112;  // F1; F2 to F24 follow
constexpr std::string_view kFunctionKeys[] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                              "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                              "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";

// The keys that are no letter, digit or function key.
constexpr KeyName kNamedKeys[] = {
    {"Backspace", 8},
    {"Tab", 9},
    // Either Enter key: the main one's name, then the keypad's.
    {"Return", 13},
    {"Enter", 13},
    {"Shift", 16},
    {"Control", 17},
    {"Ctrl", 17},
    {"Alt", 18},
    {"Pause", 19},
    {"Esc", 27},
    {"Escape", 27},
    {"Space", 32},
    {"PgUp", 33},
    {"PageUp", 33},
    {"PgDown", 34},
    {"PageDown", 34},
    {"End", 35},
    {"Home", 36},
    {"Left", 37},
    {"Up", 38},
    {"Right", 39},
    {"Down", 40},
    {"Ins", 45},
    {"Insert", 45},
    {"Del", 46},
    {"Delete", 46},
    {"Meta", 91},
    // The punctuation keys of a US keyboard, by what they give unshifted.
    {";", 186},
    {"=", 187},
    {"-", 189},
    {".", 190},
    {"/", 191},
    {"`", 192},
    {"[", 219},
    {"\\", 220},
    {"]", 221},
    {"'", 222},
};

// What a browser calls the named keys: the table's spelling where it is the
// browser's, else its own.
constexpr std::string_view kBrowserSpellings[] = {
    "Backspace", "Tab", "Enter", "Shift",     "Control", "Alt",        "Pause",     "Escape", " ",      "PageUp",
    "PageDown",  "End", "Home",  "ArrowLeft", "ArrowUp", "ArrowRight", "ArrowDown", "Insert", "Delete", "Meta",
    ";",         "=",   "-",     ".",         "/",       "`",          "[",         "\\",     "]",      "'"};

constexpr std::size_t kCount = std::size(kNamedKeys) + kLetters.size() + kDigits.size() + std::size(kFunctionKeys);

constexpr auto kTable = [] {
  std::array<KeyName, kCount> table{};
  std::size_t at = 0;
  for (const KeyName& k : kNamedKeys) table[at++] = k;
  for (std::size_t i = 0; i < kLetters.size(); ++i) table[at++] = {kLetters.substr(i, 1), 'A' + static_cast<int>(i)};
  for (std::size_t i = 0; i < kDigits.size(); ++i) table[at++] = {kDigits.substr(i, 1), '0' + static_cast<int>(i)};
  for (std::size_t i = 0; i < std::size(kFunctionKeys); ++i)
    table[at++] = {kFunctionKeys[i], kFirstFunctionKey + static_cast<int>(i)};
  return table;
}();

// Each browser spelling with the code of the table's key it spells: the space
// bar and the arrows by their codes, every other one by the table's own name.
constexpr int code_of_browser_spelling(std::string_view spelling) {
  if (spelling == " ") return 32;
  if (spelling == "ArrowLeft") return 37;
  if (spelling == "ArrowUp") return 38;
  if (spelling == "ArrowRight") return 39;
  if (spelling == "ArrowDown") return 40;
  for (const KeyName& k : kNamedKeys) {
    if (k.name == spelling) return k.code;
  }
  return 0;
}

constexpr std::size_t kBrowserCount = std::size(kBrowserSpellings) + std::size(kFunctionKeys);

constexpr auto kBrowserTable = [] {
  std::array<KeyName, kBrowserCount> table{};
  std::size_t at = 0;
  for (const std::string_view spelling : kBrowserSpellings)
    table[at++] = {spelling, code_of_browser_spelling(spelling)};
  for (std::size_t i = 0; i < std::size(kFunctionKeys); ++i)
    table[at++] = {kFunctionKeys[i], kFirstFunctionKey + static_cast<int>(i)};
  return table;
}();
constexpr bool every_spelling_known() {
  for (const KeyName& k : kBrowserTable) {
    if (k.code == 0) return false;
  }
  return true;
}
static_assert(every_spelling_known(), "every browser spelling is a key of the table");

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const KeyName> key_names() { return kTable; }

std::span<const KeyName> browser_key_names() { return kBrowserTable; }

std::optional<int> key_named(std::string_view name) {
  for (const KeyName& k : kTable) {
    if (same_name(k.name, name)) return k.code;
  }
  return std::nullopt;
}

std::string_view key_name(int code) {
  for (const KeyName& k : kTable) {
    if (k.code == code) return k.name;
  }
  return {};
}

}  // namespace zampo
