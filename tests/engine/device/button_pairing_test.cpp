// A device button's press and its release are one action: the release acts
// only when the press passed its condition and no press of another button has
// been accepted since. So a button held through a game and released after its
// game over changes nothing, and whatever a game button's release starts, it
// starts on a device the press stopped.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "endings_support.h"

namespace zampo {
namespace {

using namespace testing::endings;

constexpr std::uint64_t kBlinkMs = 700;

// After a plain click of Game A the intro runs to its end and play begins.
void game_a_plays(TestRig& rig) {
  Device& d = rig.d();
  press(d, Puls_GameA);
  release(d, Puls_GameA);
  ASSERT_TRUE(d.GameRunning);
  EXPECT_EQ(running(d), std::set<std::string>{"TimerMusicaAvvio"});
  rig.timers.advance(kIntroMs);
  EXPECT_TRUE(d.ControlsEnabled) << "the intro did not end";
  EXPECT_EQ(dog(d), "2Hup+2down");
  EXPECT_FALSE(d.visible(Im_Crash));
  EXPECT_EQ(running(d), (std::set<std::string>{"TimerGioco", "TimerCincio"}));
}

TEST(ButtonPairing, AButtonHeldThroughAGameAndReleasedInItsGameOverChangesNothing) {
  for (ElementId held : {Puls_GameA, Puls_GameB, Puls_Time}) {
    // Released at each step of the blinking, and between two of its ticks.
    for (std::uint64_t after :
         std::vector<std::uint64_t>{0, 1, kBlinkMs - 1, kBlinkMs, kBlinkMs + 350, 2 * kBlinkMs, 3 * kBlinkMs + 5}) {
      SCOPED_TRACE(std::string(element_info(held).name) + " released " + std::to_string(after) + " ms into the blink");
      auto rig = TestRig::created();
      Device& d = rig->d();
      start_play(*rig);
      press(d, held);
      EXPECT_FALSE(d.visible(held)) << "a refused button still looks pressed";
      testing::endings::counted_out(*rig);
      run_until(*rig, [&] { return !d.GameRunning; });
      rig->timers.advance(after);
      const int phase = d.SceneStep;
      release(d, held);
      EXPECT_TRUE(d.visible(held));
      EXPECT_FALSE(d.GameRunning);
      EXPECT_EQ(d.GameMode, ModeGameA);
      EXPECT_EQ(running(d), (std::set<std::string>{"TimerBlink", "TimerOver2"}));
      EXPECT_FALSE(d.visible(Im_Tobo1));
      rig->timers.advance(kBlinkMs);
      EXPECT_EQ(d.SceneStep, phase % 3 + 1) << "the game-over blinking goes on";
      game_a_plays(*rig);
    }
  }
}

TEST(ButtonPairing, AnAclHeldFromAllSegmentsIsNotReleasedIntoAGame) {
  auto rig = TestRig::created();
  Device& d = rig->d();
  release(d, Sh_Open);
  press(d, Sh_ACL);      // refused: every segment already shows
  press(d, Puls_GameA);  // another hand: the pad
  release(d, Puls_GameA);
  release(d, Sh_ACL);
  EXPECT_TRUE(d.GameRunning);
  EXPECT_EQ(d.GameMode, ModeGameA);
  EXPECT_FALSE(d.visible(Im_Miss1)) << "the screen was not filled";
  rig->timers.advance(kIntroMs);
  EXPECT_TRUE(d.ControlsEnabled);
}

// Game A held on the pad while the mouse clicks another button: the press
// accepted later takes over, and Game A's release does nothing.
TEST(ButtonPairing, APressAcceptedLaterTakesOverFromAHeldButton) {
  struct Case {
    const char* label;
    std::vector<ElementId> clicks;  // pressed and released while Game A is held
    bool game_over;                 // the game the clicks start is played to its game over
    int mode;
    std::set<std::string> timers;
  } cases[] = {
      {"Time starts the clock", {Puls_Time}, false, ModeClock, {"TimerClock"}},
      {"ACL fills the screen", {Sh_ACL}, false, ModeAllSegments, {}},
      {"Game B is played to its game over", {Puls_GameB}, true, ModeGameB, {"TimerBlink", "TimerOver2"}},
      {"Game B, stopped by ACL in its intro", {Puls_GameB, Sh_ACL}, false, ModeAllSegments, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto rig = TestRig::created();
    Device& d = rig->d();
    release(d, Sh_Open);
    press(d, Sh_ACL);
    release(d, Sh_ACL);  // out of all segments, so that ACL acts
    press(d, Puls_Time);
    release(d, Puls_Time);
    press(d, Puls_GameA);
    for (ElementId b : c.clicks) {
      press(d, b);
      release(d, b);
    }
    if (c.game_over) {
      rig->timers.advance(kIntroMs);
      testing::endings::counted_out(*rig);
      run_until(*rig, [&] { return !d.GameRunning; });
    }
    release(d, Puls_GameA);
    EXPECT_FALSE(d.GameRunning);
    EXPECT_EQ(d.GameMode, c.mode);
    EXPECT_EQ(running(d), c.timers);
    game_a_plays(*rig);
  }
}

// Random hands on the four buttons, with stray keys and waits from a moment
// to past the return to the clock: each release that starts a game or the
// clock, or fills the screen, finds no timer running and starts only its own.
TEST(ButtonPairing, AnAcceptedReleaseFindsTheDeviceStoppedByItsPress) {
  const ElementId buttons[] = {Puls_GameA, Puls_GameB, Puls_Time, Sh_ACL};
  const std::uint64_t waits[] = {1, 30, 400, 2500, 9000, 40000, 301000};
  int games = 0, clocks = 0, resets = 0, game_overs_released_into = 0;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 dice(seed);
    const auto pick = [&](int n) { return static_cast<int>(dice() % static_cast<unsigned>(n)); };
    auto rig = TestRig::created(TestRig::Draws::Seeded, seed);
    Device& d = rig->d();
    release(d, Sh_Open);
    std::vector<ElementId> hands(3, NoElement);  // mouse, pad, keyboard: what each holds
    for (int action = 0; action < 80 && !HasFailure(); ++action) {
      const int r = pick(10);
      if (r < 3) {
        rig->timers.advance(waits[pick(7)]);
        continue;
      }
      if (r == 3) {
        const int key = std::vector<int>{keys::kControl, keys::kLeft, keys::kRight}[pick(3)];
        if (pick(2)) {
          d.FormKeyDown(key);
        } else {
          d.FormKeyUp(key);
        }
        continue;
      }
      ElementId& hand = hands[pick(3)];
      if (hand == NoElement) {
        hand = buttons[pick(4)];
        press(d, hand);
        continue;
      }
      const std::set<std::string> before = running(d);
      const bool was_running = d.GameRunning, game_over = d.TimerOver2.enabled();
      const int mode = d.GameMode;
      const ElementId b = std::exchange(hand, NoElement);
      release(d, b);
      const std::set<std::string> after = running(d);
      const bool acted = b == Sh_ACL      ? d.GameMode != mode
                         : b == Puls_Time ? d.TimerClock.enabled() && !before.contains("TimerClock")
                                          : d.GameRunning && !was_running;
      if (!acted) {
        EXPECT_EQ(after, before) << "a release that does not act leaves the timers alone";
        game_overs_released_into += game_over && b != Sh_ACL;
        continue;
      }
      EXPECT_EQ(before, std::set<std::string>{}) << element_info(b).name << " released on running timers";
      const std::set<std::string> own = b == Sh_ACL      ? std::set<std::string>{}
                                        : b == Puls_Time ? std::set<std::string>{"TimerClock"}
                                                         : std::set<std::string>{"TimerMusicaAvvio"};
      EXPECT_EQ(after, own) << element_info(b).name;
      (b == Sh_ACL ? resets : b == Puls_Time ? clocks : games) += 1;
    }
  }
  // The sequences met what they are about.
  EXPECT_GT(games, 300);
  EXPECT_GT(clocks, 150);
  EXPECT_GT(resets, 150);
  EXPECT_GT(game_overs_released_into, 40);
}

}  // namespace
}  // namespace zampo
