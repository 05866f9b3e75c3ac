#pragma once
// The window's own keys: pause, mute and the menu's commands, which act
// whatever the game does and can never be chosen for playing. One table, from
// which each front end takes its key handling, its menu's shortcut texts and
// its help, and the key map its refusal of these keys.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zampo {

enum class WindowAction { Pause, Mute, Exit, About, Readme, Whatsnew, Manual, Records, Fullscreen, Panel };

enum class FrontEnd { Desktop, Page };

// An action and where it acts. The page has no manual program to start, no
// records window on F5 (the browser's reload) and leaves fullscreen to the
// browser's own key; those keys stay the window's
// there too, so that a stored choice of keys means the same on both.
struct WindowActionInfo {
  WindowAction action;
  std::string_view name;  // as the page's code names it: "pause", "about", ...
  std::string_view help;  // what the key does, for help texts
  bool on_desktop;
  bool on_page;
};

struct WindowKey {
  int code;  // virtual-key code
  WindowAction action;
};

// Every action, in the order help texts list them.
std::span<const WindowActionInfo> window_actions();
const WindowActionInfo& window_action_info(WindowAction action);
// Every key the window keeps, an action's first key first.
std::span<const WindowKey> window_keys();

// What a key does on a front end, or nothing.
std::optional<WindowAction> window_action(int code, FrontEnd front_end);
// A key the window keeps, on either front end.
bool is_window_key(int code);
// The keys of an action, its first key first.
std::vector<int> keys_of(WindowAction action);
// The shortcut a menu shows for an action: its first key's name.
std::string_view shortcut_text(WindowAction action);
// The keys of an action as help texts say them: "P or Pause".
std::string keys_text(WindowAction action);
// One line for each action of a front end: its keys, padded to a column, and what it does.
std::string window_keys_help(FrontEnd front_end);

}  // namespace zampo
