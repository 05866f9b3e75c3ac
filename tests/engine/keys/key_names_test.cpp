// The names a stored value may give a key, and the code each stands for.
#include "keys/key_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace zampo {
namespace {

TEST(KeyNames, EachNameStandsForItsKeyWhateverItsCase) {
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"Left", 37},     {"left", 37},  {"RIGHT", 39},    {"Up", 38},    {"Down", 40},   {"Control", 17},
      {"ctrl", 17},     {"Shift", 16}, {"Alt", 18},      {"Meta", 91},  {"Space", 32},  {"Return", 13},
      {"Enter", 13},    {"Tab", 9},    {"Backspace", 8}, {"Ins", 45},   {"Insert", 45}, {"Del", 46},
      {"delete", 46},   {"Home", 36},  {"End", 35},      {"PgUp", 33},  {"PageUp", 33}, {"PgDown", 34},
      {"pagedown", 34}, {"Esc", 27},   {"Escape", 27},   {"Pause", 19}, {"a", 65},      {"Z", 90},
      {"0", 48},        {"7", 55},     {"F1", 112},      {"f12", 123},  {"F24", 135},   {";", 186},
      {"=", 187},       {"-", 189},    {".", 190},       {"/", 191},    {"`", 192},     {"[", 219},
      {"\\", 220},      {"]", 221},    {"'", 222},
  };
  for (const auto& c : cases) EXPECT_EQ(key_named(c.name), c.code) << c.name;
}

TEST(KeyNames, WhatNamesNoKey) {
  // A shifted character, the comma that separates names, a key with a
  // modifier, blanks (the value's reader trims them), letters beyond ASCII.
  for (const char* name :
       {"", " ", "Left ", "AB", "F0", "F25", "Ctrl+A", ":", ",", "+", "\xc3\xa9", "Sideways", "Num+1"})
    EXPECT_FALSE(key_named(name).has_value()) << '"' << name << '"';
}

TEST(KeyNames, AKeyIsCalledByItsFirstName) {
  const struct {
    int code;
    const char* name;
  } cases[] = {{17, "Control"}, {13, "Return"}, {27, "Esc"}, {33, "PgUp"}, {34, "PgDown"}, {45, "Ins"},
               {46, "Del"},     {65, "A"},      {112, "F1"}, {122, "F11"}, {220, "\\"}};
  for (const auto& c : cases) EXPECT_EQ(key_name(c.code), c.name) << c.code;
  EXPECT_EQ(key_name(0), "");
  EXPECT_EQ(key_name(188), "") << "the comma key has no name";
}

TEST(KeyNames, NoSpellingTwiceAndEveryNameLeadsBackToItsKey) {
  std::set<std::string> seen;
  for (const KeyName& k : key_names()) {
    std::string folded(k.name);
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(seen.insert(folded).second) << k.name;
    EXPECT_EQ(key_named(k.name), k.code) << k.name;
    EXPECT_EQ(key_named(key_name(k.code)), k.code) << k.name;
  }
}

}  // namespace
}  // namespace zampo

namespace zampo {
namespace {

// A browser's spelling is the engine's name of the same key, but for the space
// bar and the arrows, which it spells its own way.
TEST(KeyNames, TheBrowsersSpellingsAreTheTablesKeys) {
  const struct {
    std::string_view browser, engine;
  } own[] = {{" ", "Space"}, {"ArrowLeft", "Left"}, {"ArrowUp", "Up"}, {"ArrowRight", "Right"}, {"ArrowDown", "Down"}};
  for (const KeyName& k : browser_key_names()) {
    SCOPED_TRACE(std::string(k.name));
    std::string_view name = k.name;
    for (const auto& o : own)
      if (o.browser == k.name) name = o.engine;
    EXPECT_EQ(key_named(name), k.code);
  }
}

}  // namespace
}  // namespace zampo
