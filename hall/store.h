#pragma once
// Where the hall keeps its players and verified games: one interface, kept in
// SQLite or PostgreSQL with the same schema. Every answer comes from the
// database itself (ranks computed in SQL, a name's claim and a record's
// uniqueness held by constraints), so that any number of servers can share
// one database.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zampo::hall {

// The schema this build creates and reads; a database of a later one is refused.
inline constexpr int kSchemaVersion = 1;

// The database cannot take or give an answer now (full, down, unreachable):
// the request may succeed later, and nothing of it was stored.
class StoreUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct NewEntry {
  std::string id;
  std::string name;       // as the player wrote it the first time
  std::string name_key;   // the name as claims compare it
  std::string key_hash;   // SHA-256 of the player's key, in hex
  std::string text_hash;  // what makes two submissions one game
  std::string record;
  std::string verdict;  // the verifier's report, one line each
  char variant = 'A';
  int score = 0;
  std::uint64_t duration_ms = 0;
  std::string ending;
  std::string program;
  std::string started;
  int format_version = 0;
  bool assisted = false;
  std::string assisted_why;
  std::int64_t submitted_us = 0;  // since the Unix epoch
};

enum class AddOutcome { Added, NameTaken, Duplicate };

struct AddResult {
  AddOutcome outcome = AddOutcome::Added;
  // Added and not assisted: the place the game takes among each player's best.
  std::optional<int> rank;
};

struct BoardEntry {
  int rank = 0;  // 1 for the first of the board asked for
  std::string name;
  int score = 0;
  std::string id;
  std::uint64_t duration_ms = 0;
  std::int64_t submitted_us = 0;
};

struct StoredEntry {
  std::string id, name, record, verdict, ending, program, started, assisted_why;
  char variant = 'A';
  int score = 0;
  std::uint64_t duration_ms = 0;
  int format_version = 0;
  bool assisted = false;
  std::int64_t submitted_us = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  // Claims the name for the key hash when it is free and keeps the entry, in one transaction.
  virtual AddResult add(const NewEntry& entry) = 0;
  // Each player's best game of the variant, ranked by score, ties by the
  // earlier submission; assisted games are a board of their own.
  virtual std::vector<BoardEntry> board(char variant, bool assisted, int limit, int offset) = 0;
  virtual std::optional<StoredEntry> entry(const std::string& id) = 0;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://...").
std::unique_ptr<Store> open_store(const std::string& address);

}  // namespace zampo::hall
