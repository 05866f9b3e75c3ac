// The figures of how fast a game's inputs came, on a short game whose
// figures are known, and on a whole recorded game through verify.
#include "replay/input_figures.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fakes.h"
#include "recorded_game.h"
#include "replay/delivery.h"
#include "replay/replayer.h"

namespace zampo::replay {
namespace {

Event at(std::uint64_t ms, Event e) {
  e.ms = ms;
  return e;
}
Event tick(std::uint64_t ms) {
  Event e;
  e.ms = ms;
  return e;
}

TEST(InputFigures, OfAShortGameWhoseFiguresAreKnown) {
  auto rig = testing::TestRig::created();
  Device& d = rig->d();
  const auto row4 = [&](int lane, bool shown) { d.display().set_visible(d.NoteCells[lane][4], shown); };
  struct Step {
    Event handler;
    std::function<void()> then;  // what the handler left on the screen
  };
  const std::vector<Step> game = {
      {at(200, key_event(true, keys::kControl)), {}},
      {at(250, key_event(false, keys::kControl)), {}},
      {at(1300, key_event(true, keys::kControl)), {}},  // 1100 after the last press of CTRL
      {at(1310, key_event(true, keys::kLeft)), {}},
      {at(1400, key_event(true, keys::kLeft)), {}},  // the key repeats while held: no press
      {at(1450, key_event(false, keys::kLeft)), {}},
      {at(1500, key_event(true, keys::kLeft)), {}},  // 190 after the last press of left
      {at(1510, key_event(false, keys::kLeft)), {}},
      {at(1520, key_event(false, keys::kControl)), {}},
      {at(2100, key_event(true, keys::kRight)), {}},  // with 1300, 1310 and 1500: four within a second, the most
      {at(2150, key_event(false, keys::kRight)), {}},
      {at(2400, key_event(true, keys::kRight)), {}},  // 1300 and 1310 have gone: three
      {at(2450, key_event(false, keys::kRight)), {}},
      {tick(5000), [&] { row4(2, true); }},
      {at(5120, key_event(true, keys::kControl)), [&] { row4(2, false); }},  // struck after 120
      {at(5200, key_event(false, keys::kControl)), {}},
      {tick(6000), [&] { row4(3, true); }},
      {tick(6100), [&] { row4(3, false); }},  // moved on by the beat, not struck: after 100
      {tick(7000), [&] { row4(1, true); }},
      {at(7080, key_event(true, keys::kControl)), {}},  // a strike elsewhere
      {at(7090, key_event(false, keys::kControl)), {}},
      {at(7300, key_event(true, keys::kControl)), [&] { row4(1, false); }},  // struck after 300
  };
  FigureWatch watch;
  for (const Step& s : game) {
    if (s.then) s.then();
    watch.after(d, s.handler);
  }
  const InputFigures f = watch.result();
  EXPECT_EQ(f.presses, 9u);
  EXPECT_EQ(f.shortest_press_gap_ms, std::optional<std::uint64_t>(190));
  EXPECT_EQ(f.shortest_strike_ms, std::optional<std::uint64_t>(120));
  EXPECT_EQ(f.busiest_second_presses, 4u);
  EXPECT_EQ(f.busiest_second_from_ms, 1300u);
}

TEST(InputFigures, NoneBeforeAnyPress) {
  auto rig = testing::TestRig::created();
  FigureWatch watch;
  watch.after(rig->d(), tick(10));
  const InputFigures f = watch.result();
  EXPECT_EQ(f.presses, 0u);
  EXPECT_FALSE(f.shortest_press_gap_ms.has_value());
  EXPECT_FALSE(f.shortest_strike_ms.has_value());
  EXPECT_EQ(f.busiest_second_presses, 0u);
}

TEST(InputFigures, AFloodWithinOneMillisecondIsOneSecondsWorth) {
  auto rig = testing::TestRig::created();
  FigureWatch watch;
  for (int i = 0; i < 5000; ++i) {
    watch.after(rig->d(), at(100 + i / 2000, key_event(i % 2 == 0, keys::kControl)));
  }
  const InputFigures f = watch.result();
  EXPECT_EQ(f.presses, 2500u);
  EXPECT_EQ(f.shortest_press_gap_ms, std::optional<std::uint64_t>(0));
  EXPECT_EQ(f.busiest_second_presses, 2500u);
  EXPECT_EQ(f.busiest_second_from_ms, 100u);
}

TEST(InputFigures, VerifyGivesThemForAWholeGame) {
  testing::RecordingRig rig;
  testing::play_recorded_game(rig, Puls_GameA, 1, 60 * 60 * 1000);
  ASSERT_EQ(rig.records.size(), 1u);
  const Record r = parse_record(to_text(rig.records[0]));
  const Verdict v = verify(r);
  ASSERT_TRUE(v.verified(r));
  // The press figures counted the plain way, every pair of presses against each other.
  std::vector<const Event*> presses;
  std::vector<bool> down(256, false);
  for (const Event& e : r.events) {
    if (e.kind == EventKind::KeyUp) down[e.key] = false;
    if (e.kind == EventKind::KeyDown && !down[e.key]) presses.push_back(&e), down[e.key] = true;
  }
  std::uint64_t gap = ~std::uint64_t{0}, busiest = 0;
  for (std::size_t i = 0; i < presses.size(); ++i) {
    std::uint64_t within = 0;
    for (std::size_t j = i; j < presses.size() && presses[j]->ms < presses[i]->ms + 1000; ++j) ++within;
    busiest = std::max(busiest, within);
    for (std::size_t j = i + 1; j < presses.size(); ++j) {
      if (presses[j]->key == presses[i]->key) {
        gap = std::min(gap, presses[j]->ms - presses[i]->ms);
        break;
      }
    }
  }
  EXPECT_GT(presses.size(), 100u);
  EXPECT_EQ(v.figures.presses, presses.size());
  EXPECT_EQ(v.figures.shortest_press_gap_ms, std::optional<std::uint64_t>(gap));
  EXPECT_EQ(v.figures.busiest_second_presses, busiest);
  // The bench player looks at the screen 90 to 150 ms after its last input, so
  // a note it strikes has been in row 4 for a moment at least.
  ASSERT_TRUE(v.figures.shortest_strike_ms.has_value());
  EXPECT_LT(*v.figures.shortest_strike_ms, 2000u);
}

}  // namespace
}  // namespace zampo::replay
