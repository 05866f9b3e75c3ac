#pragma once
// The photographs of the handheld: the open device, the closed lid and the
// four button faces, all cut from renders of one model so they line up.

#include <QImage>

namespace zampo::art {

struct DevicePhotos {
  QImage base;                       // Im_Base: open device, buttons pressed in
  QImage base_top;                   // Im_BaseTop: the closed lid
  QImage hit, game_a, game_b, time;  // the buttons up, as on the unpressed device
};

DevicePhotos render_device_photos();

// The whole device, for the launcher photographs: lid closed or open.
QImage render_device(bool lid_closed, bool buttons_pressed);

}  // namespace zampo::art
