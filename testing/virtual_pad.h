#pragma once
// A game controller that exists only in SDL: every standard button and axis,
// so that SDL numbers them as its controller layer does. SDL's joystick
// subsystem must be running.

#include <SDL.h>

namespace zampo {

// The pad as SDL_JoystickAttachVirtualEx takes it.
inline SDL_VirtualJoystickDesc virtual_pad_desc() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.name = "virtual pad";
  return desc;
}

// Attaches the pad; returns its device index, or a negative number (SDL_GetError tells why).
inline int attach_virtual_pad() {
  const SDL_VirtualJoystickDesc desc = virtual_pad_desc();
  return SDL_JoystickAttachVirtualEx(&desc);
}

}  // namespace zampo
