// Which records a store keeps, by their names alone: the latest few, each
// variant's best finished game (of two equal scores the earlier, which set
// it), and anything that is not a record's name; in whatever order the store
// lists them.
#include "replay/record_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zampo::replay {
namespace {

TEST(KeptRecords, KeepsTheLatestEachVariantsBestAndWhatIsNotARecord) {
  // Listed out of order, as a store may give them; the latest two are kept.
  const std::vector<std::string> names = {
      "20260101100000004-A-3-acl.replay",         // latest
      "20260101100000001-A-50-game-over.replay",  // A's best, set first
      "20260101100000002-A-50-game-over.replay",  // the same score later: not the best
      "notes.txt",                                // not ours
      "20260101100000000-B-900-acl.replay",       // the highest, but not finished
      "20260101100000003-B-1-game-over.replay",   // latest but one, also B's only finished game
      "20260101100000000-B-0-closed.replay",
  };
  EXPECT_EQ(kept_records(names, 2), (std::vector<bool>{true, true, false, true, false, true, false}));
  EXPECT_EQ(kept_records(names, 50), std::vector<bool>(names.size(), true)) << "fewer than it keeps";
  EXPECT_EQ(kept_records(names, 0), (std::vector<bool>{false, true, false, true, false, true, false}));
}

}  // namespace
}  // namespace zampo::replay
