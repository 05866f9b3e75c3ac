// One Game A played from the release of the button for four virtual minutes,
// with scripted draws and a fixed key script: the dog steps onto platform 3
// and taps CTRL every 250 ms, and only lane 3 is given notes after the first.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "play_support.h"

namespace zampo {
namespace {

using testing::TestRig;

using keys::kControl, keys::kRight;

struct KeyEvent {
  std::uint64_t at;  // ms after the release
  int key;
  bool down;
};

TEST(WholeGame, GameAWithAFixedKeyScript) {
  constexpr std::uint64_t kPlay = testing::kIntroMs;  // play starts here, after the release
  constexpr std::uint64_t kEnd = 4 * 60 * 1000;

  std::vector<KeyEvent> script = {{kPlay + 100, kRight, true}, {kPlay + 130, kRight, false}};
  for (std::uint64_t t = kPlay + 800; t < kEnd; t += 250) {
    script.push_back({t, kControl, true});
    script.push_back({t + 60, kControl, false});
  }

  auto rig = TestRig::created();
  Device& d = rig->d();
  testing::number_the_samples(*rig);
  // The beats go round lanes 3, 4, 1 and 2, which is silent and draws nothing:
  // lane 3 always draws a spawn, lanes 4 and 1 never do once a note is on the field.
  for (int cycle = 0; cycle < 150; ++cycle) rig->random.draws.insert(rig->random.draws.end(), {99, 0, 0});

  std::uint64_t first_hit = 0, hit_30 = 0;
  int bank_after_20 = -1;
  std::string sounds_after_20;
  auto press = [&](const KeyEvent& e) {
    const int before = d.Score;
    if (e.down) {
      d.FormKeyDown(e.key);
    } else {
      d.FormKeyUp(e.key);
    }
    if (d.Score == before) return;
    EXPECT_EQ(d.Score, before + 1) << "a hit scores one point";
    if (d.Score == 1) first_hit = e.at;
    if (d.Score == 20) {
      bank_after_20 = d.NoteBank;
      testing::played(*rig);
    }
    if (d.Score == 29) {
      EXPECT_EQ(d.TimerGioco.interval(), 495u);
      EXPECT_EQ(d.TimerJump.interval(), 600u);
    }
    if (d.Score == 30) {
      hit_30 = e.at;
      EXPECT_EQ(d.TimerGioco.interval(), 480u);
      EXPECT_EQ(d.TimerJump.interval(), 585u);
      sounds_after_20 = testing::played(*rig);
    }
  };

  testing::release_game_button(*rig, Puls_GameA);
  const std::uint64_t release = rig->timers.now();
  testing::played(*rig);  // the start tune
  // Plays the script up to t ms after the release, then the clock to t.
  std::size_t next = 0;
  auto play_to = [&](std::uint64_t t) {
    for (; next < script.size() && script[next].at <= t; ++next) {
      rig->timers.advance(release + script[next].at - rig->timers.now());
      ASSERT_EQ(testing::field(d).substr(6, 5), ".....") << "lane 2 stays silent, at " << script[next].at;
      press(script[next]);
    }
    rig->timers.advance(release + t - rig->timers.now());
  };

  play_to(kPlay + 494);
  EXPECT_EQ(testing::field(d), "..... ..... ..... .....");
  EXPECT_EQ(testing::played(*rig), "5") << "the jump to platform 3";
  play_to(kPlay + 495);
  EXPECT_EQ(testing::field(d), "..... ..... #.... .....") << "the first beat places a note in lane 3";
  EXPECT_EQ(testing::played(*rig), "104") << "the note sample of lane 4, which moves next";
  play_to(kEnd);

  // The first note climbs on lane 3's beats 5, 9 and 13 and is in row 4 from
  // then on; the first CTRL tap after that knocks it away.
  constexpr std::uint64_t kInRow4 = kPlay + 13 * 495;
  constexpr std::uint64_t kFirstHit = kPlay + 800 + 250 * ((kInRow4 - kPlay - 800) / 250 + 1);
  EXPECT_EQ(first_hit, kFirstHit);
  EXPECT_GT(hit_30, 0u) << "thirty points within four minutes";
  EXPECT_EQ(bank_after_20, 4);
  for (int n = 101; n <= 104; ++n) {
    EXPECT_EQ(testing::times(sounds_after_20, std::to_string(n)), 0) << "the first bank is left at 20 points";
  }
  EXPECT_GT(testing::times(sounds_after_20, "108"), 0) << "lane 3 moving sounds the new bank's fourth";
  EXPECT_GT(d.Score, 30);
  EXPECT_LT(d.Score, 100);
  EXPECT_EQ(d.MissCount, 0);
  EXPECT_TRUE(d.TimerGioco.enabled()) << "no miss stopped the field";
  EXPECT_EQ(d.ZampoPos, 3);
}

}  // namespace
}  // namespace zampo
