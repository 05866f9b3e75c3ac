// Game over, the high scores and the return to the clock.
#include "device/device.h"

namespace zampo {

// Built with the play routines.
void Device::TimerOverTimer() {}
void Device::TimerOver2Timer() {}

}  // namespace zampo
