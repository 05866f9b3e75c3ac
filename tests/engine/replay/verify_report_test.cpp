// The report of a rerun reads line for line as --verify has always printed it:
// a real game's record, one whose draw was altered, one whose end line claims
// another score, and a rerun too fast to be timed.
#include "replay/verify_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "replay/replayer.h"

namespace zampo::replay {
namespace {

std::string recorded(const char* name) {
  std::ifstream in(std::string(ZAMPO_RECORDS_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text with its line-th line (from 1) replaced.
std::string with_line(const std::string& text, int line, const std::string& replacement) {
  std::istringstream in(text);
  std::string out, each;
  // getline drops the line end and the loop writes it back, so a text that ends in a newline comes
  // through unchanged except for the chosen line; a number past the last line replaces nothing.
  for (int n = 1; std::getline(in, each); ++n) out += (n == line ? replacement : each) + "\n";
  return out;
}

TEST(VerifyReport, ReadsAsTheDesktopPrintsIt) {
  const std::string game = recorded("before-pause-lines.replay");
  ASSERT_EQ(with_line(game, 29, "draw 100 27"), game) << "line 29 is the first draw";
  struct Case {
    const char* what;
    std::string text;
    // Passed in rather than measured, so the report's timing line is the same on every machine.
    double rerun_ms;
    std::vector<std::string> lines;
  };
  // Shared by the cases whose rerun reaches the end of the game. The altered draw stops the rerun
  // early, so that case spells out its own smaller figures.
  const std::vector<std::string> figures = {
      "seeds 44: from 994 to 1732 us after their handlers' times on the clock (allowed -1000 to 10000)",
      "presses 127; the shortest gap between two presses of one key: 135 ms",
      "the shortest time from a note in row 4 to the strike that knocks it: 350 ms",
      "the busiest second (a window sliding over the presses): 6 presses, from 0:11.073",
  };
  const auto joined = [](std::vector<std::string> head, const std::vector<std::string>& middle,
                         const std::string& last) {
    head.insert(head.end(), middle.begin(), middle.end());
    head.push_back(last);
    return head;
  };
  const Case cases[] = {
      {"a real game", game, 4.0,
       joined(
           {"score 1 (the record says 1)", "variant B", "duration 0:41.581, ended by game-over",
            "ticks 215, inputs 382, draws 44: every tick and draw matched", "rerun in 4.0 ms, 10395 times real time"},
           figures, "verified")},
      {"an end line with another score", with_line(game, 693, "end game-over duration 41581 score 7"), 4.0,
       joined(
           {"score 1 (the record says 7)", "variant B", "duration 0:41.581, ended by game-over",
            "ticks 215, inputs 382, draws 44: every tick and draw matched", "rerun in 4.0 ms, 10395 times real time"},
           figures, "NOT verified")},
      {"a rerun too fast to time", game, 0.0,
       joined({"score 1 (the record says 1)", "variant B", "duration 0:41.581, ended by game-over",
               "ticks 215, inputs 382, draws 44: every tick and draw matched", "rerun in 0.0 ms, 0 times real time"},
              figures, "verified")},
      {"an altered draw",
       with_line(game, 29, "draw 100 28"),
       0.25,
       {"score 0 (the record says 1)", "variant B", "duration 0:41.581, ended by game-over",
        "ticks 16, inputs 4, draws 1: the record and the game part ways",
        "line 29: a draw below 100 gives 27 from its seed, the record says 28",
        "rerun in 0.2 ms, 166324 times real time",
        "seeds 1: from 1625 to 1625 us after their handlers' times on the clock (allowed -1000 to 10000)",
        "presses 1; the shortest gap between two presses of one key: none",
        "the shortest time from a note in row 4 to the strike that knocks it: none",
        "the busiest second (a window sliding over the presses): 1 presses, from 0:07.008", "NOT verified"}},
  };
  for (const Case& c : cases) {
    const Record record = parse_record(c.text);
    EXPECT_EQ(verify_report(record, verify(record), c.rerun_ms), c.lines) << c.what;
  }
}

// Milliseconds are kept to three digits and nothing is rounded up, and an hour stays in the
// minutes: 3600000 ms reads 60:00.000.
TEST(VerifyReport, WritesMinutesSecondsAndMilliseconds) {
  EXPECT_EQ(minutes_and_seconds(0), "0:00.000");
  EXPECT_EQ(minutes_and_seconds(61234), "1:01.234");
  EXPECT_EQ(minutes_and_seconds(59999), "0:59.999");
  EXPECT_EQ(minutes_and_seconds(3'600'000), "60:00.000");
}

}  // namespace
}  // namespace zampo::replay
