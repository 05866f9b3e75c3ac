// The note-field beat.
#include "game/device.h"

namespace zampo {

namespace {

// Hands shown and hidden, and the girl's doze marks, for HandsStep 1..6.
struct HandsPose {
  int shown1, shown2, hidden;
  int doze;  // 1 shows Im_Pirra1z1, 2 shows Im_Pirra1z2, 3 hides both, 0 leaves them
};
constexpr HandsPose kHandsPoses[] = {{1, 2, 3, 0}, {1, 3, 2, 1}, {2, 3, 1, 0},
                                     {1, 2, 3, 2}, {1, 3, 2, 0}, {2, 3, 1, 3}};

}  // namespace

// One beat: lane LaneCursor climbs a row and may get a new note, the cursor
// and the pianist move on, and a note in the top row stops play for a miss.
void Device::TimerGiocoTimer() {
  const int lane = LaneCursor;
  bool moved = false;
  for (int row = 5; row >= 2; --row) {
    display_.set_visible(NoteCells[lane][row], visible(NoteCells[lane][row - 1]));
    if (visible(NoteCells[lane][row])) moved = true;
  }
  hide(NoteCells[lane][1]);

  bool notes_present = false;
  for (int l = 1; l <= 4; ++l) {
    for (int row = 1; row <= 4; ++row) notes_present = notes_present || visible(NoteCells[l][row]);
  }

  if (lane != SilentLane) {
    svc_.random.reseed();
    const int r = svc_.random.draw(100);
    // Row 2 now holds what row 1 held, so a new note never follows right behind another.
    if ((r >= SpawnThreshold || !notes_present) && !visible(NoteCells[lane][2])) {
      show(NoteCells[lane][1]);
      moved = true;
    }
  }

  LaneCursor = lane + 1;
  if (LaneCursor == 5) LaneCursor = 1;

  if (HandsStep >= 1 && HandsStep <= 6) {
    const HandsPose& pose = kHandsPoses[HandsStep - 1];
    show(PianoHands[pose.shown1]);
    show(PianoHands[pose.shown2]);
    hide(PianoHands[pose.hidden]);
    if (pose.doze == 1) show(Im_Pirra1z1);
    if (pose.doze == 2) show(Im_Pirra1z2);
    if (pose.doze == 3) {
      hide(Im_Pirra1z1);
      hide(Im_Pirra1z2);
    }
  }
  ++HandsStep;
  if (HandsStep == 7) HandsStep = 1;

  bool missed = false;
  for (int l = 1; l <= 4; ++l) {
    if (visible(NoteCells[l][5])) {
      SceneStep = l;
      missed = true;
    }
  }

  if (missed) {
    ControlsEnabled = false;
    BloccaTimers();
    // Started after BloccaTimers, which would stop them.
    MissCincioStep = 1;
    TimerMissNoteCincio.set_interval(200);
    TimerMissNoteCincio.set_enabled(true);
    MissZampoState = 1;
    TimerMissNoteZampo.set_interval(1);
    TimerMissNoteZampo.set_enabled(true);
  } else if (moved) {
    // The bank's sample of the lane that moves next, not of the one that moved.
    svc_.sound.Suona(svc_.sound.NoteSamples[NoteBank + LaneCursor]);
  }
}

}  // namespace zampo
