// Watching a record: its speeds, pause and moves, in virtual time.
#include "replay/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "recorded_game.h"

namespace zampo::replay {
namespace {

// Games played with the real program, kept as they were written.
Record real_record(const std::string& name) {
  // The file is read byte for byte. A name that cannot be opened leaves the text empty; the
  // expectation below then names the file, and as it does not stop the function, parse_record goes
  // on to refuse the empty text with a RecordError.
  std::ifstream in(std::string(ZAMPO_RECORDS_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return parse_record(text.str());
}

// A long game with a bonus scene, recorded in virtual time.
Record played_game() {
  testing::RecordingRig rig;
  testing::play_recorded_game(rig, Puls_GameA, 1, 60 * 60 * 1000);
  EXPECT_EQ(rig.records.size(), 1u);
  // EXPECT_EQ notes a failure and carries on, so the empty case is handled here: back() on an
  // empty vector is undefined.
  return rig.records.empty() ? Record{} : rig.records.back();
}

// Every element's visible flag and picture.
std::string screen(const Display& d) {
  std::string s;
  for (int i = 0; i < ElementCount; ++i) {
    const auto id = static_cast<ElementId>(i);
    s += d.visible(id) ? '#' : '.';
    // The picture's number is folded into the 58 characters from 'A' to 'z': -1 gives 'A', 0 gives
    // 'B', 56 gives 'z' and 57 starts again at 'A'. Each element adds exactly two characters, so
    // screens compare position by position.
    s += static_cast<char>('A' + (d.picture(id) + 1) % 58);
  }
  return s;
}

// Members are built in the order declared and destroyed in reverse, so the clock, sound and window
// exist before the player is given them and outlive it. The player has to stay the last member.
struct Rig {
  testing::FixedClock clock;
  testing::RecordingSoundLibrary library;
  SoundService sound{library};
  testing::FakeWindow window;
  Player player;
  Rig(const Record& r, std::uint64_t now) : player(r, {clock, sound, window}, now) {}
  // Counts the recorded calls that begin with P, which leaves out entries such as "Stop". The
  // total grows over the rig's life, so a test compares it with an earlier count.
  std::size_t plays() const {
    return static_cast<std::size_t>(
        std::count_if(library.calls.begin(), library.calls.end(), [](const std::string& c) { return c[0] == 'P'; }));
  }
};

// Being other than zero, it keeps the two times apart: at 1x the record's moment 1000 falls at the
// front end's 6000.
constexpr std::uint64_t kStart = 5000;  // the front end's time when the replay begins

class Speeds : public ::testing::TestWithParam<int> {};

TEST_P(Speeds, TheRecordsTimeRunsAtTheSpeedAndEachWakeIsWhenAHandlerIsDue) {
  const Record r = real_record("release-build-loaded-paused.replay");
  const int speed = GetParam();
  Rig rig(r, kStart);
  rig.player.set_speed(speed, kStart);
  EXPECT_EQ(rig.player.speed(), speed);
  rig.player.advance(kStart + 1000);
  EXPECT_EQ(rig.player.elapsed(), 1000u * speed);
  // Woken only when next_call says, the replay reaches the record's end at its length over the speed.
  std::uint64_t last = kStart + 1000;
  int wakes = 0;
  // next_call gives a time of the front end, and nothing once the record has ended, which stops
  // the loop. The two assertions inside also break off a run whose wakes went back or made no
  // progress and so might never finish.
  while (const auto at = rig.player.next_call()) {
    ASSERT_GE(*at, last);
    // Just before the wake nothing is due: the moment reached does not pass the next handler's.
    const std::uint64_t before = rig.player.elapsed();
    rig.player.advance(*at);
    ASSERT_GT(rig.player.elapsed(), before) << "woken at " << *at << " for nothing";
    last = *at;
    ++wakes;
  }
  EXPECT_TRUE(rig.player.ended());
  EXPECT_EQ(rig.player.elapsed(), r.duration_ms);
  // Rounded up, because wakes fall on whole milliseconds: a record of 10,001 ms at 4x ends after
  // (10001 + 3) / 4 = 2501 ms, as 2500 ms reach only 10,000. The surplus is cut off, so elapsed()
  // is the duration exactly.
  EXPECT_EQ(last, kStart + (r.duration_ms + speed - 1) / speed);
  EXPECT_GT(wakes, 100);
  EXPECT_EQ(rig.player.score(), r.score);
  EXPECT_FALSE(rig.player.mismatch().has_value());
}

INSTANTIATE_TEST_SUITE_P(Player, Speeds, ::testing::Values(1, 2, 4));

TEST(Player, ASpeedChangeKeepsTheMomentReachedAndOnlyTheListedSpeedsAreTaken) {
  const Record r = real_record("before-pause-lines.replay");
  Rig rig(r, kStart);
  rig.player.advance(kStart + 3000);
  rig.player.set_speed(4, kStart + 4000);  // catches up to 4000 first
  EXPECT_EQ(rig.player.elapsed(), 4000u);
  rig.player.advance(kStart + 5000);
  // The 4000 reached at 1x, plus 1000 ms at 4x.
  EXPECT_EQ(rig.player.elapsed(), 8000u);
  for (int wrong : {0, 3, 8, -1}) {
    rig.player.set_speed(wrong, kStart + 5000);
    EXPECT_EQ(rig.player.speed(), 4) << wrong;
  }
  rig.player.set_speed(1, kStart + 5000);
  rig.player.advance(kStart + 6000);
  EXPECT_EQ(rig.player.elapsed(), 9000u);
}

TEST(Player, PausedNothingRunsNoWakeIsAskedAndTheSoundStops) {
  const Record r = real_record("sanitize-build-paused.replay");
  Rig rig(r, kStart);
  rig.sound.start(1);
  rig.sound.SoundEnabled = true;
  rig.player.set_speed(2, kStart);
  rig.player.advance(kStart + 2500);
  const std::string at_pause = screen(rig.player.display());
  rig.library.calls.clear();
  rig.player.set_paused(true, kStart + 3000);
  EXPECT_TRUE(rig.player.paused());
  // The last advance reached 5000. The pause first runs the 500 ms since then at 2x, and only then
  // holds the time.
  EXPECT_EQ(rig.player.elapsed(), 6000u);
  EXPECT_NE(std::find(rig.library.calls.begin(), rig.library.calls.end(),
                      "Stop " + std::to_string(sound_constants::kAllChannels)),
            rig.library.calls.end())
      << "every channel is stopped";
  EXPECT_FALSE(rig.player.next_call().has_value());
  rig.player.advance(kStart + 60000);
  EXPECT_EQ(rig.player.elapsed(), 6000u);
  // This needs a record in which some handler between 5 and 6 s changes the screen; another record
  // put in its place must have one too.
  EXPECT_NE(screen(rig.player.display()), at_pause) << "the handlers up to 6 s ran at the pause";
  const std::string paused_screen = screen(rig.player.display());
  rig.player.advance(kStart + 90000);
  EXPECT_EQ(screen(rig.player.display()), paused_screen);
  // Resumed, the record's time runs on from where it stood.
  rig.player.set_paused(false, kStart + 100000);
  ASSERT_TRUE(rig.player.next_call().has_value());
  EXPECT_GE(*rig.player.next_call(), kStart + 100000);
  rig.player.advance(kStart + 100500);
  // Only the 500 ms since the resume count, at 2x: 6000 + 1000. The 97 s spent paused are left
  // out.
  EXPECT_EQ(rig.player.elapsed(), 7000u);
}

// Where the replay is after playing at 1x to a moment from the start.
std::string played_to(const Record& r, std::uint64_t ms) {
  Rig rig(r, kStart);
  rig.player.advance(kStart + ms);
  EXPECT_EQ(rig.player.elapsed(), std::min(ms, r.duration_ms));
  return screen(rig.player.display()) + " score " + std::to_string(rig.player.score());
}

TEST(Player, AMoveForwardOrBackLandsOnTheScreenThatPlayingToThereShows) {
  for (const Record& r : {real_record("release-build-loaded-paused.replay"), played_game()}) {
    const std::uint64_t total = r.duration_ms;
    ASSERT_GT(total, 10000u);
    for (const std::uint64_t to : {std::uint64_t{0}, std::uint64_t{1234}, total / 3, total / 2 + 7, total - 1, total}) {
      const std::string expected = played_to(r, to);
      // Forward from the start.
      Rig forward(r, kStart);
      forward.player.seek(to, kStart + 10);
      // The target is a moment of the record, not a distance, so the 10 ms of the front end's time
      // that passed before the move add nothing.
      EXPECT_EQ(forward.player.elapsed(), to);
      EXPECT_EQ(screen(forward.player.display()) + " score " + std::to_string(forward.player.score()), expected)
          << "forward to " << to << " of " << total;
      // Back from the end, and back from a later moment after playing there.
      Rig back(r, kStart);
      back.player.seek(total, kStart);
      EXPECT_TRUE(back.player.ended());
      back.player.seek(to, kStart + 10);
      EXPECT_EQ(back.player.elapsed(), to);
      EXPECT_EQ(screen(back.player.display()) + " score " + std::to_string(back.player.score()), expected)
          << "back to " << to << " of " << total;
      // Reaching the end is not final: a move back to any earlier moment, even total - 1, makes
      // the replay run again.
      EXPECT_EQ(back.player.ended(), to == total);
    }
  }
}

TEST(Player, AMoveHeardNothingAndPlayRunsOnFromThereAtItsSpeed) {
  const Record r = played_game();
  Rig rig(r, kStart);
  rig.sound.start(1);
  rig.sound.SoundEnabled = true;
  const std::size_t before = rig.plays();
  rig.player.seek(r.duration_ms / 2, kStart + 100);
  EXPECT_EQ(rig.plays(), before) << "the handlers a move runs make no sound";
  EXPECT_TRUE(rig.sound.SoundEnabled);
  rig.player.set_speed(2, kStart + 100);
  rig.player.advance(kStart + 30100);
  // 30,000 ms at 2x are 60,000 of the record. The second half of the game must be longer than
  // that, or elapsed() would stop at the duration.
  EXPECT_EQ(rig.player.elapsed(), r.duration_ms / 2 + 60000);
  EXPECT_GT(rig.plays(), before) << "played on, the game is heard again";
  // Moved past the end, the replay holds at the end.
  rig.player.seek(r.duration_ms + 99999, kStart + 40000);
  EXPECT_EQ(rig.player.elapsed(), r.duration_ms);
  EXPECT_TRUE(rig.player.ended());
  EXPECT_FALSE(rig.player.next_call().has_value());
  EXPECT_EQ(rig.player.score(), r.score);
}

TEST(Player, ARecordThatPartsWaysWithTheGameEndsThereAndAMoveBackPlaysAgain) {
  Record r = real_record("release-build-loaded-paused.replay");
  // The middle draw made wrong.
  std::vector<std::size_t> draws;
  for (std::size_t i = 0; i < r.events.size(); ++i)
    if (r.events[i].kind == EventKind::Draw) draws.push_back(i);
  ASSERT_GT(draws.size(), 4u);
  Event& wrong = r.events[draws[draws.size() / 2]];
  // The remainder keeps the result below its bound, so the draw is still well formed and differs
  // only from what the game draws: with a bound of 100, 57 becomes 58 and 99 becomes 0. A bound of
  // 1 would leave it unchanged.
  wrong.result = (wrong.result + 1) % wrong.bound;
  std::uint64_t handler_ms = 0;
  // A draw has no time of its own in the record; it belongs to the handler run before it. The
  // search goes back from the draw to the nearest such event, whose time is where the replay must
  // stop.
  for (std::size_t i = draws[draws.size() / 2]; i-- > 0;) {
    if (is_handler_run(r.events[i].kind)) {
      handler_ms = r.events[i].ms;
      break;
    }
  }
  Rig rig(r, kStart);
  rig.player.advance(kStart + r.duration_ms);
  EXPECT_TRUE(rig.player.ended());
  EXPECT_EQ(rig.player.elapsed(), handler_ms);
  ASSERT_TRUE(rig.player.mismatch().has_value());
  EXPECT_EQ(rig.player.mismatch()->line, wrong.line);
  EXPECT_FALSE(rig.player.next_call().has_value());
  // The moment 1000 has to lie before the altered draw, or the replay would meet the mismatch
  // again on its way there.
  rig.player.seek(1000, kStart + r.duration_ms);
  EXPECT_FALSE(rig.player.ended());
  EXPECT_FALSE(rig.player.mismatch().has_value());
  EXPECT_EQ(rig.player.elapsed(), 1000u);
}

TEST(Player, TheShownScreenTellsOnlyWhatChanged) {
  const Record r = real_record("before-pause-lines.replay");
  Rig rig(r, kStart);
  int changes = 0;
  rig.player.display().set_dirty_listener([&](const Rect&) { ++changes; });
  rig.player.seek(r.duration_ms / 2, kStart);
  EXPECT_GT(changes, 0);
  changes = 0;
  // Were the record simply run again onto the shown display, the drawing of its handlers would be
  // counted here, though the picture ends up the same.
  rig.player.seek(r.duration_ms / 2, kStart + 10);
  EXPECT_EQ(changes, 0) << "a move to the moment shown changes nothing on the screen";
}

}  // namespace
}  // namespace zampo::replay
