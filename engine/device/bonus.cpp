// The hundred-mark bonus scene and the blinking sequences.
#include "device/device.h"

namespace zampo {

// Built with the play routines.
void Device::TimerBonusTimer() {}
void Device::TimerBlinkTimer() {}

}  // namespace zampo
