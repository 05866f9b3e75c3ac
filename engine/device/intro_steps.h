#pragma once
// The intro scene as data: what each step of TimerMusicaAvvio shows and
// hides, and the wait before the next step. The handler walks this table; the
// waits and the intro's length follow from it.

#include <array>
#include <cstddef>
#include <iterator>
#include <span>

#include "elements/elements.h"

namespace zampo::intro {

// What one intro step does: the handler runs a step's actions in order.
enum class IntroOp {
  ShowAsleep,  // MostraTuttoCincioGiu
  HideAsleep,  // NascondiTuttoCincioGiu
  ShowAwake,   // MostraTuttoCincioSu
  HideAwake,   // NascondiTuttoCincioSu
  ShowZeta,    // MostraTuttoCincioZeta(arg)
  HideZeta,    // NascondiTuttoCincioZeta(arg)
  ShowRow,     // MostraTuttoNoteFila(arg)
  HideRow,     // NascondiTuttoNoteFila(arg)
  ShowHand,    // show PianoHands[arg]
  HideHand,    // hide PianoHands[arg]
  Show,        // show element arg
  Hide,        // hide element arg
  Scene,       // MostraScenetta(arg)
  BeginPlay,   // hands to play with the dog on platform 2
};

struct IntroAction {
  IntroOp op;
  int arg = 0;
};

struct IntroStep {
  std::span<const IntroAction> actions;
  unsigned interval;  // wait before the next step; 0 keeps the current one
};

using enum IntroOp;

inline constexpr IntroAction kStep0[] = {{ShowAsleep},        {Show, Im_Piano1}, {Show, Im_Pirra1},
                                         {Show, Im_Tastino1}, {ShowHand, 1},     {ShowHand, 2}};
inline constexpr IntroAction kStep1[] = {
    {ShowZeta, 1}, {Show, Im_Pirra1z1}, {HideHand, 2}, {ShowHand, 3}, {ShowRow, 1}};
inline constexpr IntroAction kStep2[] = {{ShowZeta, 2}, {Show, Im_Pirra1z2}, {HideHand, 1},
                                         {ShowHand, 2}, {HideRow, 1},        {ShowRow, 2}};
inline constexpr IntroAction kStep3[] = {{Hide, Im_Pirra1z1}, {Hide, Im_Pirra1z2}, {HideHand, 3}, {ShowHand, 1},
                                         {ShowRow, 1},        {HideRow, 2},        {ShowRow, 3}};
inline constexpr IntroAction kStep4[] = {{ShowZeta, 3}, {Show, Im_Pirra1z1}, {HideHand, 2}, {ShowHand, 3},
                                         {HideRow, 1},  {ShowRow, 2},        {HideRow, 3},  {ShowRow, 4}};
inline constexpr IntroAction kStep5[] = {{Scene, 1},    {HideHand, 1}, {ShowHand, 2}, {ShowRow, 1}, {HideRow, 2},
                                         {ShowRow, 3},  {HideRow, 4},  {ShowRow, 5},  {HideAsleep}, {HideZeta, 1},
                                         {HideZeta, 2}, {HideZeta, 3}, {ShowAwake}};
inline constexpr IntroAction kToAsleep[] = {{HideAwake}, {ShowAsleep}};
inline constexpr IntroAction kToAwake[] = {{HideAsleep}, {ShowAwake}};
inline constexpr IntroAction kStep9[] = {{HideAsleep}, {ShowAwake}, {Scene, 2}};
inline constexpr IntroAction kStep10[] = {{HideAwake}, {ShowAsleep}, {Scene, 3}};
inline constexpr IntroAction kStep11[] = {{Scene, 4}};
inline constexpr IntroAction kStep12[] = {{Scene, 5}};
inline constexpr IntroAction kStep13[] = {{Scene, 6}, {BeginPlay}};

inline constexpr IntroStep kIntroSteps[] = {
    {kStep0, 550}, {kStep1, 0},    {kStep2, 0},   {kStep3, 0},    {kStep4, 0},  {kStep5, 1000},  {kToAsleep, 360},
    {kToAwake, 0}, {kToAsleep, 0}, {kStep9, 140}, {kStep10, 100}, {kStep11, 0}, {kStep12, 1500}, {kStep13, 0},
};
inline constexpr std::size_t kStepCount = std::size(kIntroSteps);

// The game start sets this interval so that the first step comes at once.
inline constexpr unsigned kFirstStepWait = 1;

// The wait before each step: the first at once, each later one the interval
// that the steps before it left on the timer.
inline constexpr std::array<unsigned, kStepCount> kWaits = [] {
  std::array<unsigned, kStepCount> waits{};
  unsigned interval = kFirstStepWait;
  for (std::size_t i = 0; i < kStepCount; ++i) {
    waits[i] = interval;
    if (kIntroSteps[i].interval != 0) interval = kIntroSteps[i].interval;
  }
  return waits;
}();

// From the release of a game button to the start of play.
inline constexpr unsigned kDurationMs = [] {
  unsigned total = 0;
  for (unsigned w : kWaits) total += w;
  return total;
}();

}  // namespace zampo::intro
