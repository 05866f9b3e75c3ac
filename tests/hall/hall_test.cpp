// Submissions of real games, played on the engine and recorded, through the
// hall's answers on an SQLite store.
#include "hall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "games.h"
#include "sqlite_store.h"
#include "support.h"

namespace zampo::hall {
namespace {

using nlohmann::json;

// The two keys differ so that a test can present one name under another key; both are 32 lowercase
// hex digits.
const std::string kKey1 = "00112233445566778899aabbccddeeff";
const std::string kKey2 = "ffeeddccbbaa99887766554433221100";

// Building the body through the JSON library escapes the record's line breaks, so its many lines
// travel as one string value.
std::string body(const std::string& name, const std::string& key, const std::string& record) {
  return json{{"name", name}, {"key", key}, {"record", record}}.dump();
}

// GoogleTest builds a new fixture for each test, so every test starts with its own store. The
// member order matters: the store's path comes from dir and the hall is built on the store, and
// destruction runs in reverse.
class HallTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  SqliteStore store{(dir.path / "hall.sqlite").string()};
  Hall hall{store};
  // Uses EXPECT because ASSERT macros need a function returning void. After a wrong status the
  // body is still parsed, and text that is not JSON throws and fails the test.
  json board(const std::string& query) {
    const Reply r = hall.board(query);
    EXPECT_EQ(r.status, 200) << r.body;
    return json::parse(r.body);
  }
};

TEST_F(HallTest, AVerifiedGameIsKeptAndRanked) {
  const std::string record = test::played_record(1);
  ASSERT_FALSE(record.empty());
  const Reply r = hall.submit(body("Ada", kKey1, record));
  ASSERT_EQ(r.status, 201) << r.body;
  const json answer = json::parse(r.body);
  const std::string id = answer["id"];
  EXPECT_EQ(answer["rank"], 1);
  EXPECT_EQ(answer["url"], "/?entry=" + id);
  EXPECT_FALSE(answer.contains("assisted"));
  const json b = board("variant=A");
  EXPECT_EQ(b["variant"], "A");
  ASSERT_EQ(b["entries"].size(), 1u);
  const json& e = b["entries"][0];
  EXPECT_EQ(e["rank"], 1);
  EXPECT_EQ(e["name"], "Ada");
  EXPECT_EQ(e["id"], id);
  // The expected score and duration are read from the submitted text, so the test does not depend
  // on how the seeded game went.
  const replay::Record parsed = replay::parse_record(record);
  EXPECT_EQ(e["score"], parsed.score);
  EXPECT_EQ(e["duration_ms"], parsed.duration_ms);
  // This hall's clock is not pinned, so only the length of the time text is checked.
  EXPECT_EQ(std::string(e["submitted"]).size(), 24u) << e["submitted"];
  const Reply text = hall.record(id);
  EXPECT_EQ(text.status, 200);
  EXPECT_EQ(text.body, record);
  EXPECT_EQ(text.content_type, "text/plain; charset=utf-8");
  const json entry = json::parse(hall.entry(id).body);
  EXPECT_EQ(entry["variant"], "A");
  EXPECT_EQ(entry["program"], "test");
  EXPECT_EQ(entry["started"], parsed.started);
  EXPECT_EQ(entry["ending"], replay::ending_name(parsed.ending));
  EXPECT_EQ(entry["verdict"].back(), "verified");
  EXPECT_EQ(entry["assisted"], false);
  EXPECT_EQ(board("variant=B")["entries"].size(), 0u);
}

// At machine pace the player looks every 4 ms and strikes without having seen the note at an
// earlier look, which the answer must give as the reason.
TEST_F(HallTest, AMachinesPaceIsKeptApartAsAssisted) {
  const std::string record = test::played_record(2, test::Pace::Machine);
  const Reply r = hall.submit(body("Bot", kKey1, record));
  ASSERT_EQ(r.status, 201) << r.body;
  const json answer = json::parse(r.body);
  EXPECT_EQ(answer["rank"], nullptr);
  EXPECT_EQ(answer["assisted"], true);
  EXPECT_NE(std::string(answer["assisted_why"]).find("a person needs"), std::string::npos) << answer;
  EXPECT_EQ(board("variant=A")["entries"].size(), 0u) << "not on the ranked board";
  const json apart = board("variant=A&assisted=1");
  ASSERT_EQ(apart["entries"].size(), 1u);
  EXPECT_EQ(apart["entries"][0]["assisted"], true);
  EXPECT_EQ(apart["entries"][0]["rank"], nullptr);
  EXPECT_EQ(json::parse(hall.entry(std::string(answer["id"])).body)["assisted"], true);
}

TEST_F(HallTest, RefusalsSayWhyAndKeepNothing) {
  const std::string record = test::played_record(3);
  std::string changed = record;
  // The score on the end line raised by one: the rerun's score disagrees.
  const std::size_t at = changed.rfind("score ");
  // Skips the six characters of "score ", adds one to the number and drops whatever followed it:
  // "score 120" becomes "score 121".
  changed = changed.substr(0, at) + "score " + std::to_string(std::stoi(changed.substr(at + 6)) + 1) + "\n";
  std::string early = record;
  // A tick moved before its time: the replay parts ways at that line.
  const std::size_t tick = early.find("\n551 tick TimerMusicaAvvio\n");
  // Without a match, tick + 1 would wrap to 0 and the replace would overwrite the start of the
  // record.
  ASSERT_NE(tick, std::string::npos);
  // Three digits replace three, so no later text shifts and tick still points at the line break
  // before the changed line.
  early.replace(tick + 1, 3, "300");
  const int tick_line = static_cast<int>(std::count(early.begin(), early.begin() + static_cast<long>(tick), '\n')) + 2;
  // The played game lasts about 20 seconds of virtual time unless it ends sooner, so a limit of 5
  // seconds refuses an otherwise valid record.
  HallLimits short_games;
  short_games.max_duration_ms = 5000;
  Hall strict(store, short_games);
  struct Case {
    Hall* hall;
    std::string body;
    int status;
    std::string says;
  };
  // Each case spoils one thing and keeps the rest usable, so the expected words point to the check
  // that refused it.
  const Case cases[] = {
      {&hall, body("Ada", kKey1, changed), 422, "does not verify: the game scores"},
      {&hall, body("Ada", kKey1, early), 422, "does not verify: line " + std::to_string(tick_line) + ": "},
      {&hall, body("Ada", kKey1, "zampo-replay 2\nvariant C\n"), 422, "cannot be read: line 2: the variant is A or B"},
      {&strict, body("Ada", kKey1, record), 422, "over the limit of 0:05.000"},
      {&hall, body("Ada", kKey1, "zampo-replay 9\n"), 422, "unknown format version"},
      {&hall, body("A/da", kKey1, record), 400, "the name must be"},
  };
  for (const Case& c : cases) {
    const Reply r = c.hall->submit(c.body);
    EXPECT_EQ(r.status, c.status) << r.body;
    const json j = json::parse(r.body);
    EXPECT_EQ(j.size(), 1u);
    EXPECT_NE(std::string(j["error"]).find(c.says), std::string::npos) << r.body;
  }
  EXPECT_EQ(board("variant=A")["entries"].size(), 0u);
  // This same record was refused above for its length and for a bad name; 201 instead of 409 shows
  // neither attempt stored the game.
  EXPECT_EQ(hall.submit(body("Ada", kKey1, record)).status, 201) << "the name was not claimed by a refusal";
}

TEST_F(HallTest, ANameIsItsKeysAndAGameIsSubmittedOnce) {
  const std::string first = test::played_record(4), second = test::played_record(5);
  ASSERT_EQ(hall.submit(body("Ada", kKey1, first)).status, 201);
  // The name differs only in case and the game is new, so the refusal can come only from the key.
  // The same game is accepted under the right key below.
  const Reply taken = hall.submit(body("ada", kKey2, second));
  EXPECT_EQ(taken.status, 403);
  EXPECT_EQ(json::parse(taken.body)["error"], "the name \"ada\" belongs to another key");
  const Reply again = hall.submit(body("Bob", kKey2, first));
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(json::parse(again.body)["error"], "this game has been submitted already");
  std::string relabelled = first;
  // 12 is the length of "program test"; only that label changes, so the moves and score stay those
  // of the first game.
  relabelled.replace(relabelled.find("program test"), 12, "program 9.9.9");
  EXPECT_EQ(hall.submit(body("Bob", kKey2, relabelled)).status, 409) << "another program line is the same game";
  EXPECT_EQ(hall.submit(body("Ada", kKey1, second)).status, 201);
  EXPECT_EQ(board("variant=A")["entries"].size(), 1u) << "one player, the best of two games";
}

TEST_F(HallTest, TheBoardsQueryIsChecked) {
  // Limits 0 and 101 lie just outside the accepted range, whose upper end, 100, is tried below.
  // The empty query shows that the variant is required.
  for (const char* query : {"", "variant=C", "variant=A&limit=0", "variant=A&limit=101", "variant=A&limit=x",
                            "variant=A&offset=-1", "variant=A&assisted=2"}) {
    const Reply r = hall.board(query);
    EXPECT_EQ(r.status, 400) << query;
    EXPECT_TRUE(json::parse(r.body).contains("error")) << query;
  }
  EXPECT_EQ(hall.board("variant=B&limit=100&offset=5&assisted=0").status, 200);
  // Unknown ids get 404 whatever their shape: a short word, a hex string or text that looks like a
  // path.
  EXPECT_EQ(hall.record("nope").status, 404);
  EXPECT_EQ(hall.record("0123456789abcdef01234567").status, 404);
  EXPECT_EQ(hall.entry("../../etc").status, 404);
}

}  // namespace
}  // namespace zampo::hall
