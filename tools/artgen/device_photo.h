#pragma once
// The photographs of the handheld: the open device, the closed lid and the
// four button faces, all cut from renders of one model so they line up.

#include <QImage>
#include <array>

#include "elements/elements.h"

namespace zampo::art {

// Every element whose picture is a photograph gets its own (the others stay
// null): the open device with its buttons pressed in for Im_Base, the closed
// lid cut from the closed device, and every other one (the button faces) cut
// from the open device with its buttons up.
std::array<QImage, ElementCount> render_device_photos();

// The whole device, for the launcher photographs: lid closed or open.
QImage render_device(bool lid_closed, bool buttons_pressed);

}  // namespace zampo::art
