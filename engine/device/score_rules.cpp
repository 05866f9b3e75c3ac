// The score rules applied after a drawn score while a game runs.
#include "device/device.h"

namespace zampo {

namespace {

// Note bank and spawn-odds column chosen at these remainders within a hundred.
struct Milestone {
  int remainder, bank, column;
};
constexpr Milestone kMilestones[] = {{0, 0, 0},   {20, 4, 1},  {40, 8, 2}, {60, 12, 3},
                                     {70, 16, 4}, {80, 20, 5}, {90, 24, 6}};

}  // namespace

void Device::apply_score_rules(int& value) {
  const int hundreds = value / 100;
  const int remainder = value % 100;

  if ((remainder == 30 || remainder == 60 || remainder == 90) && TimerJump.interval() > speeds::kFastestJump) {
    const unsigned step = variant_speeds().speed_up_step;
    TimerGioco.set_interval(TimerGioco.interval() - step);
    TimerJump.set_interval(TimerJump.interval() - step);
  }

  for (const Milestone& m : kMilestones) {
    if (m.remainder != remainder) continue;
    NoteBank = m.bank;
    // The row of the stage before a hundred mark advances it.
    SpawnThreshold = SpawnThresholds[Stage][m.column];
  }

  if (remainder != 0 || hundreds < 1) return;

  ++Stage;
  if (Stage == 21) Stage = 1;
  ControlsEnabled = false;
  BloccaTimers();
  if ((hundreds == 3 || hundreds == 13) && MissCount > 0) {
    MissClearBlinks = 1;
    BlinkMode = BlinkMissClear;
    svc_.sound.Silenzio();
    TimerBlink.set_interval(1);
    TimerBlink.set_enabled(true);
  } else {
    if (hundreds == 3 && MissCount == 0) {
      PointsPerNote = 2;
      ChanceActive = true;
    }
    svc_.sound.Suona(hundreds % 2 == 1 ? svc_.sound.SampleJingle1 : svc_.sound.SampleJingle2);
    BonusStep = 0;
    TimerBonus.set_interval(1);
    TimerBonus.set_enabled(true);
    BlinkMode = BlinkScoreDigits;
    TimerBlink.set_interval(450);
    TimerBlink.set_enabled(true);
  }

  if (TimerJump.interval() > speeds::kFastestJump) {
    TimerGioco.set_interval(variant_speeds().stage_beat - speeds::kStageBeatStep * Stage);
    TimerJump.set_interval(speeds::kStageJump - speeds::kStageJumpStep * Stage);
  }
}

}  // namespace zampo
