// Every seed of a record must be the clock's when its handler ran: records
// whose draws were chosen fail at the seed, real games pass, across midnight
// and the 32-bit wrap of the microseconds too.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "recorded_game.h"
#include "replay/replayer.h"

namespace zampo::replay {
namespace {

constexpr std::int64_t kDay = kMicrosecondsPerDay;
constexpr std::int64_t k2To32 = std::int64_t{1} << 32;

TEST(SeedOffset, CountsAcrossMidnightAndTheWrapOfTheSeed) {
  struct Case {
    const char* what;
    std::int64_t expected;  // a microsecond of the day
    std::int64_t seed_at;   // the seed's microsecond, counted from the expected time's midnight
    std::int64_t offset;
  };
  const Case cases[] = {
      {"at ten", 36'000'000'000, 36'000'001'234, 1234},
      {"a little early", 36'000'000'000, 35'999'999'500, -500},
      {"just after the 32-bit wrap", k2To32 - 300, k2To32 + 200, 500},
      {"just before the 32-bit wrap", k2To32 + 100, k2To32 - 400, -500},
      {"the tenth wrap", 10 * k2To32 - 1, 10 * k2To32 + 1, 2},
      {"after midnight", kDay - 700, kDay + 1300, 2000},
      {"before midnight, expected after it", 200, -300, -500},
      {"a thousand seconds away", 36'000'000'000, 37'000'000'000, 1'000'000'000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(seed_offset_us(seed_at(c.seed_at), c.expected), c.offset) << c.what;
  }
  EXPECT_EQ(seed_at(kDay + 5), 5u);
  EXPECT_EQ(seed_at(-1), static_cast<std::uint32_t>(kDay - 1));
  EXPECT_EQ(seed_at(k2To32 + 7), 7u);
}

// A game of the bench player on a clock that follows the virtual time from start_us.
Record played(ElementId button, unsigned dice, long long start_us) {
  testing::RecordingRig rig(true, start_us);
  testing::play_recorded_game(rig, button, dice, 60 * 60 * 1000);
  EXPECT_EQ(rig.records.size(), 1u);
  return rig.records.empty() ? Record{} : parse_record(to_text(rig.records.back()));
}

TEST(SeedCheck, GamesOnTheClockPassAcrossMidnightAndTheWrap) {
  struct Case {
    const char* what;
    long long start_us;
  };
  const Case cases[] = {
      {"in the morning", 10LL * 3600 * 1000000},
      // 23:59:50: the microseconds of the day fall back to 0 ten seconds in.
      {"across midnight", kDay - 10'000'000},
      // 01:11:29.967: the microseconds pass 2^32 five seconds in, and the seed wraps to 0.
      {"across the 32-bit wrap", k2To32 - 5'000'000},
  };
  for (const Case& c : cases) {
    const Record r = played(Puls_GameA, 1, c.start_us);
    const Verdict v = verify(r);
    EXPECT_TRUE(v.verified(r)) << c.what << ": " << (v.mismatch ? v.mismatch->what : "score");
    EXPECT_GT(v.seeds, 50u) << c.what;
    EXPECT_GE(v.seed_offset_min_us, 0) << c.what;
    EXPECT_LE(v.seed_offset_max_us, kSeedLateUs) << c.what;
  }
  // The seeds do wrap within those games.
  const Record midnight = played(Puls_GameA, 1, kDay - 10'000'000);
  const Record wrap = played(Puls_GameA, 1, k2To32 - 5'000'000);
  const auto has_seed_below = [](const Record& r, std::uint32_t below) {
    for (const Event& e : r.events) {
      if (e.kind == EventKind::Seed && e.seed < below) return true;
    }
    return false;
  };
  EXPECT_TRUE(has_seed_below(midnight, 3'600'000'000u)) << "a seed of the small hours";
  EXPECT_TRUE(has_seed_below(wrap, 1'000'000'000u)) << "a seed past the wrap";
}

// The lines of a record's text, and the text again.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}
std::string text_of(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\n";
  return t;
}

// The line number (from 1) of the n-th line that begins with prefix.
int nth_line(const std::vector<std::string>& lines, const std::string& prefix, int n) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(prefix, 0) == 0 && n-- == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The first line (from 1) at or after from that begins with prefix.
int line_from(const std::vector<std::string>& lines, const std::string& prefix, int from) {
  for (std::size_t i = from - 1; i < lines.size(); ++i) {
    if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The handler line of the seed on line seed_line.
int handler_of(const std::vector<std::string>& lines, int seed_line) {
  int at = seed_line - 1;
  while (lines[at - 1].rfind("draw ", 0) == 0 || lines[at - 1].rfind("seed ", 0) == 0) --at;
  return at;
}

// A seed whose draw below bound gives want, searched from first on.
std::uint32_t seed_giving(int bound, int want, std::uint32_t first) {
  for (std::uint32_t s = first;; ++s) {
    SeededDraws d;
    d.seed(s);
    if (d.draw(bound) == want) return s;
  }
}

// Sets the seed on line seed_line (from 1) and recomputes the draws that follow it.
void reseed_line(std::vector<std::string>& lines, int seed_line, std::uint32_t seed) {
  lines[seed_line - 1] = "seed " + std::to_string(seed);
  SeededDraws d;
  d.seed(seed);
  for (std::size_t i = seed_line; i < lines.size() && lines[i].rfind("draw ", 0) == 0; ++i) {
    const int bound = std::stoi(lines[i].substr(5));
    lines[i] = "draw " + std::to_string(bound) + " " + std::to_string(d.draw(bound));
  }
}

TEST(SeedCheck, RecordsWhoseDrawsWereChosenFailAtTheSeed) {
  const Record game = played(Puls_GameA, 3, 10LL * 3600 * 1000000);
  ASSERT_TRUE(verify(game).verified(game));
  const std::vector<std::string> lines = lines_of(to_text(game));
  const int first = nth_line(lines, "seed ", 0), second = nth_line(lines, "seed ", 1);
  const int later = nth_line(lines, "seed ", 40);
  ASSERT_GT(later, second);
  const auto seed_on = [&](int line) { return static_cast<std::uint32_t>(std::stoul(lines[line - 1].substr(5))); };
  const auto draw_on = [&](int line) { return lines[line].substr(5); };  // "bound result" after the seed
  const int bound = std::stoi(draw_on(later));
  const int result = std::stoi(draw_on(later).substr(draw_on(later).find(' ') + 1));
  // The other outcome of the later draw, from a seed of the player's choosing.
  const std::uint32_t chosen = seed_giving(bound, (result + 1) % bound, 1'000'000);

  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> forge;
    int line;  // where it fails
  };
  const Case cases[] = {
      {"a seed changed, its draws recomputed",
       [&](std::vector<std::string>& l) { reseed_line(l, later, seed_on(later) + 20'000); }, later},
      {"a seed changed back a little, its draws recomputed",
       [&](std::vector<std::string>& l) { reseed_line(l, later, seed_on(later) - 1'500); }, later},
      {"a draw recomputed from a chosen seed", [&](std::vector<std::string>& l) { reseed_line(l, later, chosen); },
       later},
      {"the start moved to fit a chosen first seed",
       [&](std::vector<std::string>& l) {
         // 10:00:00 plus the first seed's handler time would give the chosen seed: start it that much earlier.
         const std::uint32_t pick = seed_giving(std::stoi(draw_on(first)), 0, seed_on(first) - 3'000'000);
         const std::int64_t earlier_ms = (static_cast<std::int64_t>(seed_on(first)) - pick) / 1000;
         const long long start_ms = 10LL * 3600 * 1000 - earlier_ms;
         char text[64];
         std::snprintf(text, sizeof text, "started 2026-01-02T%02lld:%02lld:%02lld.%03lld", start_ms / 3'600'000,
                       start_ms / 60'000 % 60, start_ms / 1000 % 60, start_ms % 1000);
         l[3] = text;
         reseed_line(l, first, pick);
       },
       second},
      {"a pause made up to fit a chosen seed",
       [&](std::vector<std::string>& l) {
         // The chosen seed comes later than the clock's: a pause before its handler would explain it.
         const std::uint32_t pick = seed_giving(bound, (result + 1) % bound, seed_on(later) + 50'000);
         l.insert(l.begin() + handler_of(l, later) - 1, "paused " + std::to_string(pick - seed_on(later)));
         reseed_line(l, later + 1, pick);
       },
       0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> forged = lines;
    c.forge(forged);
    const Record r = parse_record(text_of(forged));
    const Verdict v = verify(r);
    ASSERT_TRUE(v.mismatch.has_value()) << c.what;
    EXPECT_FALSE(v.verified(r)) << c.what;
    EXPECT_NE(v.mismatch->what.find("is not the clock's at this time (expected within "), std::string::npos)
        << c.what << ": " << v.mismatch->what;
    if (c.line != 0) {
      EXPECT_EQ(v.mismatch->line, c.line) << c.what << ": " << v.mismatch->what;
    } else {
      EXPECT_GT(v.mismatch->line, later + 1) << c.what << ": the next seed after it fails";
    }
  }
}

TEST(SeedCheck, SaysWhichSeedsTheClockGaveThen) {
  const Record game = played(Puls_GameB, 2, 10LL * 3600 * 1000000);
  std::vector<std::string> lines = lines_of(to_text(game));
  const int at = nth_line(lines, "seed ", 0);
  // The handler of the first seed, and the seed the clock gave it.
  const std::uint64_t ms = std::stoull(lines[handler_of(lines, at) - 1]);
  const std::uint64_t expected = 10ULL * 3600 * 1000000 + ms * 1000;
  reseed_line(lines, at, 7);
  const Verdict v = verify(parse_record(text_of(lines)));
  ASSERT_TRUE(v.mismatch.has_value());
  EXPECT_EQ(v.mismatch->line, at);
  EXPECT_EQ(v.mismatch->what, "seed 7 is not the clock's at this time (expected within " +
                                  std::to_string(static_cast<std::uint32_t>(expected - kSeedEarlyUs)) + ".." +
                                  std::to_string(static_cast<std::uint32_t>(expected + kSeedLateUs)) + ")");
}

// Games played with the real program, kept as they were written.
Record real_record(const std::string& name) {
  std::ifstream in(std::string(ZAMPO_RECORDS_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return parse_record(text.str());
}

TEST(SeedCheck, RealGamesPass) {
  for (const char* name :
       {"sanitize-build-paused.replay", "release-build-loaded-paused.replay", "before-pause-lines.replay"}) {
    const Record r = real_record(name);
    const Verdict v = verify(r);
    EXPECT_TRUE(v.verified(r)) << name << ": " << (v.mismatch ? v.mismatch->what : "score");
    EXPECT_GT(v.seeds, 30u) << name;
  }
}

TEST(SeedCheck, ARealGameWithoutItsPauseFailsAfterIt) {
  const std::string name = "sanitize-build-paused.replay";
  std::vector<std::string> lines = lines_of(to_text(real_record(name)));
  const int pause = nth_line(lines, "paused ", 0);
  ASSERT_GT(pause, 0);
  lines.erase(lines.begin() + pause - 1);
  const Verdict v = verify(parse_record(text_of(lines)));
  ASSERT_TRUE(v.mismatch.has_value());
  EXPECT_EQ(v.mismatch->line, line_from(lines, "seed ", pause)) << "the first seed after it";
  EXPECT_NE(v.mismatch->what.find("is not the clock's"), std::string::npos) << v.mismatch->what;
}

}  // namespace
}  // namespace zampo::replay
