// The note-field beat.
#include "device/device.h"

namespace zampo {

// Built with the play routines; until then the field does not move.
void Device::TimerGiocoTimer() {}

}  // namespace zampo
