// Player control: moving, striking and the knocked-note fall.
#include "device/device.h"

namespace zampo {

void Device::FormKeyDown(int key) {
  // Starts a move one platform over, or a fall when the dog is at that end of the row.
  auto move = [this](bool left) {
    TimerHammer.set_enabled(false);
    ControlsEnabled = false;
    NascondiZampoGiu(ZampoPos);
    JumpLeft = left;
    if (ZampoPos == (left ? 1 : 4)) {
      BloccaTimers();
      show(left ? Im_Zampo0up : Im_Zampo4up);
      SceneStep = 1;
      TimerMissJump.set_interval(100);
      TimerMissJump.set_enabled(true);
      return;
    }
    svc_.sound.Suona(svc_.sound.SampleJump);
    MostraZampoSu(left ? ZampoPos - 1 : ZampoPos);
    TimerJump.set_enabled(true);
  };

  if (key == keys::kControl) {
    hide(Puls_Hit);
    if (!ControlsEnabled || !HitArmed) return;
    HitArmed = false;
    hide(ZampoPoses[ZampoPos].HammerUp);
    show(ZampoPoses[ZampoPos].HammerDown);
    TimerHammer.set_enabled(true);
    if (!visible(NoteCells[ZampoPos][4])) {
      svc_.sound.Suona(svc_.sound.SampleHammer1);
      return;
    }
    svc_.sound.Suona(svc_.sound.SampleHammer2);
    hide(NoteCells[ZampoPos][4]);
    show(KnockedNotes[ZampoPos].Down1);
    // Disabling first restarts the full 350 ms even when a knocked note is still falling.
    TimerNoteOut.set_enabled(false);
    NoteOutStep = 1;
    NoteOutLane = ZampoPos;
    TimerNoteOut.set_enabled(true);
    Score += PointsPerNote;
    TrasformaScore(Score);
  } else if (key == keys::kLeft || key == keys::kRight) {
    if (ControlsEnabled) move(key == keys::kLeft);
  }
}

void Device::FormKeyUp(int key) {
  if (key != keys::kControl) return;
  HitArmed = true;
  show(Puls_Hit);
}

// The landing, one TimerJump interval after the key.
void Device::TimerJumpTimer() {
  if (JumpLeft) {
    NascondiZampoSu(ZampoPos - 1);
    --ZampoPos;
  } else {
    NascondiZampoSu(ZampoPos);
    ++ZampoPos;
  }
  MostraZampoGiu(ZampoPos);
  ControlsEnabled = true;
  HitArmed = true;
  TimerJump.set_enabled(false);
}

void Device::TimerHammerTimer() {
  hide(ZampoPoses[ZampoPos].HammerDown);
  show(ZampoPoses[ZampoPos].HammerUp);
  TimerHammer.set_enabled(false);
}

// The knocked note's two pictures, 350 ms each.
void Device::TimerNoteOutTimer() {
  if (NoteOutStep == 1) {
    for (int l = 1; l <= 4; ++l) hide(KnockedNotes[l].Down2);
    hide(KnockedNotes[NoteOutLane].Down1);
    show(KnockedNotes[NoteOutLane].Down2);
  } else if (NoteOutStep == 2) {
    hide(KnockedNotes[NoteOutLane].Down2);
    TimerNoteOut.set_enabled(false);
  }
  ++NoteOutStep;
}

}  // namespace zampo
