// Player control: moving, striking and the knocked-note fall.
#include "device/device.h"

namespace zampo {

// Built with the play routines; until then keys and these timers do nothing.
void Device::FormKeyDown(int) {}
void Device::FormKeyUp(int) {}
void Device::TimerJumpTimer() {}
void Device::TimerHammerTimer() {}
void Device::TimerNoteOutTimer() {}

}  // namespace zampo
