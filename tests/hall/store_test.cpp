// The two stores, one suite: every test runs on SQLite and on PostgreSQL (a
// private cluster of this test binary).
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "postgres_store.h"
#include "sqlite_store.h"
#include "submission.h"
#include "support.h"

namespace zampo::hall {
namespace {

// Builds an entry as the hall would hand it to a store. The game's name alone decides text_hash,
// so two entries with the same game are duplicates whoever sends them. The key decides key_hash in
// the same way, and name_key is made by the real function.
NewEntry entry(const std::string& name, const std::string& key, const std::string& game, int score,
               std::int64_t submitted_us, char variant = 'A', bool assisted = false) {
  NewEntry e;
  // Counts on across all tests of the binary, so no two entries built here share an id. Each is
  // padded to 24 hex digits.
  static int ids = 0;
  char id[32];
  std::snprintf(id, sizeof id, "%024x", ++ids);
  e.id = id;
  e.name = name;
  e.name_key = name_key(name);
  e.key_hash = "hash-of-" + key;
  e.text_hash = "game-" + game;
  e.record = "zampo-replay 2\n(the text of " + game + ")\n";
  e.verdict = "verified\n";
  e.variant = variant;
  e.score = score;
  // Derived from the score, so a test can tell which of a player's games a row came from: score 81
  // gives 81000 ms.
  e.duration_ms = 1000u * static_cast<unsigned>(score);
  e.ending = "game-over";
  e.program = "1.0.0";
  e.started = "2026-01-02T10:00:00.000";
  e.format_version = 2;
  e.assisted = assisted;
  e.assisted_why = assisted ? "too fast" : "";
  e.submitted_us = submitted_us;
  return e;
}

// Puts rank, name, score and order into one string, such as "1.Bob:9 2.Ada:7 ", so that one
// comparison checks them all. Each line ends in a space, and an empty board gives an empty string.
std::string names_of(const std::vector<BoardEntry>& board) {
  std::string s;
  for (const BoardEntry& b : board) s += std::to_string(b.rank) + "." + b.name + ":" + std::to_string(b.score) + " ";
  return s;
}

// The parameter picks the database. Each test gets a new one, a file in its own folder or a new
// PostgreSQL database, so entries do not carry over between tests.
class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "sqlite") {
      address = (dir.path / "hall.sqlite").string();
    } else {
      // GTEST_SKIP returns from SetUp with store still null. GoogleTest then leaves out the test's
      // body, so nothing uses it.
      if (!test::PrivatePostgres::shared()) GTEST_SKIP() << "PostgreSQL is not installed";
      address = test::PrivatePostgres::shared()->new_database();
    }
    store = open();
  }
  std::unique_ptr<Store> open() {
    if (GetParam() == "sqlite") return std::make_unique<SqliteStore>(address);
    return std::make_unique<PostgresStore>(address);
  }
  // A statement on the database itself, beside the store.
  void raw(const std::string& statement) {
    if (GetParam() == "sqlite") {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(address.c_str(), &db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
      sqlite3_close(db);
    } else {
      PGconn* c = PQconnectdb(address.c_str());
      PGresult* r = PQexec(c, statement.c_str());
      // PGRES_COMMAND_OK is the status of a statement that returns no rows, so this helper suits
      // an INSERT but would report a SELECT as failed.
      EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
      PQclear(r);
      PQfinish(c);
    }
  }
  test::TempDir dir;
  std::string address;
  std::unique_ptr<Store> store;
};

TEST_P(StoreTest, TheFirstSubmissionClaimsTheName) {
  EXPECT_EQ(store->add(entry("Ada", "k1", "g1", 5, 100)).outcome, AddOutcome::Added);
  EXPECT_EQ(store->add(entry("Ada", "k1", "g2", 7, 200)).outcome, AddOutcome::Added) << "the same key again";
  EXPECT_EQ(store->add(entry("ADA", "k2", "g3", 9, 300)).outcome, AddOutcome::NameTaken) << "case does not count";
  EXPECT_EQ(store->add(entry("Bob", "k2", "g3", 9, 300)).outcome, AddOutcome::Added) << "the refused game kept nothing";
  // Ada has two games on record, 5 and 7, and shows once with the better.
  EXPECT_EQ(names_of(store->board('A', false, 10, 0)), "1.Bob:9 2.Ada:7 ");
}

