// Game start, the intro scene and the return to play.
#include "game/device.h"

namespace zampo {

void Device::AvviaGioco() {}
void Device::TimerMusicaAvvioTimer() {}
void Device::MostraScenetta(int) {}
void Device::PreparaSchermoGioco() {}
void Device::TimerCincioTimer() {}

}  // namespace zampo
