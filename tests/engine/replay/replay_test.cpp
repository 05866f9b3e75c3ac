// Whole games recorded in virtual time, replayed and verified, and records
// that were changed after the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorded_game.h"
#include "replay/replayer.h"

namespace zampo::replay {
namespace {

using testing::RecordingRig;

// Every element's visible flag and picture, and the values the rules keep.
std::string screen_and_state(const Device& d) {
  std::string s;
  for (int i = 0; i < ElementCount; ++i) {
    const auto id = static_cast<ElementId>(i);
    s += d.visible(id) ? '#' : '.';
    s += static_cast<char>('A' + (d.display().picture(id) + 1) % 58);
  }
  for (int v : {d.Score, d.MissCount, d.ZampoPos, d.LaneCursor, d.SilentLane, d.SpawnThreshold, d.NoteBank, d.Stage,
                d.SceneStep, d.HandsStep, d.BlinkMode, static_cast<int>(d.GameRunning), d.HiscoreA, d.HiscoreB}) {
    s += " " + std::to_string(v);
  }
  for (GameTimer* t : const_cast<Device&>(d).timers()) s += t->enabled() ? " on" : " off";
  return s;
}

struct PlayedGame {
  Record record;
  std::vector<std::string> states;  // after every handler the record holds
};

// Plays a whole game and notes the device after each of its handlers.
PlayedGame play(ElementId button, unsigned seed) {
  RecordingRig rig;
  std::vector<std::string> states;
  std::size_t finished = 0;
  // After every handler of the record: while it is made, and the one that ends it.
  const auto note = [&] {
    if (!rig.recorder.recording() && rig.records.size() == finished) return;
    finished = rig.records.size();
    states.push_back(screen_and_state(rig.device));
  };
  rig.timers.after_tick = note;
  testing::play_recorded_game(rig, button, seed, 60 * 60 * 1000, note);
  EXPECT_EQ(rig.records.size(), 1u) << "the game ends within an hour";
  if (rig.records.empty()) return {};
  return {std::move(rig.records.back()), std::move(states)};
}

// Replays a record on a new device and notes it after each handler.
std::vector<std::string> replay_states(Replayer& replayer, Device& device) {
  std::vector<std::string> states;
  device.FormCreate();
  replayer.prepare(device);
  while (replayer.step()) states.push_back(screen_and_state(device));
  return states;
}

struct ReplayRig {
  Replayer replayer;
  testing::FixedClock clock;
  testing::RecordingSoundLibrary library;
  SoundService sound{library};
  testing::FakeWindow window;
  Device device;
  explicit ReplayRig(const Record& r)
      : replayer(r), device({replayer.timers(), clock, replayer.random(), sound, replayer.settings(), window}) {}
};

class WholeGame : public ::testing::TestWithParam<std::pair<ElementId, unsigned>> {};

TEST_P(WholeGame, ReplaysToTheSameScreenAfterEveryHandlerAndTheSameScore) {
  const PlayedGame game = play(GetParam().first, GetParam().second);
  ASSERT_EQ(game.record.ending, Ending::GameOver);
  ASSERT_EQ(
      game.states.size(), game.record.events.size() - [&] {
        std::size_t n = 0;
        for (const Event& e : game.record.events) n += is_handler_run(e.kind) ? 0 : 1;
        return n;
      }());
  // Through the text, as a file carries it.
  const Record read = parse_record(to_text(game.record));
  ReplayRig rig(read);
  const std::vector<std::string> states = replay_states(rig.replayer, rig.device);
  ASSERT_FALSE(rig.replayer.mismatch().has_value()) << rig.replayer.mismatch()->what;
  ASSERT_EQ(states.size(), game.states.size());
  for (std::size_t i = 0; i < states.size(); ++i) ASSERT_EQ(states[i], game.states[i]) << "after handler " << i;
  EXPECT_EQ(rig.device.Score, game.record.score);
  EXPECT_FALSE(rig.replayer.end_mismatch().has_value());

  const Verdict v = verify(read);
  EXPECT_TRUE(v.verified(read));
  EXPECT_EQ(v.score, game.record.score);
  EXPECT_GT(v.draws, 50u);
}

INSTANTIATE_TEST_SUITE_P(Games, WholeGame,
                         ::testing::Values(std::pair{Puls_GameA, 1u}, std::pair{Puls_GameB, 2u},
                                           std::pair{Puls_GameA, 3u}));

TEST(WholeGame, PlayedLongEnoughToMeetTheRulesThatDraw) {
  // Game A redraws its silent lane when play resumes with points scored: a draw below 3.
  const PlayedGame game = play(Puls_GameA, 1);
  int below_three = 0, below_hundred = 0;
  for (const Event& e : game.record.events) {
    if (e.kind == EventKind::Draw) (e.bound == 3 ? below_three : below_hundred) += 1;
  }
  EXPECT_GT(below_three, 0);
  EXPECT_GT(below_hundred, 100);
  EXPECT_GT(game.record.score, 100) << "a bonus scene was played";
}

// The text of a recorded game with one line changed by edit(line) (the lines numbered from 1).
std::string edited(const std::string& text, const std::function<bool(int, std::string&)>& edit) {
  std::string out, line;
  int n = 0;
  for (std::size_t i = 0; i < text.size(); i = text.find('\n', i) + 1) {
    line = text.substr(i, text.find('\n', i) - i);
    edit(++n, line);
    out += line + "\n";
  }
  return out;
}

TEST(Verify, OneDrawChangedFailsAtThatDraw) {
  const PlayedGame game = play(Puls_GameA, 1);
  const std::string text = to_text(game.record);
  std::vector<int> draw_lines;
  edited(text, [&](int n, std::string& l) { return l.rfind("draw ", 0) == 0 && (draw_lines.push_back(n), true); });
  ASSERT_GT(draw_lines.size(), 10u);
  for (int target : {draw_lines.front(), draw_lines[draw_lines.size() / 2], draw_lines.back()}) {
    const std::string changed = edited(text, [&](int n, std::string& l) {
      if (n != target) return false;
      const std::size_t space = l.rfind(' ');
      const int bound = std::stoi(l.substr(5, space - 5));
      l = l.substr(0, space + 1) + std::to_string((std::stoi(l.substr(space + 1)) + 1) % bound);
      return true;
    });
    const Record r = parse_record(changed);
    const Verdict v = verify(r);
    ASSERT_TRUE(v.mismatch.has_value()) << "draw on line " << target;
    EXPECT_EQ(v.mismatch->line, target) << v.mismatch->what;
    EXPECT_NE(v.mismatch->what.find("from its seed"), std::string::npos) << v.mismatch->what;
    EXPECT_FALSE(v.verified(r));
  }
}

TEST(Verify, RecordsChangedElsewhereFailWhereTheChangeIs) {
  const PlayedGame game = play(Puls_GameB, 2);
  const std::string text = to_text(game.record);
  // The first beat, a later one well apart from the handler before it, and the end line.
  int first_gioco = 0, later_gioco = 0, end_line = 0;
  std::uint64_t last_ms = 0, before_later = 0;
  edited(text, [&](int n, std::string& l) {
    const bool run = !l.empty() && l[0] >= '0' && l[0] <= '9';
    const std::uint64_t ms = run ? std::stoull(l) : 0;
    if (l.ends_with(" tick TimerGioco")) {
      if (first_gioco == 0) {
        first_gioco = n;
      } else if (later_gioco == 0 && ms > last_ms + 20) {
        later_gioco = n;
        before_later = last_ms;
      }
    }
    if (run) last_ms = ms;
    if (l.rfind("end ", 0) == 0) end_line = n;
    return false;
  });
  ASSERT_GT(later_gioco, first_gioco);
  struct Case {
    const char* what;
    std::function<bool(int, std::string&)> edit;
    int line;  // 0: consistent, only the score differs
    const char* says;
  };
  const Case cases[] = {
      {"a tick of a stopped timer",
       [&](int n, std::string& l) {
         if (n != first_gioco) return false;
         l = l.substr(0, l.find(' ')) + " tick TimerOver\n" + l;
         return true;
       },
       first_gioco, "not running"},
      {"a tick before its time",
       [&](int n, std::string& l) {
         if (n != later_gioco) return false;
         l = std::to_string(before_later) + l.substr(l.find(' '));
         return true;
       },
       later_gioco, "before its time"},
      {"a draw removed",
       [&](int n, std::string& l) {
         if (n != first_gioco + 2 || l.rfind("draw", 0) != 0) return false;
         l = "";
         return true;
       },
       0, "draws"},
      {"a better score",
       [&](int n, std::string& l) {
         if (n != end_line) return false;
         l = l.substr(0, l.rfind(' ') + 1) + std::to_string(game.record.score + 1);
         return true;
       },
       0, ""},
  };
  for (const Case& c : cases) {
    std::string changed = edited(text, c.edit);
    // A removed line leaves an empty one: take it out.
    for (std::size_t at; (at = changed.find("\n\n")) != std::string::npos;) changed.erase(at, 1);
    const Record r = parse_record(changed);
    const Verdict v = verify(r);
    EXPECT_FALSE(v.verified(r)) << c.what;
    if (c.line != 0) {
      ASSERT_TRUE(v.mismatch.has_value()) << c.what;
      EXPECT_EQ(v.mismatch->line, c.line) << c.what << ": " << v.mismatch->what;
      EXPECT_NE(v.mismatch->what.find(c.says), std::string::npos) << c.what << ": " << v.mismatch->what;
    } else if (*c.says != 0) {
      ASSERT_TRUE(v.mismatch.has_value()) << c.what;
      EXPECT_NE(v.mismatch->what.find(c.says), std::string::npos) << c.what << ": " << v.mismatch->what;
    } else {
      EXPECT_TRUE(v.consistent()) << c.what;
      EXPECT_EQ(v.score, game.record.score) << c.what;
    }
  }
}

}  // namespace
}  // namespace zampo::replay