TEST_P(StoreTest, TheSameGameIsKeptOnce) {
  ASSERT_EQ(store->add(entry("Ada", "k1", "g1", 5, 100)).outcome, AddOutcome::Added);
  EXPECT_EQ(store->add(entry("Ada", "k1", "g1", 5, 200)).outcome, AddOutcome::Duplicate);
  EXPECT_EQ(store->add(entry("Eve", "k3", "g1", 5, 300)).outcome, AddOutcome::Duplicate);
  // The duplicate's claim of the name was rolled back with it.
  EXPECT_EQ(store->add(entry("Eve", "k4", "g9", 1, 400)).outcome, AddOutcome::Added);
  EXPECT_EQ(names_of(store->board('A', false, 10, 0)), "1.Ada:5 2.Eve:1 ");
}

TEST_P(StoreTest, TheBoardRanksEachPlayersBestTiesByTheEarlierSubmission) {
  EXPECT_EQ(store->add(entry("Ada", "k1", "a1", 50, 100)).rank, 1);
  EXPECT_EQ(store->add(entry("Bob", "k2", "b1", 80, 200)).rank, 1);
  EXPECT_EQ(store->add(entry("Cy", "k3", "c1", 50, 300)).rank, 3) << "a tie goes to the earlier";
  // The rank returned is that of the player's best game, not of the one just added: Ada's 20
  // leaves her 50 in place, behind Bob's 80 and ahead of Cy's later 50.
  EXPECT_EQ(store->add(entry("Ada", "k1", "a2", 20, 400)).rank, 2) << "the player's best stays on the board";
  EXPECT_EQ(store->add(entry("Dee", "k4", "d1", 99, 500, 'B')).rank, 1) << "each variant its own board";
  EXPECT_EQ(store->add(entry("Eve", "k5", "e1", 999, 600, 'A', true)).rank, std::nullopt) << "assisted: no rank";
  EXPECT_EQ(store->add(entry("Cy", "k3", "c2", 81, 700)).rank, 1);
  EXPECT_EQ(names_of(store->board('A', false, 10, 0)), "1.Cy:81 2.Bob:80 3.Ada:50 ");
  // Ranks are counted over the whole board before the page is cut, so a page that skips one line
  // starts at 2.
  EXPECT_EQ(names_of(store->board('A', false, 2, 1)), "2.Bob:80 3.Ada:50 ");
  // An offset equal to the number of lines gives an empty page, not an error.
  EXPECT_EQ(names_of(store->board('A', false, 10, 3)), "");
  EXPECT_EQ(names_of(store->board('B', false, 10, 0)), "1.Dee:99 ");
  EXPECT_EQ(names_of(store->board('A', true, 10, 0)), "1.Eve:999 ");
  const auto board = store->board('A', false, 1, 0);
  ASSERT_EQ(board.size(), 1u);
  // The other columns must come from the same game as the best score: Cy's 81 submitted at 700,
  // not his 50 submitted at 300.
  EXPECT_EQ(board[0].duration_ms, 81000u);
  EXPECT_EQ(board[0].submitted_us, 700);
}

TEST_P(StoreTest, AnEntryReadsBackAsStored) {
  // The time in microseconds is far beyond 32 bits, so a column or conversion that is too narrow
  // would show. Variant B and the assisted mark differ from the defaults of entry(), so a field
  // that was not stored shows too.
  const NewEntry e = entry("Ada", "k1", "g1", 42, 1'766'000'000'000'000, 'B', true);
  ASSERT_EQ(store->add(e).outcome, AddOutcome::Added);
  // The new store is opened before the old one is destroyed, so for a moment both are open on the
  // same database.
  store = open();  // from the database, not from memory
  const auto got = store->entry(e.id);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->name, "Ada");
  EXPECT_EQ(got->record, e.record);
  EXPECT_EQ(got->verdict, e.verdict);
  EXPECT_EQ(got->variant, 'B');
  EXPECT_EQ(got->score, 42);
  EXPECT_EQ(got->duration_ms, 42000u);
  EXPECT_EQ(got->ending, "game-over");
  EXPECT_EQ(got->program, "1.0.0");
  EXPECT_EQ(got->started, e.started);
  EXPECT_EQ(got->format_version, 2);
  EXPECT_TRUE(got->assisted);
  EXPECT_EQ(got->assisted_why, "too fast");
  EXPECT_EQ(got->submitted_us, e.submitted_us);
  EXPECT_EQ(store->entry("000000000000000000000000"), std::nullopt);
}

