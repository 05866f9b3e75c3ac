#pragma once
// What the launcher and its pop-up menu work on.

#include <QWidget>
#include <functional>

#include "game/device.h"
#include "game/services.h"
#include "sound/sound_service.h"

namespace zampo {

struct LauncherContext {
  Device& device;
  SoundService& sound;
  SettingsStore& settings;
  QWidget& game_window;
  // Ends the application as soon as the current event is finished.
  std::function<void()> terminate;
  // Runs a handler, showing what it raises in the error box.
  std::function<void(const std::function<void()>&)> guard;
};

}  // namespace zampo
