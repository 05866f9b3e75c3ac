/*
 * Answers what a window key does and how help and menus write it, from two constant tables. A key
 * is looked up in kKeys for its action, whose row in kActions says where it acts; texts go the
 * other way, from an action to its codes and on to their names in key_names. Nothing else is
 * stored, so calls may come in any order.
 */
#include "keys/window_keys.h"

#include <algorithm>
#include <iterator>

#include "keys/key_names.h"

namespace zampo {

namespace {

constexpr WindowActionInfo kActions[] = {
    {WindowAction::Pause, "pause", "pauses and resumes the game", true, true},
    {WindowAction::Mute, "mute", "mutes and unmutes the sound", true, true},
    {WindowAction::Exit, "exit", "exits", true, true},
    {WindowAction::About, "about", "shows the About box", true, true},
    {WindowAction::Readme, "readme", "shows readme.txt", true, true},
    {WindowAction::Whatsnew, "whatsnew", "shows whatsnew.txt", true, true},
    {WindowAction::Manual, "manual", "starts the manual program", true, false},
    {WindowAction::Records, "records", "lists the recorded games", true, false},
    {WindowAction::Fullscreen, "fullscreen", "toggles fullscreen", true, false},
    {WindowAction::Panel, "panel", "shows the LCD off, with ghosts, with ghosts and response", true, true},
};

constexpr int kEsc = 27;
constexpr int kPauseKey = 19;
constexpr int kF1 = 112;

// An action's first entry is its menu shortcut, so P stands before Pause. Each action needs an
// entry, as shortcut_text takes the front of its list.
constexpr WindowKey kKeys[] = {
    {'P', WindowAction::Pause},           {kPauseKey, WindowAction::Pause}, {'M', WindowAction::Mute},
    {kEsc, WindowAction::Exit},           {kF1, WindowAction::About},       {kF1 + 1, WindowAction::Readme},
    {kF1 + 2, WindowAction::Whatsnew},    {kF1 + 3, WindowAction::Manual},  {kF1 + 4, WindowAction::Records},
    {kF1 + 10, WindowAction::Fullscreen}, {'L', WindowAction::Panel},
};

bool acts_on(const WindowActionInfo& info, FrontEnd front_end) {
  return front_end == FrontEnd::Desktop ? info.on_desktop : info.on_page;
}

}  // namespace

std::span<const WindowActionInfo> window_actions() { return kActions; }

const WindowActionInfo& window_action_info(WindowAction action) {
  // The search result is dereferenced directly, so a new WindowAction needs its row in kActions.
  return *std::find_if(std::begin(kActions), std::end(kActions),
                       [action](const WindowActionInfo& info) { return info.action == action; });
}

std::span<const WindowKey> window_keys() { return kKeys; }

// An action that is off on this front end gives nothing, though is_window_key still claims its
// key: F5 on the page is such a key.
std::optional<WindowAction> window_action(int code, FrontEnd front_end) {
  for (const WindowKey& k : kKeys) {
    if (k.code == code && acts_on(window_action_info(k.action), front_end)) return k.action;
  }
  return std::nullopt;
}

bool is_window_key(int code) {
  return std::any_of(std::begin(kKeys), std::end(kKeys), [code](const WindowKey& k) { return k.code == code; });
}

std::vector<int> keys_of(WindowAction action) {
  std::vector<int> codes;
  for (const WindowKey& k : kKeys) {
    if (k.action == action) codes.push_back(k.code);
  }
  return codes;
}

std::string_view shortcut_text(WindowAction action) { return key_name(keys_of(action).front()); }

std::string keys_text(WindowAction action) {
  std::string text;
  for (int code : keys_of(action)) {
    if (!text.empty()) text += " or ";
    text += key_name(code);
  }
  return text;
}

std::string window_keys_help(FrontEnd front_end) {
  constexpr std::size_t kColumn = 13;
  std::string text;
  for (const WindowActionInfo& info : kActions) {
    if (!acts_on(info, front_end)) continue;
    std::string keys = keys_text(info.action);
    // "P or Pause" has 10 characters and is padded to 13; a text of 13 or more still gets one
    // space before the help.
    keys.resize(std::max(kColumn, keys.size() + 1), ' ');
    text += "  " + keys + std::string(info.help) + "\n";
  }
  return text;
}

}  // namespace zampo
