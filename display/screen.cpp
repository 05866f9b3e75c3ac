// Screen presets, miss indicator, number display and clock.
#include "game/device.h"

namespace zampo {

void Device::RiempiSchermo() {}
void Device::SvuotaSchermo() {}
void Device::PreparaSchermo() {}
void Device::MostraMiss() {}
void Device::TrasformaScore(int&) {}
void Device::TimerClockTimer() {}

}  // namespace zampo
