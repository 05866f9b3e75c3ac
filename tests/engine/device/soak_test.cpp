// Soak: many games on the virtual clock with seeded note draws and a seeded
// player of random and sensible keys and buttons. After every handler the
// screen and the timers must still make sense. ZAMPO_SOAK_GAMES selects the
// number of games (a handful by default).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "endings_support.h"

namespace zampo {
namespace {

using namespace testing::endings;

using keys::kControl, keys::kLeft, keys::kRight;

// A TimerHost that runs hooks around every tick of the virtual clock.
class HookedTimerHost : public TimerHost {
 public:
  // The inner host is held by reference and must outlive this object.
  explicit HookedTimerHost(VirtualTimerHost& inner) : inner_(inner) {}
  // The hooks are looked up when a timer ticks, not when it is added, so they can be set after the
  // device has registered its timers. An empty hook is skipped.
  std::function<void(int)> before, after;
  // The wrapped tick needs its id before the inner host has returned one, so ids are counted here
  // from 0. They must equal the inner host's ids, because arm and disarm pass them through
  // untranslated; the check below holds the two counts together.
  int add_timer(Tick tick) override {
    const int id = next_id_++;
    const int inner_id = inner_.add_timer([this, id, tick = std::move(tick)] {
      if (before) before(id);
      tick();
      if (after) after(id);
    });
    EXPECT_EQ(inner_id, id);
    return id;
  }
  void arm(int id, unsigned interval_ms) override { inner_.arm(id, interval_ms); }
  void disarm(int id) override { inner_.disarm(id); }

 private:
  VirtualTimerHost& inner_;
  int next_id_ = 0;
};

// Shows how much of the game a run has reached. The handlers count goes up in before_tick, so it
// covers timer ticks and not key or button input.
struct Tally {
  int games = 0, game_overs = 0, acl = 0, falls = 0, woken_birds = 0, bonus_scenes = 0, miss_clears = 0,
      chance_periods = 0, clock_returns = 0, max_score = 0;
  long long handlers = 0;
};

// One device with its own virtual clock and player. Input goes through input() and ticks go
// through the timer hooks, so both end in after_handler(), which checks the rules while the state
// is fresh.
class Soak {
 public:
  // The player gets its own generator and a seed derived from the device's: 20240 gives 160280561.
  // Its choices therefore use up none of the note draws, and the same seed repeats the same run.
  explicit Soak(unsigned seed) : random_(seed), player_(seed * 7919u + 1u) {
    device_ = std::make_unique<Device>(DeviceServices{timers_, clock_, random_, sound_, settings_, window_});
    timers_.before = [this](int id) { before_tick(id); };
    timers_.after = [this](int) { after_handler(); };
    device_->FormCreate();
  }

  // Empty while all rules hold. Once it is set, wait() and input() do nothing, so the device stays
  // in the state that followed the failure.
  std::string failure;
  Tally tally;
  std::uint64_t now() const { return clock_host_.now(); }

  // One game from the button release to the game over (or ACL) and a while after.
  void play_one_game() {
    Device& d = *device_;
    if (!d.LidOpen) input([&] { d.mouse_up(Sh_Open, MouseButton::Left, {}, 1, 1); });
    const ElementId button = chance(0.5) ? Puls_GameA : Puls_GameB;
    input([&] { press(d, button); });
    wait(uniform(20, 300));
    input([&] { release(d, button); });
    ++tally.games;
    const std::uint64_t start = now();
    // One game in five is stopped with ACL at a moment of its own, intro included.
    const std::uint64_t acl_at = chance(0.2) ? start + uniform(1000, 240000) : start + 40 * 60 * 1000;
    // The failure test is needed to leave the loop: after a failure the clock stands still and
    // input is ignored, so neither GameRunning nor the ACL time could end it. A game not picked
    // for an early ACL still gets one after 40 minutes, or 2400000 ms.
    while (d.GameRunning && failure.empty()) {
      wait(uniform(10, 120));
      act();
      if (now() >= acl_at) acl();
    }
    // After the game: sometimes long enough for the clock to come back.
    wait(chance(0.3) ? uniform(300000, 320000) : uniform(0, 20000));
    if (chance(0.2)) {
      input([&] { press(d, Puls_Time); });
      wait(uniform(20, 3000));
      input([&] { release(d, Puls_Time); });
      wait(uniform(0, 5000));
    }
  }

