#pragma once
// Whether the system has an input device that may be a game controller, read
// from the kernel's description of its input devices, so that the program
// loads SDL's controller layer only once one is there. Plain C++.

#include <string>

namespace zampo {

// A device may be a controller when its key capabilities include a joystick
// or gamepad button (BTN_JOYSTICK up to the end of the gamepad buttons, or the
// extra "trigger happy" buttons). sys_class_input holds one folder per device
// with capabilities/key in it (the kernel's /sys/class/input); a folder that
// cannot be read counts as no device.
bool controller_present(const std::string& sys_class_input = "/sys/class/input");

// Whether a key capability bitmap as the kernel prints it (hexadecimal words,
// the highest first, separated by spaces) has any bit from first to last set.
bool has_key_in(const std::string& bitmap, int first, int last);

}  // namespace zampo
