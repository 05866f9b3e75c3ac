// Group show/hide operations: each pair touches exactly the same elements,
// the first name hiding them and the second showing them.
#include "device/device.h"

namespace zampo {

namespace {

constexpr ElementId kBackdrop[] = {Im_Albero, Im_Albero2, Im_Erba1, Im_Erba2, Im_Plat1, Im_Plat2, Im_Plat3, Im_Plat4};

// Marks run from 1 to 3; another number yields NoElement, which set_sleep_marks skips, so a wrong
// mark changes nothing on screen.
ElementId sleep_mark(const Cincio& c, int mark) {
  switch (mark) {
    case 1: return c.Z1;
    case 2: return c.Z2;
    case 3: return c.Z3;
    default: return NoElement;
  }
}

void set_all_zampo(Device& d, bool v) {
  for (int p = 1; p <= 4; ++p) {
    const auto& z = d.ZampoPoses[p];
    for (ElementId e : {z.Down, z.Up, z.HammerUp, z.HammerDown}) d.display().set_visible(e, v);
  }
  // These three pictures are not reached through the platform loop. The walk-off blink can stop
  // with the dog still lying on the ground, and this line clears it before play resumes on
  // platform 2.
  for (ElementId e : {Im_Zampo0down, Im_Zampo0up, Im_Zampo5down}) d.display().set_visible(e, v);
}

// The member pointer picks the picture, so one loop serves both Awake and Asleep.
template <class Field>
void set_all_birds(Device& d, Field field, bool v) {
  for (int b = 1; b <= 4; ++b) d.display().set_visible(d.CincioBirds[b].*field, v);
}

void set_sleep_marks(Device& d, int mark, bool v) {
  for (int b = 1; b <= 4; ++b) {
    if (ElementId e = sleep_mark(d.CincioBirds[b], mark); e != NoElement) d.display().set_visible(e, v);
  }
}

// NoteCells is indexed by lane first, then row, both from 1. The row is not checked here, so
// callers must keep it within 1 to 5.
void set_note_row(Device& d, int row, bool v) {
  for (int lane = 1; lane <= 4; ++lane) d.display().set_visible(d.NoteCells[lane][row], v);
}

void set_all_notes(Device& d, bool v) {
  for (int row = 1; row <= 5; ++row) set_note_row(d, row, v);
  // Knocked notes lie outside the NoteCells grid, so clearing the rows alone would leave a falling
  // note on screen.
  for (int lane = 1; lane <= 4; ++lane) {
    d.display().set_visible(d.KnockedNotes[lane].Down1, v);
    d.display().set_visible(d.KnockedNotes[lane].Down2, v);
  }
}

void set_backdrop(Device& d, bool v) {
  for (ElementId e : kBackdrop) d.display().set_visible(e, v);
}

}  // namespace

void Device::NascondiTuttoZampo() { set_all_zampo(*this, false); }
void Device::MostraTuttoZampo() { set_all_zampo(*this, true); }
void Device::NascondiTuttoCincioSu() { set_all_birds(*this, &Cincio::Awake, false); }
void Device::MostraTuttoCincioSu() { set_all_birds(*this, &Cincio::Awake, true); }
void Device::NascondiTuttoCincioGiu() { set_all_birds(*this, &Cincio::Asleep, false); }
void Device::MostraTuttoCincioGiu() { set_all_birds(*this, &Cincio::Asleep, true); }
void Device::NascondiTuttoCincioZeta(int mark) { set_sleep_marks(*this, mark, false); }
void Device::MostraTuttoCincioZeta(int mark) { set_sleep_marks(*this, mark, true); }

void Device::NascondiTuttoCincio() {
  NascondiTuttoCincioSu();
  NascondiTuttoCincioGiu();
  for (int k = 1; k <= 3; ++k) NascondiTuttoCincioZeta(k);
}

void Device::MostraTuttoCincio() {
  MostraTuttoCincioSu();
  MostraTuttoCincioGiu();
  for (int k = 1; k <= 3; ++k) MostraTuttoCincioZeta(k);
}

void Device::NascondiTuttoNoteFila(int row) { set_note_row(*this, row, false); }
void Device::MostraTuttoNoteFila(int row) { set_note_row(*this, row, true); }
void Device::NascondiTuttoNote() { set_all_notes(*this, false); }
void Device::MostraTuttoNote() { set_all_notes(*this, true); }
void Device::NascondiTuttoFondale() { set_backdrop(*this, false); }
void Device::MostraTuttoFondale() { set_backdrop(*this, true); }

// Hides both hammer pictures because a move can cut a strike short: FormKeyDown stops TimerHammer
// first, so its handler no longer puts HammerDown away.
void Device::NascondiZampoGiu(int p) {
  hide(ZampoPoses[p].Down);
  hide(ZampoPoses[p].HammerUp);
  hide(ZampoPoses[p].HammerDown);
}

// Leaves HammerDown as it is: only NascondiZampoGiu or the hammer's reset hides it.
void Device::MostraZampoGiu(int p) {
  show(ZampoPoses[p].Down);
  show(ZampoPoses[p].HammerUp);
}

// Up picture p belongs to the gap between platforms p and p + 1, whichever way the dog jumps: 2 to
// 3 and 3 to 2 both use picture 2.
void Device::NascondiZampoSu(int p) { hide(ZampoPoses[p].Up); }
void Device::MostraZampoSu(int p) { show(ZampoPoses[p].Up); }

}  // namespace zampo
