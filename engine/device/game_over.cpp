// Game over, the high scores and the return to the clock.
#include <algorithm>

#include "device/device.h"

namespace zampo {

namespace {

// The high score a finished game is scored against is the better of the
// device's and the one stored now, which another program may have raised
// since this one read it at start; the score is stored when it beats that.
// Read, compare and write are one step of the store, so that a better score
// stored meanwhile is never overwritten. The device's high score is raised
// before the write, which may fail.
void score_against_store(SettingsStore& store, const SettingSpec& setting, int score, int& hiscore) {
  update_setting(store, setting, [&](std::optional<int> stored) -> std::optional<int> {
    if (stored) hiscore = std::max(hiscore, *stored);
    if (score <= hiscore) return std::nullopt;
    hiscore = score;
    return hiscore;
  });
}

}  // namespace

// Scores the finished game and starts the game-over blinking. A high-score
// write that fails ends the handler with GameRunning still set and TimerOver
// still enabled, so the next tick finds the score no better than the device's
// high score, writes nothing and completes it.
void Device::TimerOverTimer() {
  while (Score >= 1000) Score -= 1000;
  if (GameMode == ModeGameA) score_against_store(svc_.settings, setting::kHiScoreA, Score, HiscoreA);
  if (GameMode == ModeGameB) score_against_store(svc_.settings, setting::kHiScoreB, Score, HiscoreB);
  GameRunning = false;
  TimerOver.set_enabled(false);
  BlinkMode = BlinkGameOver;
  // The doze marks' cycle carries on from what is on screen.
  SceneStep = visible(Im_Pirra1z2) ? 3 : visible(Im_Pirra1z1) ? 2 : 1;
  TimerBlink.set_interval(700);
  TimerBlink.set_enabled(true);
  TimerOver2.set_enabled(true);
}

// Five minutes after a game over with no button pressed, the clock returns.
void Device::TimerOver2Timer() {
  PreparaSchermo();
  hide(Im_GameA);
  hide(Im_GameB);
  show(Im_TimePP);
  GameMode = ModeClock;
  TimerClock.set_interval(1);
  TimerClock.set_enabled(true);
  TimerBlink.set_enabled(false);
  TimerOver2.set_enabled(false);
}

}  // namespace zampo
