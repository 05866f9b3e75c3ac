// The hundred-mark bonus scene and the blinking sequences.
#include "device/device.h"

namespace zampo {

namespace {

// Wait before the next scene tick, by BonusStep; 0 keeps the current interval.
constexpr unsigned kBonusWaits[] = {2400, 2200, 140, 100, 0, 1500, 0};

void invert(Device& d, ElementId e) { d.display().set_visible(e, !d.visible(e)); }

// The fallen dog blinks while the girl's doze marks carry on their cycle.
void blink_game_over(Device& d) {
  invert(d, d.JumpLeft ? Im_Zampo0down : Im_Zampo5down);
  switch (d.SceneStep) {
    case 1: d.show(Im_Pirra1z1); break;
    case 2: d.show(Im_Pirra1z2); break;
    case 3:
      d.hide(Im_Pirra1z1);
      d.hide(Im_Pirra1z2);
      break;
    default: break;
  }
  ++d.SceneStep;
  if (d.SceneStep == 4) d.SceneStep = 1;
}

void blink_score_digits(Device& d) {
  for (int slot = 2; slot <= 4; ++slot) invert(d, d.DigitSlots[slot]);
}

}  // namespace

void Device::TimerBonusTimer() {
  if (BonusStep >= 0 && BonusStep < static_cast<int>(std::size(kBonusWaits)) && kBonusWaits[BonusStep] != 0) {
    TimerBonus.set_interval(kBonusWaits[BonusStep]);
  }
  MostraScenetta(BonusStep);
  ++BonusStep;
  if (BonusStep == 7) {
    HandsStep = 1;
    PreparaSchermoGioco();
    // The hammer of the hit that completed the hundred goes back up.
    TimerHammer.set_enabled(true);
    TimerBonus.set_enabled(false);
  }
}

void Device::TimerBlinkTimer() {
  switch (BlinkMode) {
    case BlinkGameOver: blink_game_over(*this); break;
    case BlinkScoreDigits: blink_score_digits(*this); break;
    case BlinkMissClear: blink_miss_clear(); break;
    default: break;
  }
}

// Ten blinks of the miss indicator, then the misses are gone and the field
// goes on with the notes it held; the sleep marks stay still until the next
// prepared field.
void Device::blink_miss_clear() {
  TimerBlink.set_interval(271);
  svc_.sound.Suona(svc_.sound.SampleChance);
  if (visible(Im_Miss0)) {
    hide(Im_Miss0);
    hide(Im_Miss1);
    hide(Im_Miss2);
  } else {
    MostraMiss();
  }
  ++MissClearBlinks;
  if (MissClearBlinks == 11) {
    MissCount = 0;
    MostraMiss();
    svc_.sound.Silenzio();
    TimerHammer.set_enabled(true);
    // The note knocked by the hit that completed the hundred finishes its fall.
    NoteOutStep = 1;
    NoteOutLane = ZampoPos;
    TimerNoteOut.set_enabled(true);
    TimerGioco.set_enabled(true);
    ControlsEnabled = true;
    TimerBlink.set_enabled(false);
  }
}

}  // namespace zampo
