// The window's own keys: what each does on each front end, and the texts and
// the refusal that come from the one table.
#include "keys/window_keys.h"

#include <gtest/gtest.h>

#include <optional>

#include "keys/key_names.h"

namespace zampo {
namespace {

using A = WindowAction;

// Goes from a key's name through its code to the action on each front end. F4, F5 and F11 act on
// the desktop alone; F6, A and Control stand for keys that are not the window's at all.
TEST(WindowKeys, WhatEachKeyDoesOnEachFrontEnd) {
  const struct {
    const char* key;
    // An empty optional means the key does nothing on that front end.
    std::optional<A> desktop;
    std::optional<A> page;
  } cases[] = {
      {"P", A::Pause, A::Pause},         {"Pause", A::Pause, A::Pause},
      {"M", A::Mute, A::Mute},           {"Esc", A::Exit, A::Exit},
      {"F1", A::About, A::About},        {"F2", A::Readme, A::Readme},
      {"F3", A::Whatsnew, A::Whatsnew},  {"F4", A::Manual, std::nullopt},
      {"F5", A::Records, std::nullopt},  {"F11", A::Fullscreen, std::nullopt},
      {"L", A::Panel, A::Panel},         {"F6", std::nullopt, std::nullopt},
      {"A", std::nullopt, std::nullopt}, {"Control", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // The result is dereferenced unchecked, so every name in the table above must be one that
    // key_named knows.
    const int code = *key_named(c.key);
    EXPECT_EQ(window_action(code, FrontEnd::Desktop), c.desktop) << c.key;
    EXPECT_EQ(window_action(code, FrontEnd::Page), c.page) << c.key;
    // A key is the window's on both front ends, or on neither.
    EXPECT_EQ(is_window_key(code), c.desktop.has_value()) << c.key;
  }
}

// Pins the texts built from the table. In the help, the key column is as wide as its longest
// entry, "P or Pause", plus three blanks, so a longer entry would shift every row.
TEST(WindowKeys, TheMenusShortcutsAndTheHelpComeFromTheTable) {
  EXPECT_EQ(shortcut_text(A::About), "F1");
  EXPECT_EQ(shortcut_text(A::Readme), "F2");
  EXPECT_EQ(shortcut_text(A::Whatsnew), "F3");
  EXPECT_EQ(shortcut_text(A::Manual), "F4");
  EXPECT_EQ(shortcut_text(A::Records), "F5");
  EXPECT_EQ(shortcut_text(A::Exit), "Esc");
  EXPECT_EQ(keys_text(A::Pause), "P or Pause");
  EXPECT_EQ(window_keys_help(FrontEnd::Desktop),
            "  P or Pause   pauses and resumes the game\n"
            "  M            mutes and unmutes the sound\n"
            "  Esc          exits\n"
            "  F1           shows the About box\n"
            "  F2           shows readme.txt\n"
            "  F3           shows whatsnew.txt\n"
            "  F4           starts the manual program\n"
            "  F5           lists the recorded games\n"
            "  F11          toggles fullscreen\n"
            "  L            shows the LCD off, with ghosts, with ghosts and response\n");
  // The same rows in the same order and words, without F4, F5 and F11, which have no action on the
  // page.
  EXPECT_EQ(window_keys_help(FrontEnd::Page),
            "  P or Pause   pauses and resumes the game\n"
            "  M            mutes and unmutes the sound\n"
            "  Esc          exits\n"
            "  F1           shows the About box\n"
            "  F2           shows readme.txt\n"
            "  F3           shows whatsnew.txt\n"
            "  L            shows the LCD off, with ghosts, with ghosts and response\n");
}

// Walks the tables themselves, so an action or key added later is checked without touching this
// test.
TEST(WindowKeys, EveryActionHasANamedKey) {
  for (const WindowActionInfo& info : window_actions()) {
    EXPECT_FALSE(keys_of(info.action).empty()) << info.name;
    // Addresses are compared, not contents: the lookup must return the table's own entry. Two
    // entries for one action would fail here, since the lookup can return only one of them.
    EXPECT_EQ(&window_action_info(info.action), &info) << info.name;
  }
  // A key without a name would leave a gap in the texts, as key_name gives "" for a code it does
  // not know.
  for (const WindowKey& k : window_keys()) EXPECT_NE(key_name(k.code), "") << k.code;
}

}  // namespace
}  // namespace zampo
