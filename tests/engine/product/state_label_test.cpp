// The state label on the device's case: what it says, and that it lies on
// bare case, over no element of the device.
#include "product/state_label.h"

#include <gtest/gtest.h>

#include "elements/elements.h"
#include "product/product.h"

namespace zampo {
namespace {

TEST(StateLabel, SaysPausedMutedAndTheReplaysProgressInTheCasesCapitals) {
  struct Case {
    GameStateShown state;
    const char* text;
  };
  const Case cases[] = {
      {{}, ""},
      {{true, false}, "PAUSED"},
      {{false, true}, "MUTED"},
      {{true, true}, "PAUSED \u00b7 MUTED"},
      {{false, false, true, 12'345, 65'000}, "REPLAY 0:12 / 1:05"},
      {{true, true, true, 600'999, 3'725'000}, "REPLAY 10:00 / 62:05 \u00b7 PAUSED \u00b7 MUTED"},
  };
  for (const Case& c : cases) EXPECT_EQ(state_label_text(c.state), c.text);
}

TEST(StateLabel, LiesOnTheCaseOverNoElement) {
  const Place& p = kStateLabelPlace;
  EXPECT_GE(p.left, 0);
  EXPECT_LE(p.left + p.width, kDeviceWidth);
  EXPECT_LE(p.top + p.height, kDeviceHeight);
  EXPECT_GE(p.height, kStateLabelLetterHeight);
  for (const ElementSpec& e : kElements) {
    if (&e == &element_info(Im_Base)) continue;  // the photograph it is drawn on
    const bool meets =
        p.left < e.left + e.width && e.left < p.left + p.width && p.top < e.top + e.height && e.top < p.top + p.height;
    EXPECT_FALSE(meets) << e.name << " at " << e.left << "," << e.top << " " << e.width << "x" << e.height;
  }
}

}  // namespace
}  // namespace zampo
