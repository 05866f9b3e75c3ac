// The device window's drag areas, the lid and the working buttons.
#include "game/device.h"

namespace zampo {

void Device::Im_BaseMouseDown(MouseButton, ShiftState, int, int) {}
void Device::Im_BaseMouseMove(ShiftState, int, int) {}
void Device::Sh_OpenMouseUp(MouseButton) {}
void Device::Puls_GameAMouseDown(MouseButton) {}
void Device::Puls_GameAMouseUp(MouseButton) {}
void Device::Puls_GameBMouseDown(MouseButton) {}
void Device::Puls_GameBMouseUp(MouseButton) {}
void Device::Puls_TimeMouseDown(MouseButton) {}
void Device::Puls_TimeMouseUp(MouseButton) {}
void Device::Sh_ACLMouseDown(MouseButton) {}
void Device::Sh_ACLMouseUp(MouseButton) {}

}  // namespace zampo
