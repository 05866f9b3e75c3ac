// The table of stored values and the one rule that reads an integer from a
// stored text, which every store and both front ends take from the engine.
#include "settings/setting_specs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fakes.h"
#include "integer_text_cases.h"

namespace zampo {
namespace {

// These tests walk kSettingSpecs row by row and check it against find_setting, the named constants
// and each front end's list. The reading tests then take stored text through the plain integer
// rule, and after it through a row's own range, each time both directly and by way of a
// MemorySettings store. That store's text map is filled under lower-case names, which is why names
// are folded here with the store's own function.
std::string lower(std::string s) { return testing::MemorySettings::lower(std::move(s)); }

// Names come out in table order, so the lists compared with this result fix the order of the rows
// too.
std::vector<std::string> kept_by(FrontEnds front_end) {
  std::vector<std::string> names;
  for (const SettingSpec& entry : kSettingSpecs) {
    if (entry.kept_by(front_end)) names.emplace_back(entry.name);
  }
  return names;
}

TEST(SettingSpecs, EveryDefaultReadsAsItselfAndEveryNameIsOneValueWhateverItsCase) {
  std::set<std::string> names;
  for (const SettingSpec& entry : kSettingSpecs) {
    SCOPED_TRACE(entry.name);
    // insert reports false for a name already in the set; folding first makes two names that
    // differ only in case collide.
    EXPECT_TRUE(names.insert(lower(entry.name)).second) << "a second value of that name";
    EXPECT_NE(entry.front_ends & kBothFrontEnds, 0u) << "kept by no front end";
    // Comparing addresses proves the lookup lands on this very row, not on an equal copy.
    EXPECT_EQ(find_setting(lower(entry.name)), &entry);
    if (entry.type == SettingType::Integer) {
      EXPECT_LE(entry.min, entry.max);
      EXPECT_TRUE(entry.holds(entry.fallback));
      EXPECT_STREQ(entry.text_fallback, "");
    }
  }
  EXPECT_EQ(find_setting("NoSuchValue"), nullptr);
  // A leading part of "Zoom" must not match.
  EXPECT_EQ(find_setting("Zoo"), nullptr);
}

// The lists docs/settings.md gives for the program and the page.
TEST(SettingSpecs, TheProgramKeepsEveryValueAndThePageAllButFullscreen) {
  const std::vector<std::string> desktop = {
      "HiScoreA",  "HiScoreB", "SoundMode", "Zoom",     "Fullscreen", "Muted",      "PauseWhenInactive", "KeysLeft",
      "KeysRight", "KeysHit",  "HallKey",   "HallName", "HallServer", "PanelGhost", "PanelResponse"};
  // HallServer is absent here as well as Fullscreen; the other thirteen names keep the desktop
  // order.
  const std::vector<std::string> page = {"HiScoreA",          "HiScoreB",   "SoundMode",    "Zoom",    "Muted",
                                         "PauseWhenInactive", "KeysLeft",   "KeysRight",    "KeysHit", "HallKey",
                                         "HallName",          "PanelGhost", "PanelResponse"};
  EXPECT_EQ(kept_by(kDesktop), desktop);
  EXPECT_EQ(kept_by(kPage), page);
}

// The named constants are the table's rows, not copies of them.
TEST(SettingSpecs, EachNamedValueIsItsRowOfTheTable) {
  EXPECT_EQ(&setting::kHiScoreA, find_setting("HiscoreA"));
  EXPECT_EQ(&setting::kSoundMode, find_setting("SoundMode"));
  EXPECT_EQ(&setting::kKeysHit, find_setting("keyshit"));
  EXPECT_EQ(setting::kKeysHit.type, SettingType::Text);
}

TEST(IntegerTextRule, EveryCaseOfTheTableReadsAsItSays) {
  for (const IntegerTextCase& c : integer_text_cases()) {
    SCOPED_TRACE(::testing::PrintToString(c));
    if (c.text) {
      EXPECT_EQ(read_integer_text(*c.text, IntegerTextCase::kDefault), c.value);
      const auto stored = stored_integer(*c.text);
      // stored_integer may come back empty, which value_or turns into the default so that both
      // readers can be held to one expected value.
      EXPECT_EQ(stored.value_or(IntegerTextCase::kDefault), c.value);
    }
    testing::MemorySettings memory;
    // A case without text leaves the map empty, so the read below covers a missing value.
    if (c.text) memory.text["hiscorea"] = *c.text;
    EXPECT_EQ(memory.ReadInteger("", "HISCOREA", IntegerTextCase::kDefault), c.value);
  }
}

// Over the reading rule, a value's range: an integer outside it reads as the value's default.
TEST(IntegerTextRule, AStoredIntegerOutsideItsValuesRangeReadsAsTheDefault) {
  struct Case {
    const SettingSpec& entry;
    std::optional<std::string> text;
    int value;
  };
  // Out-of-range integers are not clamped: Zoom "5" lies above 4 and reads as the default 1, not
  // as 4. The lowest int is written as a subtraction because 2147483648 does not fit a 32-bit int.
  const Case cases[] = {
      {setting::kZoom, "3", 3},
      {setting::kZoom, "4", 4},
      {setting::kZoom, "5", 1},
      {setting::kZoom, "0", 0},  // as large as it fits
      {setting::kZoom, "-1", 1},
      {setting::kZoom, "two", 1},
      {setting::kZoom, std::nullopt, 1},
      {setting::kSoundMode, "-1", -1},
      {setting::kSoundMode, "2", 2},
      {setting::kSoundMode, "-2", -1},
      {setting::kSoundMode, "3", -1},
      {setting::kSoundMode, "", -1},
      {setting::kMuted, "1", 1},
      {setting::kMuted, "2", 0},
      {setting::kHiScoreA, "-2147483648", -2147483647 - 1},
      {setting::kHiScoreB, "2147483648", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry.name) + "=" + c.text.value_or("(missing)"));
    EXPECT_EQ(c.entry.reads_as_text(c.text), c.value);
    testing::MemorySettings memory;
    if (c.text) memory.text[lower(c.entry.name)] = *c.text;
    EXPECT_EQ(read_setting(memory, c.entry), c.value);
  }
}

}  // namespace
}  // namespace zampo