 private:
  double unit() { return std::uniform_real_distribution<double>(0, 1)(player_); }
  bool chance(double p) { return unit() < p; }
  // Both ends are included, so uniform(0, 2) can pick any index of a three-element array.
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(player_); }

  // All ticks due within the span run inside this call, each between its hooks. A failure in one
  // of them does not cut the advance short, but fail() keeps the first message.
  void wait(int ms) {
    if (failure.empty()) clock_host_.advance(static_cast<std::uint64_t>(ms));
  }
  void input(const std::function<void()>& handler) {
    if (!failure.empty()) return;
    handler();
    after_handler();
  }

  void acl() {
    ++tally.acl;
    input([&] { press(*device_, Sh_ACL); });
    wait(uniform(20, 500));
    input([&] { release(*device_, Sh_ACL); });
  }

  // Mostly sensible play, with stray keys and buttons mixed in.
  void act() {
    Device& d = *device_;
    const double r = unit();
    // One draw decides the kind of action: below 0.002 a stray button, from there to 0.004 a stray
    // key, and otherwise sensible play.
    if (r < 0.002) {
      const ElementId buttons[] = {Puls_GameA, Puls_GameB, Puls_Time};
      const ElementId b = buttons[uniform(0, 2)];
      input([&] { press(d, b); });
      input([&] { release(d, b); });
      return;
    }
    if (r < 0.004) {
      const int keys[] = {kControl, kLeft, kRight, 38, 40, 65};
      const int key = keys[uniform(0, 5)];
      // Downs and ups are drawn independently, so the device also gets releases without a press
      // and repeated presses.
      if (chance(0.6)) {
        input([&] { d.FormKeyDown(key); });
      } else {
        input([&] { d.FormKeyUp(key); });
      }
      ctrl_held_ = key == kControl ? !ctrl_held_ : ctrl_held_;
      return;
    }
    // A hit is spread over two calls: one presses Ctrl, the next releases it before anything else
    // is considered. The wait between them lets timers tick while the key is down.
    if (ctrl_held_) {
      ctrl_held_ = false;
      return input([&] { d.FormKeyUp(kControl); });
    }
    if (!d.ControlsEnabled || d.ZampoPos < 1 || d.ZampoPos > 4) return;
    const int target = target_lane(d);
    if (target == 0) return;
    if (target == d.ZampoPos) {
      // Under the right lane the player holds its blow until a note shows in row 4, the top row.
      if (!d.visible(d.NoteCells[target][4])) return;
      ctrl_held_ = true;
      return input([&] { d.FormKeyDown(kControl); });
    }
    // One step per call, even when the target is several lanes away; the target is chosen afresh
    // next time.
    const int key = target < d.ZampoPos ? kLeft : kRight;
    input([&] { d.FormKeyDown(key); });
    input([&] { d.FormKeyUp(key); });
  }

  // The lane whose highest note reaches the top soonest; the nearer one on a tie.
  static int target_lane(const Device& d) {
    int best = 0, best_due = 0;
    for (int lane = 1; lane <= 4; ++lane) {
      int top = 0;
      for (int row = 1; row <= 4; ++row) {
        if (d.visible(d.NoteCells[lane][row])) top = row;
      }
      // The row loop overwrites top, so it ends as the highest row with a note, and lanes whose
      // highest note is below row 3 are ignored. A lane without notes has top 0 and drops out too.
      if (top < 3) continue;
      // Counts lane turns: four for each row still to climb, plus the turns until the cursor comes
      // round to this lane. With top 3, lane 2 and LaneCursor 3 that is 4 + (2 - 3 + 4) % 4 = 7.
      // Adding 4 keeps the remainder from going negative.
      const int due = (4 - top) * 4 + (lane - d.LaneCursor + 4) % 4;
      if (best == 0 || due < best_due ||
          (due == best_due && std::abs(lane - d.ZampoPos) < std::abs(best - d.ZampoPos))) {
        best = lane;
        best_due = due;
      }
    }
    return best;
  }

