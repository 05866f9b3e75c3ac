#pragma once
// Which keys of the keyboard play: each of the game's three keys (left,
// right, hit) is sent by the keys the player names in a stored value, by
// their names as Qt writes them ("Left", "A", "Space", "Control"), several
// separated by commas. The keys that pause, mute and open the menu's
// commands are the window's own and cannot play.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace zampo {

class FileSettings;

// One of the game's keys: the stored value naming the keys that send it, the
// keys it has when the value is missing or unusable, and its virtual-key code.
struct KeyBinding {
  const char* setting;
  const char* fallback;
  int virtual_key;
};

// Left, right, hit: the arrow keys and both Control keys, as the device has always had them.
extern const KeyBinding kKeyBindings[3];

// Keys the window keeps for itself: pause (P, Pause), mute (M), the menu (F1 to
// F4, Esc) and fullscreen (F11).
bool is_reserved_key(int qt_key);

class KeyMap {
 public:
  // The fallback keys of every binding.
  KeyMap();

  // The map the stored values make: stored(name) is the value under that
  // name, nothing when there is none. A value that names no key, a key that
  // cannot be told apart (a key with Shift, Ctrl, ...) or a key the window
  // keeps leaves that binding with its fallback keys. So does a value naming a
  // key that a binding with its fallback keys has, or that a value taken
  // earlier (left, right, hit) names too: every binding keeps at least one
  // key, and a key plays for one binding only. A line about each value left
  // out goes to complaints, the value cut short when it is long.
  static KeyMap from(const std::function<std::optional<std::string>(const char* name)>& stored,
                     QStringList& complaints);
  // The map of the settings file; what is wrong with it goes to the error stream.
  static KeyMap read(FileSettings& settings);

  // The virtual-key code a Qt key sends, 0 for a key that does not play.
  int action(int qt_key) const;
  // The keys of a binding by their names, as shown to the player.
  QString names(int virtual_key) const;

 private:
  std::map<int, int> actions_;  // Qt key -> virtual-key code
};

// The keys as --help shows them: those of the settings file, with where they are kept.
QString keys_help();

}  // namespace zampo
