// The forms of the hall's name and key, which both front ends check before a
// submission and which decide whether a stored one counts.
#include "settings/hall_values.h"

#include <gtest/gtest.h>

#include <string>

namespace zampo {
namespace {

TEST(HallValues, NamesOfOneTo24LettersDigitsBlanksDashesUnderscoresAndDots) {
  struct Case {
    std::string name;
    bool ok;
  };
  const Case cases[] = {
      {"a", true},
      {"Zampo Fan-1_2.b", true},
      {std::string(24, 'x'), true},
      {std::string(25, 'x'), false},
      {"", false},
      {"   ", false},
      {" a ", true},
      {"<b>x</b>", false},
      {"tab\there", false},
      {"caf\xc3\xa9", false},  // a letter beyond A to Z
      {"a,b", false},
      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hall_name_ok(c.name), c.ok);
  }
}

TEST(HallValues, KeysOf32HexadecimalDigits) {
  EXPECT_TRUE(hall_key_ok("0123456789abcdef0123456789ABCDEF"));
  EXPECT_FALSE(hall_key_ok("0123456789abcdef0123456789abcde"));
  EXPECT_FALSE(hall_key_ok("0123456789abcdef0123456789abcdef0"));
  EXPECT_FALSE(hall_key_ok("0123456789abcdef0123456789abcdeg"));
  EXPECT_FALSE(hall_key_ok(""));
}

}  // namespace
}  // namespace zampo