namespace zampo::replay {
namespace {

TEST(Verify, AHighScoreThatCouldNotBeStoredReplaysAsItWent) {
  RecordingRig rig;
  rig.settings.fail_writes = true;
  // The scoring of the game over raises out of the timer host, which has no guard here.
  EXPECT_THROW(testing::play_recorded_game(rig, Puls_GameA, 1, 60 * 60 * 1000), SettingsError);
  ASSERT_TRUE(rig.recorder.recording()) << "the game is not scored until the handler runs to its end";
  rig.settings.fail_writes = false;
  rig.virtual_timers.advance(2000);  // TimerOver ticks again and finds nothing left to store
  ASSERT_EQ(rig.records.size(), 1u);
  const std::string text = to_text(rig.records[0]);
  ASSERT_NE(text.find("\nraised\n"), std::string::npos);

  const Record read = parse_record(text);
  const Verdict v = verify(read);
  EXPECT_TRUE(v.verified(read)) << (v.mismatch ? v.mismatch->what : "");
  EXPECT_GT(read.score, 0);

  std::string without = text;
  without.erase(without.find("\nraised\n"), 7);
  const Record changed = parse_record(without);
  const Verdict w = verify(changed);
  // Without it the first scoring completes, and the second finds its timer stopped.
  ASSERT_TRUE(w.mismatch.has_value());
  EXPECT_EQ(w.mismatch->what, "TimerOver ticks, but it is not running");
}

}  // namespace
}  // namespace zampo::replay