  void fail(const std::string& what) {
    // Later failures are dropped, so the message gives the time and game of the first broken rule.
    if (failure.empty()) failure = what + " at " + std::to_string(now()) + " ms in game " + std::to_string(tally.games);
  }

  // Which timers may tick, given the state the tick finds.
  void before_tick(int id) {
    Device& d = *device_;
    // Relies on timers() listing the timers in the order they were registered with the host, since
    // the id serves as the index.
    GameTimer* t = d.timers()[id];
    ++tally.handlers;
    if (!t->enabled()) fail(std::string(t->name()) + " ticked while disabled");
    // With no game running only the clock and the game-over pair (its blinking
    // and the return to the clock, each needing the other) may tick.
    const bool game_over = d.BlinkMode == BlinkGameOver && d.TimerBlink.enabled() && d.TimerOver2.enabled();
    const bool game_over_pair = (t == &d.TimerOver2 || t == &d.TimerBlink) && game_over;
    const bool clock = t == &d.TimerClock && d.GameMode == ModeClock;
    if (!d.GameRunning && !(clock || game_over_pair)) {
      fail(std::string(t->name()) + " ticked with no game running");
    }
    if (d.GameRunning && (t == &d.TimerClock || game_over_pair)) {
      fail(std::string(t->name()) + " ticked during a game");
    }
    // The state is read before the tick's own handler runs. Matching a single step number keeps
    // the other steps of the same scene from being counted again.
    if (t == &d.TimerMissJump && d.SceneStep == 1) ++tally.falls;
    if (t == &d.TimerMissNoteCincio && d.MissCincioStep == 1) ++tally.woken_birds;
    if (t == &d.TimerBonus && d.BonusStep == 0) ++tally.bonus_scenes;
    if (t == &d.TimerBlink && d.BlinkMode == BlinkMissClear && d.MissClearBlinks == 1) ++tally.miss_clears;
    if (t == &d.TimerOver) ++tally.game_overs;
    if (t == &d.TimerOver2) ++tally.clock_returns;
  }

  void after_handler() {
    if (const std::string what = broken_rule(); !what.empty()) fail(what);
    const Device& d = *device_;
    // Counts the change from off to on, so a chance period that lasts over many handlers is
    // counted once.
    if (d.ChanceActive && !was_chance_) ++tally.chance_periods;
    was_chance_ = d.ChanceActive;
    tally.max_score = std::max(tally.max_score, d.Score);
  }

