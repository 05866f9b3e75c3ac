// ACL during any pause, miss or game-over sequence stops it where it is and
// counts nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "endings_support.h"

namespace zampo {
namespace {

using namespace testing::endings;

// The counters a sequence advances, read together.
std::vector<int> counters(const Device& d) {
  return {d.BonusStep, d.MissClearBlinks, d.SceneStep, d.MissCincioStep, d.MissZampoState,
          d.MissCount, d.Score,           d.HiscoreA,  d.Stage};
}

// Each case gets a fresh rig, starts one sequence, runs it partway on the virtual clock and
// presses ACL; counters and picture must then hold still until the release.
TEST(Acl, StopsEverySequenceWhereItIsAndCountsNothing) {
  struct Case {
    const char* label;
    std::function<void(TestRig&)> begin;
    // Must end inside the sequence: the bonus scene's 4700 falls between its third tick at 4601 ms
    // and its fourth at 4741.
    std::uint64_t run_ms;  // into the sequence before ACL
  };
  const std::vector<Case> cases = {
      {"bonus scene", [](TestRig& r) { hundred_mark(r, 200); }, 4700},
      {"miss clear",
       [](TestRig& r) {
         // With a miss standing, the 300 mark blinks the misses away; without one it would start
         // chance time.
         r.d().MissCount = 1;
         hundred_mark(r, 300);
       },
       1000},
      {"fall", [](TestRig& r) { step_off(r, true); }, 1800},
      {"woken bird and walk-off", [](TestRig& r) { note_reaches_top(r, 2); }, 2000},
      {"woken bird after the walk-off stopped", [](TestRig& r) { note_reaches_top(r, 1); }, 5500},
      {"counted out", [](TestRig& r) { counted_out(r); }, 1600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto rig = TestRig::created();
    Device& d = rig->d();
    start_play(*rig);
    d.Score = 250;
    c.begin(*rig);
    // Read after begin, because counted_out and the miss-clear case change MissCount themselves.
    const int misses = d.MissCount;
    rig->timers.advance(c.run_ms);
    const std::vector<int> at_acl = counters(d);
    EXPECT_EQ(d.MissCount, misses) << "the sequence has not finished yet";
    int running = 0;
    for (GameTimer* t : d.timers()) running += t->enabled();
    EXPECT_GT(running, 0) << "the sequence is still running at the press";
    press(d, Sh_ACL);
    for (GameTimer* t : d.timers()) EXPECT_FALSE(t->enabled()) << t->name();
    // Taken after the press, so that only later changes to the picture fail the comparison.
    std::vector<bool> shown;
    for (int i = 0; i < ElementCount; ++i) shown.push_back(d.visible(static_cast<ElementId>(i)));
    rig->timers.advance(600000);
    EXPECT_EQ(counters(d), at_acl);
    for (int i = 0; i < ElementCount; ++i) {
      EXPECT_EQ(d.visible(static_cast<ElementId>(i)), shown[i]) << kElements[i].name;
    }
    EXPECT_FALSE(d.GameRunning);
    EXPECT_TRUE(rig->settings.writes.empty());
    // The press only stops the device; the release is what switches to all segments, so the
    // stillness checks come before it.
    release(d, Sh_ACL);
    EXPECT_EQ(d.GameMode, ModeAllSegments);
  }
}

}  // namespace
}  // namespace zampo
