#pragma once
// The keys a stored value may name, each with its virtual-key code: the one
// list of names both front ends accept. A front end translates its own key
// events into these codes and reads nothing else about a key.
//
// The names are those the desktop's toolkit writes for these keys, plus a few
// other spellings people use; they match without regard to case. A key is
// known by what it gives (a letter by its letter, the keypad's arrows as
// arrows), and a key both front ends cannot tell apart the same way has no
// name here: so only the unshifted punctuation of a US keyboard, and no
// comma, which separates names.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zampo {

// One spelling of a key. The first spelling of a code in the table is its
// name, as complaints and help texts write it.
struct KeyName {
  std::string_view name;
  int code;
};

// Every spelling of every key, a key's name first.
std::span<const KeyName> key_names();

// The code a name stands for, or nothing. Case does not count; blanks do.
std::optional<int> key_named(std::string_view name);

// The name of a key's code; empty for a code no name has.
std::string_view key_name(int code);

// The keys a browser names by their KeyboardEvent.key value, beside the
// letters and digits (which it gives as typed), each with its code: the
// spellings of the table above that a browser writes, and its own for the
// space bar and the arrows.
std::span<const KeyName> browser_key_names();

}  // namespace zampo