  // The dog pictures on screen must form one pose: standing (with the hammer
  // up or down), in mid-air, or beyond an end of the row.
  std::string dog_rule() const {
    const Device& d = *device_;
    std::set<ElementId> shown;
    // Pictures are collected by name and not from the pose tables, so a dog picture left over from
    // any other pose also ends up in the set and spoils the match.
    for (int i = 0; i < ElementCount; ++i) {
      const auto e = static_cast<ElementId>(i);
      if (std::string(kElements[i].name).rfind("Im_Zampo", 0) == 0 && d.visible(e)) shown.insert(e);
    }
    if (d.GameMode == ModeClock) return shown.empty() ? "" : "a dog on the clock";
    if (d.GameMode != ModeGameA && d.GameMode != ModeGameB) return "";
    if (d.ControlsEnabled) {
      // Safe as an index because broken_rule() checks the range of ZampoPos before it calls this.
      const int p = d.ZampoPos;
      const bool standing = shown == std::set<ElementId>{d.ZampoPoses[p].Down, d.ZampoPoses[p].HammerUp} ||
                            shown == std::set<ElementId>{d.ZampoPoses[p].Down, d.ZampoPoses[p].HammerDown};
      return standing ? "" : "controls on but the dog is not standing on ZampoPos";
    }
    // No dog at all is accepted only here, with the controls off; with them on, the check above
    // has already demanded a standing pose.
    if (shown.empty()) return "";
    std::vector<std::set<ElementId>> poses = {{Im_Zampo0up}, {Im_Zampo0down}, {Im_Zampo5down}};
    for (int p = 1; p <= 4; ++p) {
      poses.push_back({d.ZampoPoses[p].Down, d.ZampoPoses[p].HammerUp});
      poses.push_back({d.ZampoPoses[p].Down, d.ZampoPoses[p].HammerDown});
      poses.push_back({d.ZampoPoses[p].Up});
    }
    for (const auto& pose : poses) {
      // The sets must be equal, so half a pose fails just as two poses at once do.
      if (shown == pose) return "";
    }
    return "the dog shows " + dog(d) + ", not one pose";
  }

  // Returns the first broken rule, or an empty string. The range checks come first because
  // dog_rule() uses ZampoPos as an index.
  std::string broken_rule() {
    Device& d = *device_;
    if (d.MissCount < 0 || d.MissCount > 3) return "MissCount " + std::to_string(d.MissCount);
    // Position 0 is allowed only until the dog first takes a place. The flag is never reset, so in
    // later games on the same device a return to 0 is reported.
    if (d.ZampoPos != 0) play_began_ = true;
    if (play_began_ && (d.ZampoPos < 1 || d.ZampoPos > 4)) return "ZampoPos " + std::to_string(d.ZampoPos);
    if (std::string dog = dog_rule(); !dog.empty()) return dog;
    if (d.ControlsEnabled && !d.GameRunning) return "controls on with no game";
    if (d.TimerClock.enabled() && (d.GameRunning || d.GameMode != ModeClock))
      return "the clock runs outside clock mode";

    // The pauses, misses and the game-over count exclude each other and the field.
    const bool miss_clear = d.TimerBlink.enabled() && d.BlinkMode == BlinkMissClear;
    // Adds up booleans, so the sum is the number of sequences running. TimerMissNoteZampo is left
    // out because it accompanies TimerMissNoteCincio, and blinking counts only as a miss clear
    // because its other modes accompany TimerOver2, TimerBonus or chance time.
    const int sequences = d.TimerMusicaAvvio.enabled() + d.TimerBonus.enabled() + d.TimerMissJump.enabled() +
                          d.TimerMissNoteCincio.enabled() + d.TimerOver.enabled() + d.TimerOver2.enabled() + miss_clear;
    if (sequences > 1) return std::to_string(sequences) + " sequences at once";
    if (d.TimerGioco.enabled() && (sequences > 0 || !d.GameRunning)) return "the field beats during a sequence";
    if (d.TimerMissNoteZampo.enabled() && !d.TimerMissNoteCincio.enabled()) return "a walk-off without its bird";
    if (d.TimerOver2.enabled() && !(d.TimerBlink.enabled() && d.BlinkMode == BlinkGameOver)) {
      return "the return to the clock without the game-over blinking";
    }
    if (d.TimerBonus.enabled() && !(d.TimerBlink.enabled() && d.BlinkMode == BlinkScoreDigits)) {
      return "a bonus scene without its blinking digits";
    }
    if (d.TimerBlink.enabled()) {
      switch (d.BlinkMode) {
        case BlinkGameOver:
          if (d.GameRunning || !d.TimerOver2.enabled()) return "game-over blinking outside the game over";
          break;
        case BlinkScoreDigits:
          if (!d.GameRunning || !(d.TimerBonus.enabled() || d.ChanceActive)) return "digits blink out of place";
          break;
        case BlinkMissClear:
          // The misses being cleared are still counted while they blink, so MissCount must be 1 or
          // 2 here and the field must stand still.
          if (!d.GameRunning || d.TimerGioco.enabled() || d.MissCount < 1 || d.MissCount > 2) {
            return "miss clear out of place";
          }
          break;
        default: return "TimerBlink runs with BlinkMode " + std::to_string(d.BlinkMode);
      }
    }
    return "";
  }

