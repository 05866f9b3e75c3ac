// The reader of input scripts both front ends' drivers play: what each line
// becomes, and the lines it refuses with their number.
#include "input/input_script.h"

#include <gtest/gtest.h>

namespace zampo::input_script {
namespace {

// The text mixes what a hand-written script may contain: a comment line, a trailing comment, a
// carriage return, a blank line and key names in either case.
TEST(InputScript, ReadsEveryKindOfEvent) {
  const auto steps = parse(
      "# a comment line\n"
      "0 wait\n"
      "10 key-down Control   # CTRL\r\n"
      "20 key-up left\n"
      "30 pad-down Start\n"
      "40 pad-up DpadRight\n"
      "\n"
      "50 pointer-move 192 300\n"
      "60 pointer-down 192 300\n"
      "70 pointer-up 192 300 right\n"
      "80 focus-out\n"
      "80 focus-in\n");
  // Twelve lines give ten steps, because the comment line and the blank line produce none.
  ASSERT_EQ(steps.size(), 10u);
  EXPECT_EQ(steps[1].kind, Kind::KeyDown);
  EXPECT_EQ(steps[1].key, 17);
  EXPECT_EQ(steps[1].line, 3);
  EXPECT_EQ(steps[2].key, 37);
  EXPECT_EQ(steps[3].control, PadControl::Start);
  EXPECT_EQ(steps[4].kind, Kind::PadUp);
  EXPECT_EQ(steps[4].control, PadControl::DpadRight);
  EXPECT_EQ(steps[5].kind, Kind::PointerMove);
  // Without a button word a pointer event means the left button.
  EXPECT_EQ(steps[6].button, MouseButton::Left);
  EXPECT_EQ(steps[7].button, MouseButton::Right);
  EXPECT_EQ(steps[7].x, 192);
  EXPECT_EQ(steps[7].y, 300);
  EXPECT_EQ(steps[7].at_ms, 70u);
  // Both focus events are at 80 ms: equal times are accepted and keep their order.
  EXPECT_EQ(steps[9].kind, Kind::FocusIn);
  EXPECT_EQ(kind_name(steps[7].kind), "pointer-up");
}

TEST(InputScript, RefusesALineWithItsNumber) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"x wait\n", "line 1: not a time in milliseconds: x"},
      {"-5 wait\n", "line 1: not a time in milliseconds: -5"},
      {"10 wait\n\n5 wait\n", "line 3: the time goes back"},
      {"10\n", "line 1: no event"},
      {"10 jump\n", "line 1: unknown event jump"},
      {"10 key-down\n", "line 1: no key"},
      {"10 key-down Ctl\n", "line 1: unknown key Ctl"},
      {"10 key-down A B\n", "line 1: more words than the event takes"},
      {"10 pad-down Select\n", "line 1: unknown controller button Select"},
      {"10 pointer-move 5\n", "line 1: no device pixel x y"},
      {"10 pointer-move 5 6 7\n", "line 1: more words than the event takes"},
      {"10 pointer-move 5 6\n20 pointer-down 5 6 thumb\n", "line 2: unknown button thumb"},
      {"10 pointer-down 5 6\n", "line 1: the pointer is not at 5 6: move it there first"},
      {"10 pointer-move 5 6\n20 pointer-up 5 7\n", "line 2: the pointer is not at 5 7: move it there first"},
      {"10 focus-out now\n", "line 1: more words than the event takes"},
      {"10 pointer-move 5 6\n20 pointer-move 5 6\n", "line 2: the pointer is at 5 6 already"},
  };
  // Reaching ADD_FAILURE means that parse accepted the text. The message is compared in full, so
  // rewording an error means changing its case here.
  for (const auto& c : cases) {
    try {
      parse(c.text);
      ADD_FAILURE() << "read: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_STREQ(e.what(), c.error) << c.text;
    }
  }
}

}  // namespace
}  // namespace zampo::input_script
