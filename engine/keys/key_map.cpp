#include "keys/key_map.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "keys/key_names.h"
#include "keys/window_keys.h"

namespace zampo {

std::string shown(std::string_view text) {
  constexpr std::size_t kShownCharacters = 40;
  std::size_t characters = 0;
  std::size_t cut = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A continuation byte belongs to the character before it.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters == kShownCharacters) cut = i;
    ++characters;
  }
  const std::string quoted = '"' + std::string(text.substr(0, cut));
  if (characters <= kShownCharacters) return quoted + '"';
  return quoted + "\u2026\" (" + std::to_string(characters) + " characters)";
}

namespace {

std::string_view trimmed(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// A binding's keys as the map is being made: those its value names, or its
// default key (chosen false) when it has no usable value.
struct Choice {
  std::string text;
  std::vector<int> keys;
  bool chosen = false;
};

bool has(const std::vector<int>& keys, int key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

std::string fallback_name(const KeyBinding& b) { return std::string(key_name(b.fallback)); }

// What keeps a chosen binding from its keys, or nothing: a key that a binding
// with its default key has (those never change again), or one that a binding
// taken earlier names too.
std::optional<std::string> clash(const Choice (&choices)[3], std::size_t i) {
  for (int key : choices[i].keys) {
    for (std::size_t other = 0; other < std::size(choices); ++other) {
      if (other == i || !has(choices[other].keys, key)) continue;
      const std::string name(key_name(key));
      if (!choices[other].chosen) return name + " stays with " + kKeyBindings[other].setting;
      if (other < i) return std::string(kKeyBindings[other].setting) + " already names " + name;
    }
  }
  return std::nullopt;
}

std::size_t index_of(int action) {
  for (std::size_t i = 0; i < std::size(kKeyBindings); ++i) {
    if (kKeyBindings[i].action == action) return i;
  }
  return std::size(kKeyBindings);
}

}  // namespace

KeyMap::KeyMap() {
  for (std::size_t i = 0; i < std::size(kKeyBindings); ++i) keys_[i] = {kKeyBindings[i].fallback};
}

KeyMap KeyMap::from(const std::function<StoredKeys(const char* setting)>& stored, std::string_view own_key,
                    std::vector<std::string>& complaints) {
  Choice choices[3];
  const auto refuse = [&](std::size_t i, const std::string& wrong) {
    const KeyBinding& b = kKeyBindings[i];
    complaints.push_back(std::string(b.setting) + "=" + shown(choices[i].text) + ": " + wrong + "; " + b.setting +
                         " keeps " + fallback_name(b));
    choices[i].keys = {b.fallback};
    choices[i].chosen = false;
  };
  for (std::size_t i = 0; i < std::size(kKeyBindings); ++i) {
    const KeyBinding& b = kKeyBindings[i];
    const StoredKeys value = stored(b.setting);
    Choice& choice = choices[i];
    if (value.kind != StoredKeys::Kind::Text) {
      choice.keys = {b.fallback};
      if (value.kind == StoredKeys::Kind::Unreadable)
        complaints.push_back(value.text + "; " + b.setting + " keeps " + fallback_name(b));
      continue;
    }
    choice.text = value.text;
    choice.chosen = true;
    for (std::size_t start = 0;;) {
      const std::size_t comma = std::min(choice.text.find(',', start), choice.text.size());
      const std::string_view name = trimmed(std::string_view(choice.text).substr(start, comma - start));
      const std::optional<int> key = key_named(name);
      if (!key) {
        refuse(i, shown(name) + " is no key");
        break;
      }
      if (is_window_key(*key)) {
        refuse(i, std::string(key_name(*key)) + " is " + std::string(own_key));
        break;
      }
      if (!has(choice.keys, *key)) choice.keys.push_back(*key);
      if (comma == choice.text.size()) break;
      start = comma + 1;
    }
  }
  // A key plays for one binding only, and every binding keeps a key: a value
  // naming a key that another binding has goes, and its default key comes
  // back, which may in turn push out a value taken before. Each round turns a
  // chosen binding into one with its default key, so this ends.
  for (bool again = true; again;) {
    again = false;
    for (std::size_t i = 0; i < std::size(choices) && !again; ++i) {
      if (!choices[i].chosen) continue;
      if (const auto wrong = clash(choices, i)) {
        refuse(i, *wrong);
        again = true;
      }
    }
  }
  KeyMap map;
  for (std::size_t i = 0; i < std::size(choices); ++i) map.keys_[i] = choices[i].keys;
  return map;
}

int KeyMap::action(int code) const {
  for (std::size_t i = 0; i < std::size(kKeyBindings); ++i) {
    if (has(keys_[i], code)) return kKeyBindings[i].action;
  }
  return 0;
}

const std::vector<int>& KeyMap::keys(int action) const {
  static const std::vector<int> kNone;
  const std::size_t i = index_of(action);
  return i < std::size(kKeyBindings) ? keys_[i] : kNone;
}

std::string KeyMap::names(int action) const {
  std::string list;
  for (int key : keys(action)) {
    if (!list.empty()) list += ',';
    list += key_name(key);
  }
  return list;
}

}  // namespace zampo
