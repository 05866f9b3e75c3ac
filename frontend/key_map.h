#pragma once
// The desktop's side of the keys: Qt's key codes translated to the engine's
// virtual-key codes, the one vocabulary the engine's key names, key map and
// window keys (engine/keys/) speak, and the key map read from the settings file.

#include <QKeySequence>
#include <span>

#include "keys/key_map.h"
#include "keys/window_keys.h"

namespace zampo {

class FileSettings;

// A Qt key and the engine's code for it.
struct QtKey {
  int qt_key;
  int code;
};

// The Qt keys that are no letter, digit or function key, with their codes.
std::span<const QtKey> qt_named_keys();

// The engine's code of a Qt key, 0 for a key the engine has no name for.
int engine_key(int qt_key);
// The Qt key of an engine code (for an Enter, the main one), 0 for none.
int qt_key_of(int code);

// The shortcut of a window action: its first key.
QKeySequence window_shortcut(WindowAction action);

// The key map of the settings file; what is wrong with it goes to the error stream.
KeyMap read_key_map(FileSettings& settings);

}  // namespace zampo
