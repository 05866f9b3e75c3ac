// Screen presets, miss indicator, number display and clock.
#include "device/device.h"

namespace zampo {

namespace {

// The scene figures that every preset shows or hides as a block.
constexpr ElementId kSceneFigures[] = {Im_Piano1,   Im_Piano2,   Im_Crash,  Im_Tastino1, Im_Tastino2, Im_Pirra1,
                                       Im_Pirra1z1, Im_Pirra1z2, Im_Pirra2, Im_Pirra3,   Im_Tobo1,    Im_Tobo2};

constexpr ElementId kMissIndicator[] = {Im_Miss0, Im_Miss1, Im_Miss2, Im_Miss3};

void set_scene_figures(Device& d, bool v, bool keep_piano) {
  for (ElementId e : kSceneFigures) {
    if (!(keep_piano && e == Im_Piano1)) d.display().set_visible(e, v);
  }
  for (int k = 1; k <= 3; ++k) d.display().set_visible(d.PianoHands[k], v);
}

}  // namespace

// Every segment: the screen reads 12:00 AM with three misses.
void Device::RiempiSchermo() {
  MostraTuttoZampo();
  MostraTuttoCincio();
  MostraTuttoNote();
  MostraTuttoFondale();
  show(Im_TimeAM);
  hide(Im_TimePM);
  show(Im_TimePP);
  draw_twelve_o_clock();
  set_scene_figures(*this, true, false);
  MissCount = 3;
  MostraMiss();
  show(Im_GameA);
  show(Im_GameB);
}

// Leaves the mode labels and the digit pictures for the caller to set.
void Device::SvuotaSchermo() {
  NascondiTuttoZampo();
  NascondiTuttoCincio();
  NascondiTuttoNote();
  NascondiTuttoFondale();
  set_scene_figures(*this, false, false);
  MissCount = 0;
  MostraMiss();
  hide(Im_TimeAM);
  hide(Im_TimePM);
  hide(Im_TimePP);
}

// The backdrop alone; the piano, mode labels, clock marks and digits stay as they are.
void Device::PreparaSchermo() {
  MostraTuttoFondale();
  NascondiTuttoZampo();
  NascondiTuttoCincio();
  NascondiTuttoNote();
  set_scene_figures(*this, false, true);
  for (ElementId e : kMissIndicator) hide(e);
}

void Device::MostraMiss() {
  if (MissCount < 0 || MissCount > 3) return;
  display_.set_visible(Im_Miss0, MissCount >= 1);
  for (int k = 1; k <= 3; ++k) display_.set_visible(kMissIndicator[k], MissCount >= k);
}

// Draws the last three digits of value. A negative value can only come from a
// hand-edited high score; it is drawn as 000 so that no digit index goes negative.
void Device::TrasformaScore(int& value) {
  const int n = value < 0 ? 0 : value;
  display_.set_picture(DigitSlots[1], NoElement);
  display_.copy_picture(DigitSlots[2], DigitImages[(n / 100) % 10]);
  display_.copy_picture(DigitSlots[3], DigitImages[(n / 10) % 10]);
  display_.copy_picture(DigitSlots[4], DigitImages[n % 10]);
  if (GameRunning) apply_score_rules(value);
}

void Device::draw_twelve_o_clock() {
  const int digits[] = {1, 2, 0, 0};
  for (int slot = 1; slot <= 4; ++slot) display_.copy_picture(DigitSlots[slot], DigitImages[digits[slot - 1]]);
}

// Draws the local time in 12-hour form; seconds are not shown.
void Device::TimerClockTimer() {
  TimerClock.set_interval(1000);
  const LocalTime t = svc_.clock.now();
  int h = t.hour;
  const bool pm = h > 11;
  if (pm) h -= 12;
  display_.set_visible(Im_TimePM, pm);
  display_.set_visible(Im_TimeAM, !pm);
  if (h == 0) {
    display_.copy_picture(DigitSlots[1], DigitImages[1]);
    display_.copy_picture(DigitSlots[2], DigitImages[2]);
  } else if (h <= 9) {
    display_.set_picture(DigitSlots[1], NoElement);
    display_.copy_picture(DigitSlots[2], DigitImages[h]);
  } else {
    display_.copy_picture(DigitSlots[1], DigitImages[1]);
    display_.copy_picture(DigitSlots[2], DigitImages[h - 10]);
  }
  display_.copy_picture(DigitSlots[3], DigitImages[t.minute / 10]);
  display_.copy_picture(DigitSlots[4], DigitImages[t.minute % 10]);
}

}  // namespace zampo