  // Declaration order matters from here on: timers_ refers to clock_host_ and sound_ to
  // sound_library_, so each follows what it uses. The device comes after its services and is
  // therefore destroyed before them.
  VirtualTimerHost clock_host_;
  HookedTimerHost timers_{clock_host_};
  testing::FixedClock clock_;
  testing::SeededRandom random_;
  testing::RecordingSoundLibrary sound_library_;  // sound stays off: nothing is recorded
  SoundService sound_{sound_library_};
  testing::MemorySettings settings_;
  testing::FakeWindow window_;
  std::unique_ptr<Device> device_;
  std::mt19937 player_;
  bool ctrl_held_ = false;
  bool play_began_ = false;
  bool was_chance_ = false;
};

int games_to_play() {
  const char* env = std::getenv("ZAMPO_SOAK_GAMES");
  // Text that is no number reads as 0, so an unset variable, "abc", "0" and "-3" all give the
  // default of 12.
  return env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : 12;
}

TEST(Soak, ManyGamesKeepTheScreenAndTheTimersConsistent) {
  const int games = games_to_play();
  const auto wall = std::chrono::steady_clock::now();
  Tally total;
  std::uint64_t virtual_ms = 0;
  // A few devices, each playing its share of games in a row.
  const int devices = std::min(games, 4);
  for (int k = 0; k < devices; ++k) {
    Soak soak(20240u + k);
    // The first devices take the remainder: 10 games on 4 devices are shared as 3, 3, 2, 2, and
    // the default 12 as 3 each.
    const int share = games / devices + (k < games % devices ? 1 : 0);
    for (int g = 0; g < share && soak.failure.empty(); ++g) soak.play_one_game();
    // Ends the test at the first device that fails, so the summary is printed only after a run
    // without failures.
    ASSERT_EQ(soak.failure, "") << "device " << k;
    const Tally& t = soak.tally;
    total.games += t.games;
    total.game_overs += t.game_overs;
    total.acl += t.acl;
    total.falls += t.falls;
    total.woken_birds += t.woken_birds;
    total.bonus_scenes += t.bonus_scenes;
    total.miss_clears += t.miss_clears;
    total.chance_periods += t.chance_periods;
    total.clock_returns += t.clock_returns;
    total.handlers += t.handlers;
    // The best score is a maximum over the devices, while the other tallies are sums.
    total.max_score = std::max(total.max_score, t.max_score);
    virtual_ms += soak.now();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  std::printf(
      "soak: %d games, %.1f h of game time, %lld ticks in %.2f s; game overs %d, ACL %d, falls %d, woken birds %d, "
      "bonus scenes %d, miss clears %d, chance periods %d, clock returns %d, best score %d\n",
      total.games, virtual_ms / 3600000.0, total.handlers, seconds, total.game_overs, total.acl, total.falls,
      total.woken_birds, total.bonus_scenes, total.miss_clears, total.chance_periods, total.clock_returns,
      total.max_score);
  // Guards the sharing above: the shares must add up to the number asked for.
  EXPECT_EQ(total.games, games);
  // The short run must still reach every kind of sequence it checks.
  EXPECT_GT(total.game_overs, 0);
  EXPECT_GT(total.falls, 0);
  EXPECT_GT(total.woken_birds, 0);
  EXPECT_GT(total.bonus_scenes, 0);
  EXPECT_GT(total.acl, 0);
  // Miss clears and chance periods appear in the summary but have no minimum here.
  EXPECT_GT(total.clock_returns, 0);
}

}  // namespace
}  // namespace zampo
