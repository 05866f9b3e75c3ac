// Group operations touch exactly their elements; unchanged flags repaint nothing.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fakes.h"

namespace zampo {
namespace {

using testing::TestRig;

// For groups whose names follow no common pattern.
std::set<std::string> names(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

// Puts the prefix before each suffix: "Im_Zampo1" with "down" and "up" gives Im_Zampo1down and
// Im_Zampo1up.
std::set<std::string> range(const std::string& prefix, std::initializer_list<std::string> suffixes) {
  std::set<std::string> out;
  for (const auto& s : suffixes) out.insert(prefix + s);
  return out;
}

// A name present in several sets is kept once, so a slip that repeats a name makes the result
// smaller than intended.
std::set<std::string> merge(std::initializer_list<std::set<std::string>> sets) {
  std::set<std::string> out;
  for (const auto& s : sets) out.insert(s.begin(), s.end());
  return out;
}

// Puts all elements into the same state, runs the operation and returns the names of those that
// flipped. An element set to the value it already had goes unnoticed, so a hide has to be tried
// with everything visible and a show with everything hidden.
std::set<std::string> changed(Device& d, const std::function<void(Device&)>& op, bool start_visible) {
  for (int i = 0; i < ElementCount; ++i) d.display().set_visible(static_cast<ElementId>(i), start_visible);
  op(d);
  std::set<std::string> out;
  for (int i = 0; i < ElementCount; ++i) {
    if (d.visible(static_cast<ElementId>(i)) != start_visible) out.insert(kElements[i].name);
  }
  return out;
}

// One set of names serves both directions, which states the rule being tested: the show lights
// exactly what the hide darkens.
struct GroupCase {
  const char* label;
  std::function<void(Device&)> hide;
  std::function<void(Device&)> show;
  std::set<std::string> touched;
};

// The suffix selects one picture of all four birds: "u" gives Im_Cincio1u to Im_Cincio4u.
std::set<std::string> bird_set(const std::string& suffix) {
  return range("Im_Cincio", {"1" + suffix, "2" + suffix, "3" + suffix, "4" + suffix});
}

TEST(GroupOperations, EachPairTouchesExactlyItsElements) {
  // Positions 1 to 4 have four pictures each, position 0 has two and position 5 has one: 16 + 2 +
  // 1 = 19.
  const auto dogs =
      merge({range("Im_Zampo1", {"down", "up", "Hup", "Hdown"}), range("Im_Zampo2", {"down", "up", "Hup", "Hdown"}),
             range("Im_Zampo3", {"down", "up", "Hup", "Hdown"}), range("Im_Zampo4", {"down", "up", "Hup", "Hdown"}),
             names({"Im_Zampo0down", "Im_Zampo0up", "Im_Zampo5down"})});
  // The first digit is the lane and the second the row, so row 2 is the names ending in 2.
  const auto row2 = names({"Im_Nota12", "Im_Nota22", "Im_Nota32", "Im_Nota42"});
  std::set<std::string> all_notes;
  // Each lane has five rows plus two extra pictures for row 4, so four lanes give 4 * 7 = 28
  // names.
  for (int lane = 1; lane <= 4; ++lane) {
    for (int row = 1; row <= 5; ++row) all_notes.insert("Im_Nota" + std::to_string(lane) + std::to_string(row));
    all_notes.insert("Im_Nota" + std::to_string(lane) + "4down1");
    all_notes.insert("Im_Nota" + std::to_string(lane) + "4down2");
  }
  const std::vector<GroupCase> cases = {
      {"Zampo", [](Device& d) { d.NascondiTuttoZampo(); }, [](Device& d) { d.MostraTuttoZampo(); }, dogs},
      {"CincioSu", [](Device& d) { d.NascondiTuttoCincioSu(); }, [](Device& d) { d.MostraTuttoCincioSu(); },
       bird_set("u")},
      {"CincioGiu", [](Device& d) { d.NascondiTuttoCincioGiu(); }, [](Device& d) { d.MostraTuttoCincioGiu(); },
       bird_set("d")},
      {"CincioZeta(2)", [](Device& d) { d.NascondiTuttoCincioZeta(2); }, [](Device& d) { d.MostraTuttoCincioZeta(2); },
       bird_set("z2")},
      {"Cincio", [](Device& d) { d.NascondiTuttoCincio(); }, [](Device& d) { d.MostraTuttoCincio(); },
       merge({bird_set("u"), bird_set("d"), bird_set("z1"), bird_set("z2"), bird_set("z3")})},
      {"NoteFila(2)", [](Device& d) { d.NascondiTuttoNoteFila(2); }, [](Device& d) { d.MostraTuttoNoteFila(2); }, row2},
      {"Note", [](Device& d) { d.NascondiTuttoNote(); }, [](Device& d) { d.MostraTuttoNote(); }, all_notes},
      {"Fondale", [](Device& d) { d.NascondiTuttoFondale(); }, [](Device& d) { d.MostraTuttoFondale(); },
       names({"Im_Albero", "Im_Albero2", "Im_Erba1", "Im_Erba2", "Im_Plat1", "Im_Plat2", "Im_Plat3", "Im_Plat4"})},
      {"ZampoSu(4)", [](Device& d) { d.NascondiZampoSu(4); }, [](Device& d) { d.MostraZampoSu(4); },
       names({"Im_Zampo4up"})},
  };
  // One rig can serve all rows because changed() resets the visibility of every element before
  // each operation.
  auto rig = TestRig::created();
  for (const auto& c : cases) {
    EXPECT_EQ(changed(rig->d(), c.hide, true), c.touched) << "hide " << c.label;
    EXPECT_EQ(changed(rig->d(), c.show, false), c.touched) << "show " << c.label;
  }
  // Guards the expected sets themselves: a misspelt or repeated suffix that collapsed two names
  // would show up here.
  EXPECT_EQ(all_notes.size(), 28u);
  EXPECT_EQ(dogs.size(), 19u);
}

// The hide clears the down picture and both hammer pictures, but the show lights only the down
// picture and Hup. A hide followed by a show therefore does not bring back a lit Hdown.
TEST(GroupOperations, ZampoGiuIsNotAMirrorPair) {
  auto rig = TestRig::created();
  Device& d = rig->d();
  EXPECT_EQ(changed(
                d, [](Device& x) { x.NascondiZampoGiu(3); }, true),
            names({"Im_Zampo3down", "Im_Zampo3Hup", "Im_Zampo3Hdown"}));
  EXPECT_EQ(changed(
                d, [](Device& x) { x.MostraZampoGiu(3); }, false),
            names({"Im_Zampo3down", "Im_Zampo3Hup"}));

  // Shown over a striking hammer, both hammer pictures stay up.
  d.NascondiTuttoZampo();
  d.show(Im_Zampo2Hdown);
  d.MostraZampoGiu(2);
  EXPECT_TRUE(d.visible(Im_Zampo2Hdown));
  EXPECT_TRUE(d.visible(Im_Zampo2Hup));
}

TEST(Display, OnlyARealChangeMarksTheRectangleDirty) {
  auto rig = TestRig::created();
  Device& d = rig->d();
  std::vector<Rect> dirty;
  d.display().set_dirty_listener([&](const Rect& r) { dirty.push_back(r); });

  d.show(Im_Base);                                 // already shown
  d.hide(Im_Crash);                                // already hidden
  d.display().set_picture(Im_NumPos1, NoElement);  // already empty
  EXPECT_TRUE(dirty.empty());

  d.show(Im_Crash);
  d.show(Im_Crash);
  // The second show found the element already visible, so there is one rectangle and not two.
  ASSERT_EQ(dirty.size(), 1u);
  // Position first, then size. The point 210,180 used by the hit test below lies 6 and 7 pixels
  // inside it.
  EXPECT_EQ(dirty[0], (Rect{204, 173, 23, 31}));

  // The first copy fills an empty digit slot; the second brings the same picture again and must
  // not repaint.
  d.display().copy_picture(Im_NumPos2, Im_Num7);
  d.display().copy_picture(Im_NumPos2, Im_Num7);
  ASSERT_EQ(dirty.size(), 2u);
  EXPECT_EQ(dirty[1], (Rect{84, 210, 8, 15}));
}

TEST(Display, HitTestFindsTheTopmostVisibleElement) {
  // A display on its own starts as the closed device, so no rig and no FormCreate are needed.
  Display d;
  struct Case {
    int x, y;
    ElementId expected;
  };
  const Case closed_device[] = {
      {5, 5, Im_Base},         // the photograph's edge, outside the lid
      {100, 100, Im_BaseTop},  // the lid over the screen
      {160, 290, Sh_Open},     // the tab lies over the lid
      {280, 400, Puls_Hit},    // a face without handlers still takes the press
      {215, 503, Puls_GameA}, {238, 545, Sh_ACL},
  };
  for (const auto& c : closed_device) EXPECT_EQ(d.hit_test(c.x, c.y), c.expected) << c.x << "," << c.y;

  // With the lid and its tab gone the screen area takes presses over every segment.
  d.hide(Im_BaseTop);
  // From here the layers over one point are peeled off from the top: 210,180 gives first the
  // screen area, then the segment, then the photograph. A hidden element no longer takes the
  // press.
  d.hide(Sh_Open);
  d.show(Im_Crash);
  EXPECT_EQ(d.hit_test(210, 180), Sh_screen);
  d.hide(Sh_screen);
  EXPECT_EQ(d.hit_test(210, 180), Im_Crash);
  d.hide(Im_Crash);
  EXPECT_EQ(d.hit_test(210, 180), Im_Base);
  // Points beyond the photograph hit nothing. Its left edge is at 0 and x = 380 is already
  // outside, so the right bound is exclusive.
  EXPECT_EQ(d.hit_test(-1, 10), NoElement);
  EXPECT_EQ(d.hit_test(380, 10), NoElement);
}

}  // namespace
}  // namespace zampo
