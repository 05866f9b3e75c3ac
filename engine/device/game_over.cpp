// Game over, the high scores and the return to the clock.
#include "device/device.h"

namespace zampo {

// Scores the finished game and starts the game-over blinking. A high-score
// write that fails ends the handler with GameRunning still set and TimerOver
// still enabled, so the next tick finds nothing to write and completes it.
void Device::TimerOverTimer() {
  while (Score >= 1000) Score -= 1000;
  if (GameMode == ModeGameA && Score > HiscoreA) {
    HiscoreA = Score;
    write_setting(svc_.settings, setting::kHiScoreA, HiscoreA);
  }
  if (GameMode == ModeGameB && Score > HiscoreB) {
    HiscoreB = Score;
    write_setting(svc_.settings, setting::kHiScoreB, HiscoreB);
  }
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
