// The element table, the picture sharing and the index tables.
#include "elements/elements.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fakes.h"

namespace zampo {
namespace {

using testing::TestRig;

// Returns the table's name for an id as a std::string, so the tests below compare text by value
// and failure messages show an element's name instead of a number.
std::string name(ElementId id) { return element_info(id).name; }

// The counts sort the rows of kElements by picture kind, and the six sums cover the whole table: 6
// + 62 + 34 + 13 + 5 + 4 = 124. Adding, removing or retyping an element therefore breaks at least
// one expectation here, and a new element breaks both its kind's count and the total.
TEST(ElementTable, KindsAndCountsMatchTheAssetSet) {
  int jpeg = 0, bits1 = 0, bits4 = 0, copies = 0, areas = 0, empty = 0;
  for (const auto& s : kElements) {
    switch (s.picture) {
      case PictureKind::Jpeg: ++jpeg; break;
      case PictureKind::Bits1: ++bits1; break;
      case PictureKind::Bits4: ++bits4; break;
      case PictureKind::Copy: ++copies; break;
      case PictureKind::Area: ++areas; break;
      case PictureKind::None: ++empty; break;
    }
  }
  EXPECT_EQ(kElements.size(), 124u);
  EXPECT_EQ(jpeg, 6);
  EXPECT_EQ(bits1, 62);
  EXPECT_EQ(bits4, 34);
  EXPECT_EQ(copies, 13);
  EXPECT_EQ(areas, 2 + 3);  // Sh_screen, Sh_Open, Sh_Movement, Sh_ACL, Sh_Alarm
  EXPECT_EQ(empty, 4);      // the digit slots
}

// Ids are compared as numbers: a lower id is created earlier and lies underneath. Moving an entry
// of the enum can therefore change what covers what on the screen, even if no drawing code is
// touched.
TEST(ElementTable, CreationOrderFixesTheLayering) {
  // A few orderings the scene depends on: the branch under the birds, the
  // pianist under his hands and the piano, the lid over every segment.
  const std::pair<ElementId, ElementId> below_above[] = {
      {Im_Base, Im_Albero},     {Im_Albero, Im_Cincio1d}, {Im_Tastino1, Im_Tastino1hand1},
      {Im_Tastino1, Im_Piano1}, {Im_Tastino2, Im_Nota11}, {Im_NumPos1, Im_TimeAM},
      {Im_Num9, Sh_screen},     {Sh_screen, Im_BaseTop},  {Im_BaseTop, Puls_Hit},
      {Im_BaseTop, Sh_Open},
  };
  for (auto [below, above] : below_above) EXPECT_LT(below, above) << name(below) << " / " << name(above);
  // The two ends are pinned as well. With 124 elements, 0 and 123 are the first and last index, so
  // the ids can index the table directly.
  EXPECT_EQ(Im_Base, 0);
  EXPECT_EQ(Sh_Alarm, 123);
}

// The visible names are gathered into a set and compared as a whole, so an element that is wrongly
// visible fails the test just as a missing one does.
TEST(ElementTable, OnlyThePhotographsDigitSlotsAndClickAreasStartVisible) {
  const std::set<std::string> expected = {"Im_Base",   "Im_NumPos1", "Im_NumPos2",  "Im_NumPos3", "Im_NumPos4",
                                          "Sh_screen", "Im_BaseTop", "Puls_Hit",    "Puls_GameA", "Puls_GameB",
                                          "Puls_Time", "Sh_Open",    "Sh_Movement", "Sh_ACL",     "Sh_Alarm"};
  auto rig = TestRig::created();
  std::set<std::string> visible;
  for (int i = 0; i < ElementCount; ++i) {
    // The loop number serves both as the id asked of the device and as the row of kElements, which
    // holds only while the table is in id order.
    if (rig->d().visible(static_cast<ElementId>(i))) visible.insert(kElements[i].name);
  }
  EXPECT_EQ(visible, expected);
  // Visible does not mean that something is drawn: each digit slot is shown from the start but
  // holds no picture until one is assigned.
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(rig->d().display().picture(rig->d().DigitSlots[s]), NoElement);
}

// Thirteen pairs, the same number as the Copy rows counted above. Each source owns its picture and
// is never itself a copy: the z3 of birds 2, 3 and 4 all name Im_Cincio1z3 directly, so no chain
// has to be followed.
TEST(ElementTable, PictureSharingGivesEachCopyItsSourcesPictureAndKeepsItsOwnTransparency) {
  auto rig = TestRig::created();
  const Display& d = rig->d().display();
  const std::pair<ElementId, ElementId> copies[] = {
      {Im_Cincio2d, Im_Cincio1d},   {Im_Cincio2z1, Im_Cincio1z1}, {Im_Cincio2z2, Im_Cincio1z2},
      {Im_Cincio2z3, Im_Cincio1z3}, {Im_Cincio2u, Im_Cincio1u},   {Im_Cincio3z3, Im_Cincio1z3},
      {Im_Cincio4d, Im_Cincio3d},   {Im_Cincio4z1, Im_Cincio3z1}, {Im_Cincio4z2, Im_Cincio3z2},
      {Im_Cincio4z3, Im_Cincio1z3}, {Im_Cincio4u, Im_Cincio3u},   {Im_Miss2, Im_Miss1},
      {Im_Miss3, Im_Miss1},
  };
  // Both sides are checked: the picture the display ended up with and the copy_of entry in the
  // table it comes from.
  for (auto [to, from] : copies) {
    EXPECT_EQ(d.picture(to), from) << name(to);
    EXPECT_EQ(element_info(to).copy_of, from) << name(to);
  }
  // Transparency belongs to the element and not to the shared picture, so two copies may differ in
  // it.
  EXPECT_TRUE(element_info(Im_Cincio2u).transparent);
  EXPECT_FALSE(element_info(Im_Cincio3z3).transparent);
  // Every element with an asset of its own shows it; nothing else has a picture but the copies.
  for (int i = 0; i < ElementCount; ++i) {
    const auto id = static_cast<ElementId>(i);
    // Copies and digit slots match neither branch; the pairs above cover the copies, and the
    // visibility test covers the slots.
    if (kElements[i].has_own_asset()) {
      EXPECT_EQ(d.picture(id), id) << name(id);
    } else if (kElements[i].picture == PictureKind::Area) {
      EXPECT_EQ(d.picture(id), NoElement) << name(id);
    }
  }
}

// The expected names are built from the indices, so a swapped row or column shows up at once:
// NoteCells[3][2] must be Im_Nota32. Lanes, rows, platforms, birds, hands and slots count from 1;
// only the digit images count from 0.
TEST(IndexTables, AddressElementsByLaneRowPlatformAndBird) {
  auto rig = TestRig::created();
  Device& d = rig->d();
  for (int lane = 1; lane <= 4; ++lane) {
    for (int row = 1; row <= 5; ++row) {
      EXPECT_EQ(name(d.NoteCells[lane][row]), "Im_Nota" + std::to_string(lane) + std::to_string(row));
    }
    // The 4 is fixed, since a note is knocked away from row 4: lane 2 gives Im_Nota24down1 and
    // Im_Nota24down2.
    const std::string k = "Im_Nota" + std::to_string(lane) + "4down";
    EXPECT_EQ(name(d.KnockedNotes[lane].Down1), k + "1");
    EXPECT_EQ(name(d.KnockedNotes[lane].Down2), k + "2");
  }
  for (int p = 1; p <= 4; ++p) {
    const std::string z = "Im_Zampo" + std::to_string(p);
    EXPECT_EQ(name(d.ZampoPoses[p].Down), z + "down");
    EXPECT_EQ(name(d.ZampoPoses[p].Up), z + "up");
    EXPECT_EQ(name(d.ZampoPoses[p].HammerUp), z + "Hup");
    EXPECT_EQ(name(d.ZampoPoses[p].HammerDown), z + "Hdown");
    const std::string c = "Im_Cincio" + std::to_string(p);
    EXPECT_EQ(name(d.CincioBirds[p].Asleep), c + "d");
    EXPECT_EQ(name(d.CincioBirds[p].Awake), c + "u");
    EXPECT_EQ(name(d.CincioBirds[p].Z1), c + "z1");
    EXPECT_EQ(name(d.CincioBirds[p].Z2), c + "z2");
    EXPECT_EQ(name(d.CincioBirds[p].Z3), c + "z3");
    EXPECT_EQ(name(d.DigitSlots[p]), "Im_NumPos" + std::to_string(p));
  }
  for (int digit = 0; digit <= 9; ++digit) EXPECT_EQ(name(d.DigitImages[digit]), "Im_Num" + std::to_string(digit));
  for (int h = 1; h <= 3; ++h) EXPECT_EQ(name(d.PianoHands[h]), "Im_Tastino1hand" + std::to_string(h));
}

// The first index is the stage. Whole rows are compared for stages 11 to 20, so a change to row 10
// must be repeated in the ten rows after it.
TEST(IndexTables, SpawnOddsRowsElevenToTwentyRepeatRowTen) {
  auto rig = TestRig::created();
  const auto& t = rig->d().SpawnThresholds;
  EXPECT_EQ(t[1][0], 75);
  EXPECT_EQ(t[1][6], 50);
  EXPECT_EQ(t[9][6], 30);
  for (int stage = 11; stage <= 20; ++stage) EXPECT_EQ(t[stage], t[10]);
}

}  // namespace
}  // namespace zampo
