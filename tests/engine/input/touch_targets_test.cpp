// What a finger presses: the device's small controls each take a target of a
// touch target's size, the nearest control where targets overlap.
#include "input/touch_targets.h"

#include <gtest/gtest.h>

#include "input.h"

namespace zampo {
namespace {

// 48 CSS px on a phone 390 px wide showing the 380 device pixels across: 46.8 device pixels.
constexpr double kPhoneTarget = 48.0 * 380 / 390;

// The expected key is 0 where the finger acts on the element itself and stands for no device key.
struct Case {
  const char* what;
  int x, y;
  ElementId element;
  int key;
};

// The points lie on the controls, just outside them and between neighbours. The pad changes from
// left to right between x 87 and 88, and a point between two buttons goes to the nearer one.
TEST(TouchTargets, EachControlTakesAFingertipsTargetTheNearestWhereTheyMeet) {
  Display display;
  // Hiding the lid and its tab gives the open state; while they are shown, the tab takes touches
  // of its own, as the last test checks.
  display.hide(Im_BaseTop);
  display.hide(Sh_Open);
  const Case cases[] = {
      {"the pad's right half", 106, 415, Sh_Movement, keys::kRight},
      {"the pad's left half", 70, 415, Sh_Movement, keys::kLeft},
      {"just above the printed pad, right", 106, 396, Sh_Movement, keys::kRight},
      {"just below the printed pad, left", 70, 434, Sh_Movement, keys::kLeft},
      {"the pad's last left column", 87, 415, Sh_Movement, keys::kLeft},
      {"the pad's first right column", 88, 415, Sh_Movement, keys::kRight},
      {"beside the pad's right end", 126, 415, Sh_Movement, keys::kRight},
      {"HIT", 291, 415, Puls_Hit, keys::kControl},
      {"beside HIT", 268, 415, Puls_Hit, keys::kControl},
      {"GAME A", 219, 504, Puls_GameA, 0},
      {"below GAME A", 219, 522, Puls_GameA, 0},
      {"between GAME A and GAME B, nearer A", 238, 500, Puls_GameA, 0},
      {"between GAME B and TIME, nearer TIME", 278, 500, Puls_Time, 0},
      {"above the ACL hole", 238, 530, Sh_ACL, 0},
      {"the ALARM hole: no target, the element under it", 278, 546, Sh_Alarm, 0},
      {"the screen", 190, 150, Sh_screen, 0},
      {"the case far from any control", 30, 560, Im_Base, 0},
  };
  // Element and key are checked separately, since both halves of the pad are the same element and
  // differ only in the key.
  for (const Case& c : cases) {
    const TouchTarget t = touch_target(display, c.x, c.y, kPhoneTarget);
    EXPECT_EQ(t.element, c.element) << c.what;
    EXPECT_EQ(t.key, c.key) << c.what;
  }
}

// A target size of 1 adds nothing around a control. The pad then starts at y 403 and 402 is bare
// case, whereas the phone's target still reaches the pad from 396.
TEST(TouchTargets, AtTheControlsOwnSizeTheyAreTheirElementsAlone) {
  Display display;
  display.hide(Im_BaseTop);
  display.hide(Sh_Open);
  EXPECT_EQ(touch_target(display, 106, 402, 1).element, Im_Base);
  EXPECT_EQ(touch_target(display, 106, 403, 1).key, keys::kRight);
  EXPECT_EQ(touch_target(display, 209, 504, 1).element, Im_Base);
}

// The same point, 192 278, is tried in both states: it is the tab while the lid is shown and plain
// case once both are hidden.
TEST(TouchTargets, TheLidsTabTakesTheFingerOnlyWhileTheLidIsClosed) {
  Display display;
  display.show(Im_Base);
  display.show(Im_BaseTop);
  display.show(Sh_Open);
  EXPECT_EQ(touch_target(display, 192, 278, kPhoneTarget).element, Sh_Open);
  // A closed lid does not block the controls outside it: the pad keeps its enlarged target.
  EXPECT_EQ(touch_target(display, 106, 396, kPhoneTarget).key, keys::kRight);
  display.hide(Im_BaseTop);
  display.hide(Sh_Open);
  EXPECT_EQ(touch_target(display, 192, 278, kPhoneTarget).element, Im_Base);
}

}  // namespace
}  // namespace zampo
