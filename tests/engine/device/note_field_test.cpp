// The note-field beat: one lane climbs, spawns under the odds and the row-2
// guard, the cursor and the pianist move on, and a note in the top row stops
// play for a miss.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "play_support.h"

namespace zampo {
namespace {

using testing::TestRig;

struct BeatCase {
  const char* label;
  int lane, silent, threshold;
  std::vector<int> draws;  // exactly the draws the beat takes
  const char* before;      // lanes 1..4, rows 1..5, '#' a note
  const char* after;
  const char* sound;  // handles played on the beat
  int miss_lane;      // 0: no miss
};

// Game A in play, then one beat of lane c.lane with the field set as c.before;
// NoteBank 8 makes the note samples of the bank 109..112.
TEST(NoteField, OneBeat) {
  const BeatCase cases[] = {
      {"an empty field spawns whatever the draw",
       3,
       2,
       80,
       {0},  //
       "..... ..... ..... .....",
       "..... ..... #.... .....",
       "112",
       0},
      {"a draw below the odds spawns nothing",
       3,
       2,
       80,
       {79},  //
       "..#.. ..... ..... .....",
       "..#.. ..... ..... .....",
       "",
       0},
      {"a draw at the odds spawns",
       3,
       2,
       80,
       {80},  //
       "..#.. ..... ..... .....",
       "..#.. ..... #.... .....",
       "112",
       0},
      {"a note in row 1 blocks the spawn",
       3,
       2,
       30,
       {99},  //
       "..... ..... #.... .....",
       "..... ..... .#... .....",
       "112",
       0},
      {"a note in row 2 rises and leaves room",
       3,
       2,
       30,
       {99},  //
       "..... ..... .#... .....",
       "..... ..... #.#.. .....",
       "112",
       0},
      {"the silent lane draws nothing, its note rises",
       2,
       2,
       30,
       {},  //
       "..... .#... ..... .....",
       "..... ..#.. ..... .....",
       "111",
       0},
      {"an empty silent lane gives a silent beat",
       2,
       2,
       30,
       {},  //
       "#.... ..... ..... .....",
       "#.... ..... ..... .....",
       "",
       0},
      {"lane 4 passes the cursor to 1 and plays the bank's first",
       4,
       2,
       80,
       {99},  //
       "#.... ..... ..... .#...",
       "#.... ..... ..... #.#..",
       "109",
       0},
      {"row 4 to 5 is a miss, a note in row 5 does not stop the spawn",
       3,
       2,
       80,
       {0},  //
       "..... ..... ...#. .....",
       "..... ..... #...# .....",
       "",
       3},
      {"with two top notes the higher lane counts",
       2,
       0,
       80,
       {0},  //
       "....# ...#. ..... ....#",
       "....# #...# ..... ....#",
       "",
       4},
      {"a top note of a lane that did not move counts too",
       1,
       2,
       80,
       {0},  //
       "..... ..... ....# .....",
       "#.... ..... ....# .....",
       "",
       3},
  };
  for (const BeatCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto rig = TestRig::created();
    Device& d = rig->d();
    rig->random.draws = {0};  // the first beat, lane 3 on an empty field
    testing::start_play(*rig);
    rig->timers.advance(495);
    ASSERT_TRUE(rig->random.draws.empty());
    testing::number_the_samples(*rig);
    d.NoteBank = 8;
    d.LaneCursor = c.lane;
    d.SilentLane = c.silent;
    d.SpawnThreshold = c.threshold;
    d.SceneStep = 0;
    testing::set_field(d, c.before);
    rig->random.draws.assign(c.draws.begin(), c.draws.end());
    const int reseeds = rig->random.reseeds;
    rig->timers.advance(495);

    EXPECT_EQ(testing::field(d), c.after);
    EXPECT_EQ(testing::played(*rig), c.sound);
    EXPECT_TRUE(rig->random.draws.empty()) << "every scripted draw is taken";
    EXPECT_EQ(rig->random.reseeds - reseeds, static_cast<int>(c.draws.size())) << "one reseed before each draw";
    EXPECT_EQ(d.LaneCursor, c.lane % 4 + 1);
    EXPECT_EQ(d.SceneStep, c.miss_lane);
    EXPECT_EQ(d.ControlsEnabled, c.miss_lane == 0);
    EXPECT_EQ(d.TimerGioco.enabled(), c.miss_lane == 0);
  }
}

// The two miss sequences start after BloccaTimers, so they are the only timers left running.
TEST(NoteField, ATopRowNoteStopsPlayAndStartsBothMissSequences) {
  auto rig = TestRig::created();
  Device& d = rig->d();
  rig->random.draws = {0, 0};
  testing::start_play(*rig);
  testing::set_field(d, "..... ..... ...#. .....");
  d.TimerHammer.set_enabled(true);
  d.TimerNoteOut.set_enabled(true);
  rig->timers.advance(495);

  ASSERT_EQ(d.SceneStep, 3);
  EXPECT_EQ(testing::running(d), (std::set<std::string>{"TimerMissNoteCincio", "TimerMissNoteZampo"}));
  EXPECT_EQ(d.TimerMissNoteCincio.interval(), 200u);
  EXPECT_EQ(d.TimerMissNoteZampo.interval(), 1u);
  EXPECT_EQ(d.MissCincioStep, 1);
  EXPECT_EQ(d.MissZampoState, 1);
  EXPECT_FALSE(d.ControlsEnabled);
}

std::string doze(const Device& d) {
  return std::string(d.visible(Im_Pirra1z1) ? "z1" : "") + (d.visible(Im_Pirra1z2) ? "z2" : "");
}

// Hands and doze marks after each of seven beats from the start of play.
TEST(NoteField, PianistAndGirlCycleEverySixBeats) {
  struct After {
    std::set<int> hands;
    const char* doze;
  } beats[] = {{{1, 2}, ""},     {{1, 3}, "z1"}, {{2, 3}, "z1"}, {{1, 2}, "z1z2"},
               {{1, 3}, "z1z2"}, {{2, 3}, ""},   {{1, 2}, ""}};
  auto rig = TestRig::created();
  Device& d = rig->d();
  // Lanes 3, 4, 1, (2 silent), 3, 4, 1.
  rig->random.draws = {99, 99, 99, 99, 99, 99};
  testing::start_play(*rig);
  ASSERT_EQ(testing::hands_shown(d), (std::set<int>{1, 2}));
  ASSERT_EQ(doze(d), "");
  int beat = 1;
  for (const After& a : beats) {
    SCOPED_TRACE(beat++);
    rig->timers.advance(495);
    EXPECT_EQ(testing::hands_shown(d), a.hands);
    EXPECT_EQ(doze(d), a.doze);
  }
  EXPECT_EQ(d.HandsStep, 2);
}

TEST(NoteField, AHandsStepOutOfRangeMovesNoHand) {
  for (int step : {0, 7}) {
    SCOPED_TRACE(step);
    auto rig = TestRig::created();
    Device& d = rig->d();
    rig->random.draws = {99};
    testing::start_play(*rig);
    d.show(Im_Pirra1z1);
    d.HandsStep = step;
    rig->timers.advance(495);
    EXPECT_EQ(testing::hands_shown(d), (std::set<int>{1, 2}));
    EXPECT_EQ(doze(d), "z1");
    EXPECT_EQ(d.HandsStep, step + 1);
  }
}

}  // namespace
}  // namespace zampo
