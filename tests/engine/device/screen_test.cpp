// Screen presets, the miss indicator, the number display and the clock, read
// back from the elements as a user would see them.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fakes.h"

namespace zampo {
namespace {

using testing::TestRig;
using Names = std::set<std::string>;

// The screen's segments lie between the device photograph and the screen's click area.
bool is_segment(int i) { return i > Im_Base && i < Sh_screen; }

// Only the visible flag counts here, not what a slot displays. A digit slot without a picture is
// still listed, which is why kSlots appears in the expectations for blank screens.
Names shown_segments(const Device& d) {
  Names out;
  for (int i = 0; i < ElementCount; ++i) {
    if (is_segment(i) && d.visible(static_cast<ElementId>(i))) out.insert(kElements[i].name);
  }
  return out;
}

// Expectations built this way name only the exceptions, so a segment added to the element table
// counts as expected until it is left out here.
Names all_segments_except(const Names& left_out) {
  Names out;
  for (int i = 0; i < ElementCount; ++i) {
    if (is_segment(i) && !left_out.count(kElements[i].name)) out.insert(kElements[i].name);
  }
  return out;
}

// What the four digit slots read, a blank for a slot without picture.
std::string digits(const Device& d) {
  std::string out;
  for (int slot = 1; slot <= 4; ++slot) {
    const PictureRef p = d.display().picture(d.DigitSlots[slot]);
    const std::string name = p == NoElement ? "" : element_info(p).name;
    // A digit picture's name is Im_Num plus one character, seven in all, so Im_Num7 reads as '7'.
    // The length check keeps longer names such as Im_NumPos1 from passing as digits, and a picture
    // that is no digit reads as '?'.
    out += name.rfind("Im_Num", 0) == 0 && name.size() == 7 ? name.back() : (p == NoElement ? ' ' : '?');
  }
  return out;
}

const Names kDigitPictures = {"Im_Num0", "Im_Num1", "Im_Num2", "Im_Num3", "Im_Num4",
                              "Im_Num5", "Im_Num6", "Im_Num7", "Im_Num8", "Im_Num9"};
const Names kBackdrop = {"Im_Albero", "Im_Albero2", "Im_Erba1", "Im_Erba2",
                         "Im_Plat1",  "Im_Plat2",   "Im_Plat3", "Im_Plat4"};
const Names kSlots = {"Im_NumPos1", "Im_NumPos2", "Im_NumPos3", "Im_NumPos4"};

Names merge(std::initializer_list<Names> sets) {
  Names out;
  for (const auto& s : sets) out.insert(s.begin(), s.end());
  return out;
}

// Sets visible flags only. The digit slots get no picture from this, so the backdrop case that
// starts here still reads four blanks.
void every_element_visible(Device& d) {
  for (int i = 0; i < ElementCount; ++i) d.display().show(static_cast<ElementId>(i));
}

struct PresetCase {
  const char* label;
  std::function<void(Device&)> before;
  std::function<void(Device&)> preset;
  Names shown;
  std::string digits;
  int miss_count;
};

// Running the same preset from different starting screens separates what it sets from what it
// leaves alone. PreparaSchermo keeps Im_GameA lit after a fill but does not light it on a fresh
// screen, and MissCount stays 3 or 0 as it was. SvuotaSchermo resets MissCount to 0, yet the slots
// still read 1200.
TEST(ScreenPresets, LeaveExactlyTheirSegmentsShown) {
  const auto fill = [](Device& d) { d.RiempiSchermo(); };
  const std::vector<PresetCase> cases = {
      {"fill a fresh screen", [](Device&) {}, fill, all_segments_except(merge({kDigitPictures, {"Im_TimePM"}})), "1200",
       3},
      {"empty after fill", fill, [](Device& d) { d.SvuotaSchermo(); }, merge({kSlots, {"Im_GameA", "Im_GameB"}}),
       "1200", 0},
      {"backdrop after fill", fill, [](Device& d) { d.PreparaSchermo(); },
       merge({kBackdrop, kSlots, {"Im_Piano1", "Im_GameA", "Im_GameB", "Im_TimeAM", "Im_TimePP"}}), "1200", 3},
      {"backdrop with every element on", every_element_visible, [](Device& d) { d.PreparaSchermo(); },
       merge({kBackdrop,
              kSlots,
              kDigitPictures,
              {"Im_Piano1", "Im_GameA", "Im_GameB", "Im_TimeAM", "Im_TimePM", "Im_TimePP"}}),
       "    ", 0},
      {"backdrop on a fresh screen", [](Device&) {}, [](Device& d) { d.PreparaSchermo(); }, merge({kBackdrop, kSlots}),
       "    ", 0},
      // No preset touches the digit pictures: they stay as they were.
      {"fill with every element on", every_element_visible, fill, all_segments_except({"Im_TimePM"}), "1200", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto rig = TestRig::created();
    Device& d = rig->d();
    c.before(d);
    c.preset(d);
    EXPECT_EQ(shown_segments(d), c.shown);
    EXPECT_EQ(digits(d), c.digits);
    EXPECT_EQ(d.MissCount, c.miss_count);
  }
}

// A count outside 0 to 3 must leave the indicator as it stands. That takes two starting points for
// the value 4: from 3 misses all four segments stay lit, from 0 none appears, so neither clearing
// nor filling the row would pass. The slots are merged in because they are visible on a new
// device.
TEST(MissIndicator, FollowsMissCountAndIgnoresOtherValues) {
  const Names none = {};
  const Names all = {"Im_Miss0", "Im_Miss1", "Im_Miss2", "Im_Miss3"};
  struct Case {
    int before, count;
    Names shown;
  } cases[] = {
      {3, 0, none},
      {0, 1, {"Im_Miss0", "Im_Miss1"}},
      {0, 2, {"Im_Miss0", "Im_Miss1", "Im_Miss2"}},
      {0, 3, all},
      {3, 4, all},
      {0, 4, none},
      {3, -1, all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " -> " + std::to_string(c.count));
    auto rig = TestRig::created();
    Device& d = rig->d();
    d.MissCount = c.before;
    d.MostraMiss();
    d.MissCount = c.count;
    d.MostraMiss();
    EXPECT_EQ(shown_segments(d), merge({c.shown, kSlots}));
  }
}

// Slot one must be blanked actively, since the fill before it leaves 1200 in the slots: 1205 then
// reads as a blank and 205. INT_MIN is included because its negation does not fit in an int.
TEST(NumberDisplay, ShowsTheLastThreeDigitsWithSlotOneBlank) {
  struct Case {
    int value;
    const char* reads;
  } cases[] = {
      {0, " 000"},
      {7, " 007"},
      {42, " 042"},
      {999, " 999"},
      {1000, " 000"},
      {1205, " 205"},
      {1999, " 999"},
      // Negative values only come from a hand-edited high score; they read as zero.
      {-5, " 000"},
      {INT_MIN, " 000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    auto rig = TestRig::created();
    Device& d = rig->d();
    d.RiempiSchermo();  // every slot holds a digit first
    // A separate variable is passed so that the check below can tell whether TrasformaScore
    // changed its argument.
    int value = c.value;
    d.TrasformaScore(value);
    EXPECT_EQ(digits(d), c.reads);
    EXPECT_EQ(value, c.value);
    for (int slot = 1; slot <= 4; ++slot) EXPECT_TRUE(d.visible(d.DigitSlots[slot]));
  }
}

// One device runs through all the cases, so each tick has to replace what the previous one drew.
// The start is deliberately wrong for midnight: the slots read 888 with slot one blank, PM is lit
// and AM is dark, so the first tick must change all of it. Hour 0 reads as 12 AM, hour 12 as 12
// PM, and 13:07 as 107 with slot one blank.
TEST(Clock, DrawsTheLocalTimeInTwelveHourFormEverySecond) {
  struct Case {
    int hour, minute;
    const char* reads;
    bool pm;
  } cases[] = {
      {0, 0, "1200", false}, {0, 5, "1205", false}, {9, 30, " 930", false}, {10, 0, "1000", false},
      {12, 0, "1200", true}, {13, 7, " 107", true}, {21, 9, " 909", true},  {23, 59, "1159", true},
  };
  auto rig = TestRig::created();
  Device& d = rig->d();
  d.RiempiSchermo();
  int other = 888;
  d.TrasformaScore(other);
  d.show(Im_TimePM);
  d.hide(Im_TimeAM);
  // The handler itself must raise this interval to 1000, which the loop checks after each tick.
  d.TimerClock.set_interval(1);
  d.TimerClock.set_enabled(true);
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    rig->clock.time = {c.hour, c.minute};
    // The first tick comes at once, every later one a second after the previous.
    const std::string before = digits(d);
    // Stopping one millisecond short of the tick shows that the new time is not drawn early; the
    // next advance of 1 lands exactly on it.
    rig->timers.advance(first ? 0 : 999);
    EXPECT_EQ(digits(d), before);
    rig->timers.advance(1);
    first = false;
    EXPECT_EQ(digits(d), c.reads);
    EXPECT_EQ(d.visible(Im_TimePM), c.pm);
    EXPECT_EQ(d.visible(Im_TimeAM), !c.pm);
    EXPECT_TRUE(d.visible(Im_TimePP));
    EXPECT_EQ(d.TimerClock.interval(), 1000u);
  }
}

}  // namespace
}  // namespace zampo
