// The server as a process, under the faults it must live through: killed in
// the middle of a burst, two of them on one PostgreSQL, and PostgreSQL
// stopped and started again under load.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "games.h"
#include "http_client.h"
#include "support.h"

namespace zampo::hall {
namespace {

using boost::beast::http::verb;
using nlohmann::json;

// Distinct games, made once for the whole binary.
const std::vector<std::string>& games() {
  // A function-local static is initialised once even when several threads reach it together, so
  // the client threads below may call games() without a lock. The first caller plays the records
  // and the others wait for it.
  static const std::vector<std::string> made = [] {
    std::vector<std::string> g;
    // Seeds 100 to 123 make 24 games. The tests split them by 4 clients and by 8 players, so the
    // number has to stay a multiple of 8 for "three games each" to hold.
    for (unsigned seed = 100; seed < 124; ++seed) g.push_back(test::played_record(seed));
    return g;
  }();
  return made;
}

// Gives a player the same 32 hex digits on every call, so a later submission under the same name
// is accepted as the same owner's. Player 9, for example, gets 31 zeros and an "a". The 40 bytes
// leave room for the 32 digits and the terminator.
std::string key_of(int player) {
  char key[40];
  std::snprintf(key, sizeof key, "%032x", player + 1);
  return key;
}

test::HttpAnswer submit(const std::string& address, const std::string& name, int player, const std::string& record) {
  return test::http_call(address, verb::post, "/api/records",
                         json{{"name", name}, {"key", key_of(player)}, {"record", record}}.dump());
}

// The limit of 100 is above the 24 games, so one call returns the whole board and its size can be
// compared with the number of players.
json board(const std::string& address, bool assisted = false) {
  const auto r = test::http_call(address, verb::get,
                                 std::string("/api/board?variant=A&limit=100") + (assisted ? "&assisted=1" : ""));
  EXPECT_EQ(r.status, 200) << r.body;
  // After a failed call the caller still gets an object with an empty "entries" array. The test is
  // already marked as failed, and going on to index or loop over the result does not throw.
  return r.status == 200 ? json::parse(r.body) : json{{"entries", json::array()}};
}

// A test sends up to 24 submissions to one server in quick succession. Under a tight rate limit
// some would be answered 429, which the checks for 201 and 409 would take for a fault.
const std::vector<std::string> kGenerous = {"--rate-burst", "1000", "--rate-per-minute", "1000"};

std::vector<std::string> args(const std::string& db) {
  std::vector<std::string> a = kGenerous;
  a.insert(a.end(), {"--db", db});
  return a;
}

// Ranked by score, ties by submission; each id and each name once.
void expect_one_ranking(const json& entries) {
  // insert().second is false when the value was already in the set, which is how a repeated id or
  // name shows.
  std::set<std::string> ids, names;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const json& e = entries[i];
    // Ranks count from 1, so the entry at index 0 must carry rank 1.
    EXPECT_EQ(e["rank"], i + 1);
    EXPECT_TRUE(ids.insert(e["id"]).second) << "doubled: " << e;
    EXPECT_TRUE(names.insert(e["name"]).second) << "a player twice: " << e;
    // Comparing neighbours is enough: if each pair is in order by score and then by submission
    // time, the whole list is.
    if (i > 0) {
      const json& before = entries[i - 1];
      EXPECT_TRUE(before["score"] > e["score"] ||
                  (before["score"] == e["score"] && before["submitted"] <= e["submitted"]))
          << before << " before " << e;
    }
  }
}

TEST(HallProcess, KilledDuringABurstKeepsEveryAnsweredGame) {
  // Declared before the server, so it is destroyed after it: the folder outlives the process that
  // has its database open there.
  test::TempDir dir;
  const std::string db = "sqlite:" + (dir.path / "hall.sqlite").string();
  auto server = std::make_unique<test::HallProcess>(args(db));
  const std::string address = server->address();
  // Guards answered, which the four clients fill. done is atomic instead, because the main thread
  // polls it without taking the lock.
  std::mutex mutex;
  std::set<std::string> answered;
  std::atomic<int> done{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 4; ++c) {
    clients.emplace_back([&, c] {
      // Client c sends games c, c+4, c+8 and so on; client 1 sends 1, 5, 9, 13, 17 and 21. No game
      // is sent twice in the burst, and each has its own player name and key.
      for (std::size_t i = static_cast<std::size_t>(c); i < games().size(); i += 4) {
        const auto r = submit(address, "P" + std::to_string(i), static_cast<int>(i), games()[i]);
        // A 201 is the server's promise that the game is kept. Calls cut off by the kill come back
        // with status 0 and promise nothing, so they are left out.
        if (r.status == 201) {
          std::lock_guard lock(mutex);
          answered.insert(json::parse(r.body)["id"]);
        }
        // Counts failed calls too. If it counted successes alone, the wait below could go on for
        // ever once submissions were refused.
        ++done;
      }
    });
  }
  while (done < static_cast<int>(games().size()) / 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // SIGKILL cannot be caught, so the process gets no chance to finish a write or close its
  // database. At least 12 of the 24 calls have returned by now.
  server->end(SIGKILL);
  // After the joins no thread touches answered any more, so it is read below without the lock.
  for (std::thread& t : clients) t.join();
  ASSERT_GT(answered.size(), 0u);
  ASSERT_LT(answered.size(), games().size()) << "killed in the middle, not after";
  server = std::make_unique<test::HallProcess>(args(db));
  const json entries = board(server->address())["entries"];
  expect_one_ranking(entries);
  // kept may hold more than answered: a game can be stored just before the kill and its answer
  // lost on the way. The check therefore runs one way, from answered to kept.
  std::set<std::string> kept;
  for (const json& e : entries) kept.insert(e["id"]);
  for (const std::string& id : answered) EXPECT_TRUE(kept.count(id)) << id << " answered 201 but lost";
  for (const std::string& id : kept) {
    const auto text = test::http_call(server->address(), verb::get, "/api/records/" + id);
    EXPECT_EQ(text.status, 200);
    EXPECT_EQ(text.body.rfind("zampo-replay ", 0), 0u) << "torn: " << id;
  }
  // The games whose answers were lost can be sent again: each is kept once.
  for (std::size_t i = 0; i < games().size(); ++i) {
    // 201 means the game had not been kept before the kill, 409 that it had. Name and key are the
    // same as in the burst, so a claim that survived does not stand in the way.
    const int status = submit(server->address(), "P" + std::to_string(i), static_cast<int>(i), games()[i]).status;
    EXPECT_TRUE(status == 201 || status == 409) << status;
  }
  const json all = board(server->address())["entries"];
  EXPECT_EQ(all.size(), games().size());
  expect_one_ranking(all);
}

TEST(HallProcess, TwoServersOnOnePostgresRankAsOne) {
  auto* pg = test::PrivatePostgres::shared();
  if (!pg) GTEST_SKIP() << "PostgreSQL is not installed";
  const std::string db = pg->new_database();
  test::HallProcess one(args(db)), two(args(db));
  std::mutex mutex;
  std::map<std::string, int> statuses;  // by game and server
  std::vector<std::thread> clients;
  // Every game is sent to both servers at once, by players 0 to 7 (three
  // games each): each game is kept once, each player ranked once.
  for (int c = 0; c < 4; ++c) {
    clients.emplace_back([&, c] {
      for (std::size_t i = static_cast<std::size_t>(c); i < games().size(); i += 4) {
        const int player = static_cast<int>(i % 8);
        // i and player are captured by value and the rest by reference. The references stay valid
        // because the thread is joined before this round of the loop ends.
        std::thread other([&, i, player] {
          const int s = submit(two.address(), "P" + std::to_string(player), player, games()[i]).status;
          std::lock_guard lock(mutex);
          statuses[std::to_string(i) + "b"] = s;
        });
        const int s = submit(one.address(), "P" + std::to_string(player), player, games()[i]).status;
        // The join has to come before the lock. With the mutex already held here, the other thread
        // would wait for it to store its status while this one waited for that thread, and neither
        // would go on.
        other.join();
        std::lock_guard lock(mutex);
        statuses[std::to_string(i) + "a"] = s;
      }
    });
  }
  for (std::thread& t : clients) t.join();
  for (std::size_t i = 0; i < games().size(); ++i) {
    // A status that was never stored reads as 0 through operator[], which matches neither accepted
    // pair and so fails the check.
    const int a = statuses[std::to_string(i) + "a"], b = statuses[std::to_string(i) + "b"];
    EXPECT_TRUE((a == 201 && b == 409) || (a == 409 && b == 201)) << "game " << i << ": " << a << " and " << b;
  }
  const json from_one = board(one.address()), from_two = board(two.address());
  EXPECT_EQ(from_one, from_two);
  ASSERT_EQ(from_one["entries"].size(), 8u) << from_one;
  expect_one_ranking(from_one["entries"]);
  // Each player's line is the best of the three games.
  for (const json& e : from_one["entries"]) {
    // The number after the "P" is the player's: "P3" gives 3, whose games are 3, 11 and 19.
    const int player = std::stoi(std::string(e["name"]).substr(1));
    int best = 0;
    for (std::size_t i = static_cast<std::size_t>(player); i < games().size(); i += 8)
      best = std::max(best, replay::parse_record(games()[i]).score);
    EXPECT_EQ(e["score"], best) << e;
  }
}

TEST(HallProcess, PostgresStoppedAndStartedAgainUnderLoad) {
  auto* pg = test::PrivatePostgres::shared();
  if (!pg) GTEST_SKIP() << "PostgreSQL is not installed";
  const std::string db = pg->new_database();
  test::HallProcess server(args(db));
  // One submission goes through first, so the server has already worked with the database when it
  // is stopped, and Ada's name is claimed.
  ASSERT_EQ(submit(server.address(), "Ada", 0, games()[0]).status, 201);
  pg->stop();
  // The game refused here is the one sent again after the restart. The 201 it gets then, rather
  // than a 409, shows that the refused attempt left nothing behind.
  const auto down = submit(server.address(), "Ada", 0, games()[1]);
  EXPECT_EQ(down.status, 503);
  EXPECT_NE(std::string(json::parse(down.body)["error"]).find("database is unavailable"), std::string::npos)
      << down.body;
  const auto board_down = test::http_call(server.address(), verb::get, "/api/board?variant=A");
  EXPECT_EQ(board_down.status, 503);
  pg->start();
  // The same server, untouched, serves again: its connections are made anew.
  EXPECT_EQ(submit(server.address(), "Ada", 0, games()[1]).status, 201);
  // Ada has two games by now but one line, as the board shows a player's best.
  EXPECT_EQ(board(server.address())["entries"].size(), 1u);
}

}  // namespace
}  // namespace zampo::hall
