// Misses: the fall off either end and a note waking a bird.
#include "device/device.h"

namespace zampo {

// Built with the play routines.
void Device::TimerMissJumpTimer() {}
void Device::TimerMissNoteCincioTimer() {}
void Device::TimerMissNoteZampoTimer() {}

}  // namespace zampo
