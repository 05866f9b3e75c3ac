// The keys that play, as the stored KeysLeft, KeysRight and KeysHit name them,
// and what a complaint says about a value that cannot serve.
#include "keys/key_map.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zampo {
namespace {

// A value that cannot be read is written as its reason after a '!'.
using Stored = std::map<std::string, std::string>;

// Answers KeyMap::from's lookup of each setting out of the stored map and keeps three outcomes
// apart: an absent setting is missing, one starting with '!' is unreadable, and anything else is a
// value to read, the empty string included. That is why {} brings no complaint while {{"KeysLeft",
// ""}} brings one. Complaints go into the caller's vector, which several calls may share.
KeyMap map_of(const Stored& stored, std::vector<std::string>& complaints, std::string_view own_key = kWindowsOwnKey) {
  return KeyMap::from(
      [&](const char* setting) {
        const auto it = stored.find(setting);
        if (it == stored.end()) return StoredKeys::missing();
        // The mark is cut off, so "!cannot read it" reaches the map as the reason "cannot read
        // it". A stored value that really begins with '!' cannot be written in these tables.
        if (it->second.starts_with('!')) return StoredKeys::unreadable(it->second.substr(1));
        return StoredKeys::of(it->second);
      },
      own_key, complaints);
}

// One set of stored values and the names each binding must end up with, given in the map's own
// spelling: "ctrl,Insert" is expected back as "Control,Ins".
struct MapCase {
  const char* name;
  Stored stored;
  const char* left;
  const char* right;
  const char* hit;
  // One for each value refused, knock-on refusals included. With KeysLeft "Right" and KeysHit
  // "Left", left loses Right to KeysRight's default and goes back to Left, which then pushes hit
  // back to Control: two complaints.
  std::size_t complaints;
};

// A value serves whole or not at all: "Space,F1" gives Control, not Space. Between two stored
// values the earlier of left, right and hit keeps the key, but a default that a binding falls back
// on wins over any stored value naming it. Swapped arrows bring no complaint because both bindings
// have a value that serves, so neither default comes into play.
const MapCase kMapCases[] = {
    {"nothing stored: the arrows and Control", {}, "Left", "Right", "Control", 0},
    {"the defaults written out",
     {{"KeysLeft", "Left"}, {"KeysRight", "Right"}, {"KeysHit", "Ctrl"}},
     "Left",
     "Right",
     "Control",
     0},
    {"several keys each",
     {{"KeysLeft", "Left,A"}, {"KeysRight", "Right,D"}, {"KeysHit", "Control,Space"}},
     "Left,A",
     "Right,D",
     "Control,Space",
     0},
    {"any case, blanks around names, other spellings",
     {{"KeysLeft", " a , HOME "}, {"KeysRight", "pagedown"}, {"KeysHit", "ctrl,Insert"}},
     "A,Home",
     "PgDown",
     "Control,Ins",
     0},
    {"the same key twice in one value", {{"KeysHit", "Space,space"}}, "Left", "Right", "Space", 0},
    {"Return and Enter are one key", {{"KeysHit", "Return,Enter"}}, "Left", "Right", "Return", 0},
    {"a key not named does not play", {{"KeysHit", "Space"}, {"KeysLeft", "Z"}}, "Z", "Right", "Space", 0},
    {"left and right swapped", {{"KeysLeft", "Right"}, {"KeysRight", "Left"}}, "Right", "Left", "Control", 0},
    {"three keys turned round",
     {{"KeysLeft", "Control"}, {"KeysRight", "Left"}, {"KeysHit", "Right"}},
     "Control",
     "Left",
     "Right",
     0},
    {"pause, mute and exit stay the window's",
     {{"KeysLeft", "P"}, {"KeysRight", "m"}, {"KeysHit", "Esc"}},
     "Left",
     "Right",
     "Control",
     3},
    {"the Pause key and the menu's F1",
     {{"KeysLeft", "Pause"}, {"KeysHit", "Space,F1"}},
     "Left",
     "Right",
     "Control",
     2},
    {"F4 and F11, which act on the desktop only",
     {{"KeysLeft", "F4"}, {"KeysRight", "F11"}},
     "Left",
     "Right",
     "Control",
     2},
    {"a key named twice plays for the first", {{"KeysLeft", "S"}, {"KeysHit", "S"}}, "S", "Right", "Control", 1},
    {"left takes the right arrow alone: right keeps it", {{"KeysLeft", "Right"}}, "Left", "Right", "Control", 1},
    {"a key among others that another binding keeps", {{"KeysLeft", "A,Right"}}, "Left", "Right", "Control", 1},
    {"hit takes the left arrow alone: left keeps it", {{"KeysHit", "Left"}}, "Left", "Right", "Control", 1},
    {"right's value cannot serve: its arrow comes back from left",
     {{"KeysLeft", "Right"}, {"KeysRight", "Sideways"}},
     "Left",
     "Right",
     "Control",
     2},
    {"right names left's key: its arrow comes back from left",
     {{"KeysLeft", "Right"}, {"KeysRight", "Right,D"}},
     "Left",
     "Right",
     "Control",
     2},
    {"left's arrow coming back pushes out hit",
     {{"KeysLeft", "Right"}, {"KeysHit", "Left"}},
     "Left",
     "Right",
     "Control",
     2},
    {"an empty value", {{"KeysLeft", ""}}, "Left", "Right", "Control", 1},
    {"a trailing comma", {{"KeysRight", "D,"}}, "Left", "Right", "Control", 1},
    {"an unknown name", {{"KeysHit", "Banana"}}, "Left", "Right", "Control", 1},
    {"a key with a modifier", {{"KeysHit", "Ctrl+A"}}, "Left", "Right", "Control", 1},
    {"a shifted character", {{"KeysHit", ":"}}, "Left", "Right", "Control", 1},
    {"a value that cannot be read", {{"KeysLeft", "!cannot read it"}, {"KeysRight", "D"}}, "Left", "D", "Control", 1},
};

// Checks each case from both sides: the names the map reports, and the key codes behind them
// looked up again one by one.
TEST(KeyMap, StoredNamesMakeTheMapAndAValueThatCannotServeKeepsItsDefault) {
  for (const MapCase& c : kMapCases) {
    std::vector<std::string> complaints;
    const KeyMap map = map_of(c.stored, complaints);
    EXPECT_EQ(map.names(keys::kLeft), c.left) << c.name;
    EXPECT_EQ(map.names(keys::kRight), c.right) << c.name;
    EXPECT_EQ(map.names(keys::kControl), c.hit) << c.name;
    EXPECT_EQ(complaints.size(), c.complaints) << c.name;
    // What the names say is what the keys send.
    for (const KeyBinding& b : kKeyBindings) {
      // A refused value falls back to its default, so no binding may end up without a key. An
      // empty list would also let the loop below pass without checking anything.
      EXPECT_FALSE(map.keys(b.action).empty()) << c.name;
      // The way back from key to binding also shows that no two bindings share a key: a code
      // listed under both could give only one action here.
      for (int key : map.keys(b.action)) EXPECT_EQ(map.action(key), b.action) << c.name << ", key " << key;
    }
  }
}

// A stored value replaces the default instead of adding to it. Space for hit silences Control (17)
// and Z for left silences the left arrow (37), while right, with nothing stored, keeps its arrow
// (39). A key that does not play gives the action 0.
TEST(KeyMap, AKeyNoValueNamesDoesNotPlay) {
  std::vector<std::string> complaints;
  const KeyMap map = map_of({{"KeysHit", "Space"}, {"KeysLeft", "Z"}}, complaints);
  EXPECT_EQ(map.action(17), 0);
  EXPECT_EQ(map.action(37), 0);
  EXPECT_EQ(map.action('Z'), keys::kLeft);
  EXPECT_EQ(map.action(39), keys::kRight);
  EXPECT_EQ(map.action(32), keys::kControl);
  EXPECT_EQ(map.action('P'), 0);
  EXPECT_EQ(KeyMap().action(38), 0) << "the up arrow";
}

// A set of stored values with the full text of every complaint expected, in order.
struct SaidCase {
  const char* name;
  Stored stored;
  // The order counts. With KeysLeft "Right" and KeysRight "Right,D", KeysRight is refused first
  // because KeysLeft already names Right; only then does right's default return and push KeysLeft
  // out, so the complaint about KeysLeft comes second.
  std::vector<std::string> said;
  // Words the refusal of a key that may not be bound; cases that leave it out get the window's
  // wording.
  std::string_view own_key = kWindowsOwnKey;
};

// A run this long names no key, so it is refused as unknown, and its length can be set on either
// side of the 40 characters a complaint shows.
std::string q(std::size_t n) { return std::string(n, 'Q'); }
// It takes two units in UTF-16 as well, so counting bytes or 16-bit units would go wrong. 39 Qs
// and two clefs are 47 bytes but 41 characters, and the cut must leave 39 Qs and one whole clef.
const std::string kClef = "\U0001D11E";  // four bytes of UTF-8, one character

// The value and the name at fault are each cut at 40 characters, with the full length added only
// when something was cut. For "A," and a million Qs the value shows "A," with 38 Qs and counts
// 1000002, while the name shows 40 Qs and counts 1000000.
const SaidCase kSaidCases[] = {
    {"no key", {{"KeysHit", "Space,Jump"}}, {"KeysHit=\"Space,Jump\": \"Jump\" is no key; KeysHit keeps Control"}},
    {"the window's key",
     {{"KeysRight", "D,p"}},
     {"KeysRight=\"D,p\": P is the window's own key; KeysRight keeps Right"}},
    {"the page's key, in the page's words",
     {{"KeysLeft", "M"}},
     {"KeysLeft=\"M\": M is the page's own key; KeysLeft keeps Left"},
     kPagesOwnKey},
    {"a key another binding keeps",
     {{"KeysLeft", "Right"}},
     {"KeysLeft=\"Right\": Right stays with KeysRight; KeysLeft keeps Left"}},
    {"a key an earlier value names, then the arrow it takes back",
     {{"KeysLeft", "Right"}, {"KeysRight", "Right,D"}},
     {"KeysRight=\"Right,D\": KeysLeft already names Right; KeysRight keeps Right",
      "KeysLeft=\"Right\": Right stays with KeysRight; KeysLeft keeps Left"}},
    {"Control by its name",
     {{"KeysLeft", "ctrl"}, {"KeysRight", "Control"}, {"KeysHit", "Space"}},
     {"KeysRight=\"Control\": KeysLeft already names Control; KeysRight keeps Right"}},
    {"a value that cannot be read",
     {{"KeysHit", "!Cannot read the settings: refused"}},
     {"Cannot read the settings: refused; KeysHit keeps Control"}},
    {"forty characters are shown whole",
     {{"KeysLeft", q(40)}},
     {"KeysLeft=\"" + q(40) + "\": \"" + q(40) + "\" is no key; KeysLeft keeps Left"}},
    {"a long value and name are cut, with their lengths",
     {{"KeysLeft", "A," + q(1000000)}},
     {"KeysLeft=\"A," + q(38) + "\u2026\" (1000002 characters): \"" + q(40) +
      "\u2026\" (1000000 characters) is no key; KeysLeft keeps Left"}},
    {"a long value with a percent sign",
     {{"KeysLeft", "%2" + q(50)}},
     {"KeysLeft=\"%2" + q(38) + "\u2026\" (52 characters): \"%2" + q(38) +
      "\u2026\" (52 characters) is no key; KeysLeft keeps Left"}},
    {"a character beyond 16 bits is one",
     {{"KeysHit", q(39) + kClef + kClef}},
     {"KeysHit=\"" + q(39) + kClef + "\u2026\" (41 characters): \"" + q(39) + kClef +
      "\u2026\" (41 characters) is no key; KeysHit keeps Control"}},
};

// Whole lists are compared, so a changed word, a changed order or one complaint too many fails the
// case.
TEST(KeyMap, AComplaintSaysWhyAndWhatPlaysInsteadALongValueCutShort) {
  for (const SaidCase& c : kSaidCases) {
    std::vector<std::string> complaints;
    // The map itself is dropped; only what was said about the values matters here.
    map_of(c.stored, complaints, c.own_key);
    EXPECT_EQ(complaints, c.said) << c.name;
  }
}

// Names come back in the order the value gives them, not in a fixed order of keys, though in the
// table's spelling.
TEST(KeyMap, AKeysNamesFollowTheOrderOfItsValue) {
  std::vector<std::string> complaints;
  const KeyMap map = map_of({{"KeysLeft", "left,a"}}, complaints);
  EXPECT_EQ(map.names(keys::kLeft), "Left,A");
  EXPECT_EQ(map_of({{"KeysLeft", "a,left"}}, complaints).names(keys::kLeft), "A,Left");
  // Both calls above wrote to the same vector, so this one check covers them both.
  EXPECT_TRUE(complaints.empty());
}

}  // namespace
}  // namespace zampo
