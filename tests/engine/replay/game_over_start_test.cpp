// A game started while the last one's game over blinks is recorded from a
// stopped device, so its record replays: whether Game A was clicked then, or
// held through the last game (refused) and released then.
#include <gtest/gtest.h>

#include <string>

#include "device/intro_steps.h"
#include "recorded_game.h"
#include "replay/replayer.h"

namespace zampo::replay {
namespace {

using testing::RecordingRig;

constexpr std::uint64_t kBlinkMs = 700;

TEST(GameOverStart, AGameStartedAtAnyStepOfTheGameOverBlinkRecordsAndVerifies) {
  for (bool held : {true, false}) {
    for (int blinks = 0; blinks <= 5; ++blinks) {
      for (std::uint64_t into : {0u, 1u, 350u}) {
        const std::uint64_t after = blinks * kBlinkMs + into;
        SCOPED_TRACE(std::string(held ? "held through the game" : "clicked") + ", " + std::to_string(after) +
                     " ms into the blink");
        RecordingRig rig;
        Device& d = rig.device;
        rig.click(Sh_Open, false);
        rig.click(Puls_GameA, true);
        rig.click(Puls_GameA, false);
        rig.virtual_timers.advance(intro::kDurationMs + 500);
        if (held) rig.click(Puls_GameA, true);
        // No key is pressed: the notes reach the nests until the third miss.
        for (int waited = 0; d.GameRunning && waited < 600; ++waited) rig.virtual_timers.advance(1000);
        ASSERT_FALSE(d.GameRunning);
        ASSERT_EQ(rig.records.size(), 1u);
        ASSERT_TRUE(d.TimerBlink.enabled());
        rig.virtual_timers.advance(after);
        if (held) {
          rig.click(Puls_GameA, false);
          EXPECT_FALSE(d.GameRunning) << "the release of a refused press started a game";
          EXPECT_FALSE(rig.recorder.recording());
        }
        rig.click(Puls_GameA, true);
        rig.click(Puls_GameA, false);
        ASSERT_TRUE(rig.recorder.recording());
        rig.virtual_timers.advance(intro::kDurationMs + 3000);
        EXPECT_TRUE(d.ControlsEnabled) << "the intro ended";
        rig.recorder.close();
        ASSERT_EQ(rig.records.size(), 2u);
        for (const Record& made : rig.records) {
          const Record read = parse_record(to_text(made));
          const Verdict v = verify(read);
          EXPECT_TRUE(v.verified(read)) << (v.mismatch
                                                ? "line " + std::to_string(v.mismatch->line) + ": " + v.mismatch->what
                                                : "score " + std::to_string(v.score));
        }
      }
    }
  }
}

}  // namespace
}  // namespace zampo::replay
