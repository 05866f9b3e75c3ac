#pragma once
// The table of stored texts and what they read as
// (tests/engine/settings/integer_texts.txt, its format described at its
// top), read once for the tests of every settings store.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zampo {

struct IntegerTextCase {
  std::optional<std::string> text;  // nothing: no value stored
  int value = 0;                    // what it reads as with the default below
  static constexpr int kDefault = 7;
};

void PrintTo(const IntegerTextCase& c, std::ostream* os);

// Reads the table; throws std::runtime_error naming the line it cannot read.
std::vector<IntegerTextCase> read_integer_text_cases(const std::string& path);
// The table the tests read, from the source tree.
const std::vector<IntegerTextCase>& integer_text_cases();

}  // namespace zampo
