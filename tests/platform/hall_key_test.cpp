// The hall's keys: of the hall's form, and unpredictable, every bit of them.
#include "hall_key.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "settings/hall_values.h"

namespace zampo {
namespace {

// A source that repeated itself, or left bits fixed (a byte never above 0x7f,
// a digit never past 9), would show here; by chance with odds below 2^-60.
TEST(HallKey, KeysAreOfTheHallsFormAllDifferentAndEveryBitTakesBothValues) {
  std::set<std::string> keys;
  std::string ones(kHallKeyDigits, '\0'), zeros(kHallKeyDigits, '\0');  // bits seen set, seen clear
  for (int i = 0; i < 64; ++i) {
    const std::string key = new_hall_key();
    ASSERT_TRUE(hall_key_ok(key)) << key;
    keys.insert(key);
    for (std::size_t d = 0; d < key.size(); ++d) {
      const int v = key[d] <= '9' ? key[d] - '0' : key[d] - 'a' + 10;
      ASSERT_EQ(key[d], "0123456789abcdef"[v]) << "lowercase digits";
      ones[d] = static_cast<char>(ones[d] | v);
      zeros[d] = static_cast<char>(zeros[d] | (~v & 15));
    }
  }
  EXPECT_EQ(keys.size(), 64u);
  EXPECT_EQ(ones, std::string(kHallKeyDigits, '\x0f'));
  EXPECT_EQ(zeros, std::string(kHallKeyDigits, '\x0f'));
}

}  // namespace
}  // namespace zampo
