#include "sdl_pad_source.h"

#include <SDL.h>

namespace zampo {

namespace {

bool control_of(Uint8 button, PadControl& out) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadControl::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadControl::DpadRight; return true;
    case SDL_CONTROLLER_BUTTON_A: out = PadControl::South; return true;
    case SDL_CONTROLLER_BUTTON_B: out = PadControl::East; return true;
    case SDL_CONTROLLER_BUTTON_START: out = PadControl::Start; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = PadControl::Back; return true;
    case SDL_CONTROLLER_BUTTON_GUIDE: out = PadControl::Guide; return true;
    default: return false;
  }
}

}  // namespace

SdlPadSource::SdlPadSource() {
  // As for sound: SDL must leave SIGINT and SIGTERM to the program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL has no window of its own here, so every pad event counts as a background one.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlPadSource::~SdlPadSource() {
  if (!ready_) return;
  for (auto& [id, pad] : open_) SDL_GameControllerClose(pad);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::vector<PadEvent> SdlPadSource::poll() {
  std::vector<PadEvent> events;
  if (!ready_) return events;
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED) > 0) {
    switch (e.type) {
      case SDL_CONTROLLERDEVICEADDED: {
        // The added event carries a device index; everything after it the instance id.
        SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
        if (!pad) break;
        const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (open_.count(id)) {
          SDL_GameControllerClose(pad);  // already open: SDL counts the second open
          break;
        }
        open_[id] = pad;
        events.push_back({PadEvent::Kind::Added, id, PadControl::South, 0});
        break;
      }
      case SDL_CONTROLLERDEVICEREMOVED: {
        const auto it = open_.find(e.cdevice.which);
        if (it == open_.end()) break;
        SDL_GameControllerClose(it->second);
        open_.erase(it);
        events.push_back({PadEvent::Kind::Removed, e.cdevice.which, PadControl::South, 0});
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        PadControl control;
        if (!control_of(e.cbutton.button, control)) break;
        events.push_back({PadEvent::Kind::Control, e.cbutton.which, control, e.cbutton.state == SDL_PRESSED ? 1 : 0});
        break;
      }
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
          events.push_back({PadEvent::Kind::Control, e.caxis.which, PadControl::StickX, e.caxis.value});
        break;
      default: break;
    }
  }
  // Nothing else in the program reads SDL's queue: drop the rest (the raw
  // joystick events above all) so it cannot fill up.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_CONTROLLERAXISMOTION - 1);
  SDL_FlushEvents(SDL_CONTROLLERDEVICEREMAPPED + 1, SDL_LASTEVENT);
  return events;
}

}  // namespace zampo
