/*
 * Pins the short texts for a moment of a game and for the way it ended: moments are cut, not
 * rounded, so 59999 ms reads 0:59, and minutes run on past an hour as 60:05.
 */
#include "replay/summary_texts.h"

#include <gtest/gtest.h>

namespace zampo::replay {
namespace {

TEST(MomentText, MinutesAndSecondsCutDownToTheSecond) {
  const struct {
    std::uint64_t ms;
    const char* text;
  } cases[] = {
      {0, "0:00"},     {999, "0:00"},   {1000, "0:01"},    {59999, "0:59"},
      {60000, "1:00"}, {61234, "1:01"}, {600000, "10:00"}, {3600000 + 5000, "60:05"},
  };
  for (const auto& c : cases) EXPECT_EQ(moment_text(c.ms), c.text) << c.ms;
}

TEST(EndingText, EachEndingReads) {
  EXPECT_STREQ(ending_text(Ending::GameOver), "game over");
  EXPECT_STREQ(ending_text(Ending::Acl), "ACL");
  EXPECT_STREQ(ending_text(Ending::Closed), "closed");
}

}  // namespace
}  // namespace zampo::replay
