#pragma once
// Which keys play: each of the game's three keys (left, right, hit) is sent
// by the keys a stored value names (KeysLeft, KeysRight, KeysHit), by their
// names (key_names.h), several separated by commas. The window's own keys
// (window_keys.h) cannot play.
//
// A value that names no key or one of the window's keys leaves its binding
// with its default key. So does a value naming a key that a binding with its
// default key has, or that a value taken earlier (left, right, hit) names
// too: every binding keeps at least one key, and a key plays for one binding
// only. A line about each value left out goes to the complaints, the value
// cut short when it is long.

#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "input.h"
#include "settings/setting_specs.h"

namespace zampo {

// One of the game's keys: the stored value naming the keys that send it, the
// virtual-key code it sends, and the key it has when the value is missing or
// cannot serve.
struct KeyBinding {
  const char* setting;
  int action;
  int fallback;
};

// Left, right, hit: the arrow keys and both Control keys, as the device has
// always had them (the stored values' own defaults name the same keys).
inline constexpr KeyBinding kKeyBindings[3] = {
    {setting::kKeysLeft.name, keys::kLeft, keys::kLeft},
    {setting::kKeysRight.name, keys::kRight, keys::kRight},
    {setting::kKeysHit.name, keys::kControl, keys::kControl},
};

// What the store holds under a binding's name.
struct StoredKeys {
  enum class Kind { Missing, Text, Unreadable };
  Kind kind = Kind::Missing;
  std::string text;  // the value, or why it could not be read

  static StoredKeys missing() { return {}; }
  static StoredKeys of(std::string text) { return {Kind::Text, std::move(text)}; }
  static StoredKeys unreadable(std::string why) { return {Kind::Unreadable, std::move(why)}; }
};

// How a complaint calls a key the window keeps, in each front end's words.
inline constexpr std::string_view kWindowsOwnKey = "the window's own key";
inline constexpr std::string_view kPagesOwnKey = "the page's own key";

class KeyMap {
 public:
  // The default key of every binding.
  KeyMap();

  // The map the stored values make: stored(setting) is what the store holds
  // under that name. own_key is how a complaint calls the window's keys.
  static KeyMap from(const std::function<StoredKeys(const char* setting)>& stored, std::string_view own_key,
                     std::vector<std::string>& complaints);

  // The virtual-key code a key sends, 0 for a key that does not play.
  int action(int code) const;
  // The keys of a binding, in the order its value names them.
  const std::vector<int>& keys(int action) const;
  // The keys of a binding by their names, as shown to the player: "Left,A".
  std::string names(int action) const;

 private:
  std::vector<int> keys_[std::size(kKeyBindings)];
};

// A stored text as a complaint quotes it: cut after its first 40 characters
// (UTF-8), with its length, so that a huge value stays one short line.
std::string shown(std::string_view text);

}  // namespace zampo