TEST_P(StoreTest, SqlMetacharactersInEveryFieldAreKeptAsText) {
  // What a client controls reaches the store as values, never as statement text.
  const std::string nasty = "x'); DROP TABLE entries; --\" /* % _ \\ $1 ? <b>&amp;";
  NewEntry e = entry(nasty, nasty, nasty, 7, 100);
  // The id stays plain because the entry is looked up by it after the store is reopened.
  e.id = "0123456789abcdef01234567";
  e.record = nasty + "\n";
  e.verdict = nasty;
  e.ending = nasty;
  e.program = nasty;
  e.started = nasty;
  e.assisted_why = nasty;
  ASSERT_EQ(store->add(e).outcome, AddOutcome::Added);
  store = open();
  const auto got = store->entry(e.id);
  ASSERT_TRUE(got.has_value());
  for (const std::string* field :
       {&got->name, &got->verdict, &got->ending, &got->program, &got->started, &got->assisted_why})
    EXPECT_EQ(*field, nasty);
  EXPECT_EQ(got->record, e.record);
  // The board still answers with the one line, so the table is there and the DROP was kept as part
  // of a name.
  EXPECT_EQ(names_of(store->board('A', false, 10, 0)), "1." + nasty + ":7 ");
  EXPECT_EQ(store->entry("' OR '1'='1"), std::nullopt);
  EXPECT_EQ(store->entry("%"), std::nullopt);
  // A claim compares the whole name: wildcards in one match no other.
  EXPECT_EQ(store->add(entry("a%", "k1", "g1", 1, 200)).outcome, AddOutcome::Added);
  EXPECT_EQ(store->add(entry("ab", "k2", "g2", 1, 300)).outcome, AddOutcome::Added);
  // As a pattern "a_" would match "ab", which k2 owns, and be refused as taken. Names, keys and
  // games all differ, so Added is right for all three.
  EXPECT_EQ(store->add(entry("a_", "k3", "g3", 1, 400)).outcome, AddOutcome::Added);
}

TEST_P(StoreTest, ADatabaseOfALaterSchemaIsRefused) {
  // Closes the store first, so the statement runs on a database that no store has open.
  store.reset();
  // Computed from the constant, while the message checked below has its number written out.
  // Whoever raises kSchemaVersion has to look at both.
  raw("INSERT INTO schema_version (version) VALUES (" + std::to_string(kSchemaVersion + 1) + ")");
  try {
    open();
    ADD_FAILURE() << "opened";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("schema version 2"), std::string::npos) << e.what();
  }
}

TEST_P(StoreTest, AStoreOpenedAgainKeepsItsSchemaAndEntries) {
  ASSERT_EQ(store->add(entry("Ada", "k1", "g1", 5, 100)).outcome, AddOutcome::Added);
  // Opened twice more, so that setting up the schema on a database that already has it must change
  // nothing, not just the first time.
  store = open();
  store = open();
  EXPECT_EQ(names_of(store->board('A', false, 10, 0)), "1.Ada:5 ");
}

// The parameter doubles as the end of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Both, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// A disk that fills, as SQLite's page limit makes it: the write that does not
// fit is refused as unavailable and rolled back; what was kept stays.
TEST(SqliteStore, AFullDatabaseRefusesTheWriteAndKeepsTheRest) {
  test::TempDir dir;
  // With 4000 extra bytes in each record, 40 pages are used up long before the 200 tries are over.
  // The check that full is true catches a limit that did not take hold.
  SqliteStore store((dir.path / "hall.sqlite").string(), SqliteOptions{.max_page_count = 40});
  int kept = 0;
  bool full = false;
  for (int i = 0; i < 200 && !full; ++i) {
    // Each entry has its own name, so each gets its own line on the board and the number of lines
    // can be compared with kept. The limit of 100 in those calls must stay above kept.
    NewEntry e = entry("P" + std::to_string(i), "k", "full" + std::to_string(i), i, i);
    e.record += std::string(4000, 'x');
    try {
      store.add(e);
      ++kept;
    } catch (const StoreUnavailable& error) {
      full = true;
      EXPECT_NE(std::string(error.what()).find("the database is full"), std::string::npos) << error.what();
    }
  }
  ASSERT_TRUE(full);
  ASSERT_GT(kept, 0);
  EXPECT_EQ(store.board('A', false, 100, 0).size(), static_cast<std::size_t>(kept));
  // Opened with the default options, while the first store is still open. What it reads comes from
  // the database and not from the first store's memory.
  SqliteStore again((dir.path / "hall.sqlite").string());
  EXPECT_EQ(again.board('A', false, 100, 0).size(), static_cast<std::size_t>(kept)) << "nothing torn on disk";
}

}  // namespace
}  // namespace zampo::hall
