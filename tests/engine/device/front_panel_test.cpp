// The device buttons drive GameMode; a drag moves the window by the pointer's displacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakes.h"

namespace zampo {
namespace {

using testing::TestRig;

constexpr auto L = MouseButton::Left;
constexpr auto R = MouseButton::Right;
constexpr auto M = MouseButton::Middle;

// The button defaults to left, so the constants below are left clicks and a table row spells out R
// or M only when it tests another button.
struct Click {
  ElementId target;
  MouseButton button = L;
};

// The ACL button and the lid tab are left out, so the test checks for a face hidden under the
// pointer on these three alone.
bool is_face(ElementId e) { return e == Puls_GameA || e == Puls_GameB || e == Puls_Time; }

// A press and a release on the element, as the window routes them.
void click(Device& d, Click c, bool* face_while_held = nullptr) {
  // On the press the shift state names the button going down; on the release it is empty, because
  // nothing is held any more.
  ShiftState held;
  held.left = c.button == L;
  held.right = c.button == R;
  held.middle = c.button == M;
  d.mouse_down(c.target, c.button, held, 1, 1);
  // Sampled between press and release, the one moment when the face can be seen hidden; after the
  // release it is back.
  if (face_while_held) *face_while_held = d.visible(c.target);
  d.mouse_up(c.target, c.button, ShiftState{}, 1, 1);
}

int stops(const TestRig& rig) {
  // rfind with start position 0 can match only at the front of the string, so this is a prefix
  // test: "Stop 3" counts, "Play 1 110" does not.
  return static_cast<int>(std::count_if(rig.sound_library.calls.begin(), rig.sound_library.calls.end(),
                                        [](const std::string& s) { return s.rfind("Stop", 0) == 0; }));
}

const Click kLid{Sh_Open}, kGameA{Puls_GameA}, kGameB{Puls_GameB}, kTime{Puls_Time}, kAcl{Sh_ACL};

// One click and the state it must leave. The clicks in before prepare the device and are not
// judged themselves. Rows that omit the last two numbers expect 0 for both, as when the lid is
// closed and no game has started.
struct ModeCase {
  const char* label;
  std::vector<Click> before;
  Click click;
  int mode;
  bool running, lid_open, intro_running, clock_running, silenced;
  int silent_lane = 0, lane_cursor = 0;
};

// Modes run 0 for the clock, 1 for Game A, 2 for Game B and 3 for the state after creation or ACL.
// A refused click is a row whose expected values equal those before it: Game B pressed while Game
// A runs must leave mode 1, lane 2 and cursor 3.
TEST(DeviceButtons, GameModeTransitionsAndRefusals) {
  const std::vector<ModeCase> cases = {
      // label, before, click, mode, running, lid, intro, clock, silenced, silent lane, cursor
      {"Game A, lid closed", {}, kGameA, 3, false, false, false, false, false},
      {"Game B, lid closed", {}, kGameB, 3, false, false, false, false, false},
      {"Time, lid closed", {}, kTime, 3, false, false, false, false, false},
      {"ACL, lid closed", {}, kAcl, 3, false, false, false, false, false},
      {"lid opened", {}, kLid, 3, false, true, false, false, false},
      {"lid tab, right button", {}, {Sh_Open, R}, 3, false, false, false, false, false},
      {"ACL in mode 3", {kLid}, kAcl, 3, false, true, false, false, false},
      {"Game A", {kLid}, kGameA, 1, true, true, true, false, false, 2, 3},
      {"Game B", {kLid}, kGameB, 2, true, true, true, false, false, 0, 2},
      {"Time", {kLid}, kTime, 0, false, true, false, true, false},
      {"Game A, right button", {kLid}, {Puls_GameA, R}, 3, false, true, false, false, false},
      {"Time, middle button", {kLid}, {Puls_Time, M}, 3, false, true, false, false, false},
      {"Game B while Game A runs", {kLid, kGameA}, kGameB, 1, true, true, true, false, false, 2, 3},
      {"Game A while Game A runs", {kLid, kGameA}, kGameA, 1, true, true, true, false, false, 2, 3},
      {"Time while Game B runs", {kLid, kGameB}, kTime, 2, true, true, true, false, false, 0, 2},
      {"ACL while Game A runs", {kLid, kGameA}, kAcl, 3, false, true, false, false, true, 2, 3},
      {"ACL, right button, while Game B runs", {kLid, kGameB}, {Sh_ACL, R}, 2, true, true, true, false, false, 0, 2},
      {"ACL in clock mode", {kLid, kTime}, kAcl, 3, false, true, false, false, true},
      {"Game B from the clock", {kLid, kTime}, kGameB, 2, true, true, true, false, false, 0, 2},
      {"Time again in clock mode", {kLid, kTime}, kTime, 0, false, true, false, true, false},
      {"Game A after ACL", {kLid, kGameB, kAcl}, kGameA, 1, true, true, true, false, false, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new rig per row keeps the mode, lid and timers of one case out of the next.
    auto rig = TestRig::created();
    rig->sound.SoundEnabled = true;
    Device& d = rig->d();
    for (const Click& b : c.before) click(d, b);
    // Taken after the preparation, so that a Stop call made by an ACL among the earlier clicks is
    // not charged to the click under test.
    const int stops_before = stops(*rig);
    bool face_while_held = true;
    click(d, c.click, &face_while_held);
    if (is_face(c.click.target)) {
      // Hiding the face is independent of acceptance: with the lid closed a left press on Game A
      // hides it although the mode stays 3, while a right press leaves it visible.
      EXPECT_EQ(face_while_held, c.click.button != L) << "a left press hides the face, accepted or not";
      EXPECT_TRUE(d.visible(c.click.target));
    }
    EXPECT_EQ(d.GameMode, c.mode);
    EXPECT_EQ(d.GameRunning, c.running);
    EXPECT_EQ(d.LidOpen, c.lid_open);
    // The lid picture must agree with the LidOpen flag: it covers the screen exactly while the
    // flag is false.
    EXPECT_EQ(d.visible(Im_BaseTop), !c.lid_open);
    EXPECT_EQ(d.TimerMusicaAvvio.enabled(), c.intro_running);
    EXPECT_EQ(d.TimerClock.enabled(), c.clock_running);
    EXPECT_EQ(stops(*rig) - stops_before, c.silenced ? 1 : 0);
    // ACL stops a running game but leaves these two alone: after Game A and ACL they still read 2
    // and 3.
    EXPECT_EQ(d.SilentLane, c.silent_lane);
    EXPECT_EQ(d.LaneCursor, c.lane_cursor);
  }
}

// What a held button shows: the high score with its mode marker, or the alarm time.
TEST(DeviceButtons, HeldButtonsShowHighScoreOrAlarmTime) {
  struct Case {
    ElementId button;
    bool game_a_marker, game_b_marker, pm, alarm_boy;
    const char* digits;
  } cases[] = {
      {Puls_GameA, true, false, false, false, " 042"},
      {Puls_GameB, false, true, false, false, " 205"},
      {Puls_Time, false, false, true, true, "1200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(element_info(c.button).name);
    // The rig is built by hand instead of through created(), so the stored high scores are in
    // place before FormCreate runs.
    auto rig = std::make_unique<TestRig>();
    rig->settings.text = {{"hiscorea", "42"}, {"hiscoreb", "1205"}};
    Device& d = rig->d();
    d.FormCreate();
    // With the lid closed the buttons are refused, so it has to be opened first.
    click(d, kLid);
    // There is no matching release: the checks below look at the display while the button is still
    // down.
    d.mouse_down(c.button, L, ShiftState{.left = true}, 1, 1);
    EXPECT_EQ(d.visible(Im_GameA), c.game_a_marker);
    EXPECT_EQ(d.visible(Im_GameB), c.game_b_marker);
    EXPECT_EQ(d.visible(Im_TimePM), c.pm);
    EXPECT_EQ(d.visible(Im_Tobo1), c.alarm_boy);
    EXPECT_FALSE(d.visible(Im_Zampo2down));
    EXPECT_FALSE(d.visible(Im_Miss1));
    std::string read;
    // Slots count from 1. A slot without a picture reads as a space; otherwise the seventh
    // character of the picture's name is its digit, as in Im_Num7. A stored 42 therefore reads "
    // 042", and a stored 1205 reads " 205" because only its last three digits are shown.
    for (int slot = 1; slot <= 4; ++slot) {
      const PictureRef p = d.display().picture(d.DigitSlots[slot]);
      read += p == NoElement ? ' ' : element_info(p).name[6];
    }
    EXPECT_EQ(read, c.digits);
  }
}

// Pointer positions on the desktop; the window routes them relative to the pressed element.
struct DragCase {
  // The button pressed and the button held while moving are separate fields, so a row can press
  // with the right button and then drag with the left. The expected displacement is the last
  // position minus the first: from -300,100 to -100,300 gives 200,200, whatever lies between.
  const char* label;
  ElementId area;
  MouseButton press_button;
  bool left_held_while_moving;
  std::vector<std::pair<int, int>> path;  // desktop positions, the first is the press
  int dx, dy;                             // expected displacement of the window
};

TEST(DeviceWindow, DragMovesTheWindowByThePointersDisplacement) {
  const std::vector<DragCase> cases = {
      {"photograph", Im_Base, L, true, {{-390, 10}, {-365, -5}}, 25, -15},
      {"screen area, several moves", Sh_screen, L, true, {{-300, 100}, {-290, 120}, {-320, 90}, {-100, 300}}, 200, 200},
      {"closed lid, off the desktop", Im_BaseTop, L, true, {{-350, 20}, {-900, -600}}, -550, -620},
      {"moving with no button held", Im_Base, L, false, {{-390, 10}, {-300, 50}}, 0, 0},
      {"right press records the origin", Im_Base, R, true, {{-390, 10}, {-380, 30}}, 10, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto rig = TestRig::created();
    Device& d = rig->d();
    const int x0 = rig->window.x, y0 = rig->window.y;
    const auto& s = element_info(c.area);
    // Turns a desktop position into one relative to the pressed element. The window position is
    // read at call time, so the same desktop point gives another result once the window has moved.
    const auto rel = [&](std::pair<int, int> p) {
      return std::pair{p.first - rig->window.x - s.left, p.second - rig->window.y - s.top};
    };
    const auto [px, py] = rel(c.path.front());
    d.mouse_down(c.area, c.press_button, ShiftState{}, px, py);
    for (std::size_t i = 1; i < c.path.size(); ++i) {
      // Has to be computed inside the loop: the previous move shifted the window, and a position
      // worked out beforehand would count that shift twice.
      const auto [mx, my] = rel(c.path[i]);
      d.mouse_move(c.area, ShiftState{.left = c.left_held_while_moving}, mx, my);
    }
    EXPECT_EQ(rig->window.x - x0, c.dx);
    EXPECT_EQ(rig->window.y - y0, c.dy);
  }
}

}  // namespace
}  // namespace zampo
