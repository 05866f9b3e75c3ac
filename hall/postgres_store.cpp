/*
 * Keeps the hall's entries in PostgreSQL through libpq. add(), board() and entry() each take a
 * Lease, which reuses an idle connection or opens one and prepares the statements on it, then run
 * them by name with text values. add() and the constructor wrap their steps in a Transaction,
 * which rolls back unless commit() was reached. In add() the Lease is declared before the
 * Transaction, so the rollback happens before the connection is judged fit for the pool. The idle
 * list is guarded by mutex_; a leased connection belongs to one call alone.
 */
#include "postgres_store.h"

#include <libpq-fe.h>

#include <array>
#include <cstdlib>

#include "statements.h"

namespace zampo::hall {

namespace {

// The statements by the names they are prepared under on each connection.
constexpr std::array<const char*, 7> kStatements = {sql::kClaimName,    sql::kNameOwner, sql::kAddEntry, sql::kBestOf,
                                                    sql::kPlayersAhead, sql::kBoard,     sql::kEntry};

// Compares addresses, not text: callers must pass the very sql:: constant listed above.
// kStatements[2] is "s2" on each connection alike.
std::string name_of(const char* statement) {
  for (std::size_t i = 0; i < kStatements.size(); ++i)
    if (kStatements[i] == statement) return "s" + std::to_string(i);
  throw std::logic_error("a statement that is not prepared");
}

// Whether an error's SQLSTATE says the database cannot serve now: the
// connection lost (08), out of resources such as disk (53), shutting down or
// starting (57P), a server fault (58).
bool unavailable_state(const char* state) {
  // An error without an SQLSTATE did not come from the server but from libpq, so it counts as
  // unavailable.
  if (!state) return true;
  const std::string s(state);
  return s.rfind("08", 0) == 0 || s.rfind("53", 0) == 0 || s.rfind("57P", 0) == 0 || s.rfind("58", 0) == 0;
}

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

}  // namespace

class PostgresStore::Connection {
 public:
  explicit Connection(const std::string& address) {
    const char* keys[] = {"dbname", "connect_timeout", "application_name", nullptr};
    const char* values[] = {address.c_str(), "5", "zampo-hall", nullptr};
    // The 1 lets dbname hold a whole connection URL. Entries after dbname override the same
    // settings in that URL, so the 5-second timeout applies whatever the address says.
    conn_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(conn_) != CONNECTION_OK) {
      // The message belongs to the connection, so it is copied before PQfinish. The destructor
      // does not run for a constructor that throws, hence the closing here.
      std::string what = PQerrorMessage(conn_);
      PQfinish(conn_);
      conn_ = nullptr;
      while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
      throw StoreUnavailable("cannot reach the database: " + what);
    }
    // The schema's "already exists, skipping" and the like are no news to a server's output.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
  }
  ~Connection() { PQfinish(conn_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void prepare_all() {
    for (const char* s : kStatements) {
      Result r(PQprepare(conn_, name_of(s).c_str(), s, 0, nullptr), PQclear);
      check(r.get(), "preparing a statement");
    }
  }

  // A statement without values: the schema and transactions.
  void exec(const char* text) {
    Result r(PQexec(conn_, text), PQclear);
    check(r.get(), text);
  }

  // A query without values.
  Result query(const char* text) {
    Result r(PQexec(conn_, text), PQclear);
    check(r.get(), text);
    return r;
  }

  Result run(const char* statement, const std::vector<std::string>& values) {
    // The pointers lead into values, which outlives the call. Null lengths and formats mean text
    // parameters, and the final 0 asks for text results, which value() and number() read.
    std::vector<const char*> pointers;
    for (const std::string& v : values) pointers.push_back(v.c_str());
    Result r(PQexecPrepared(conn_, name_of(statement).c_str(), static_cast<int>(pointers.size()), pointers.data(),
                            nullptr, nullptr, 0),
             PQclear);
    check(r.get(), "running a statement");
    return r;
  }

  // An open transaction, even a failed one, is not idle, so its connection does not return to the
  // pool.
  bool healthy() const { return PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE; }

 private:
  void check(PGresult* r, const char* doing) {
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    std::string what = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
    while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    // The split decides the hall's reply: a lost connection or an unavailable state becomes 503,
    // other failures, such as a broken constraint, 500.
    if (PQstatus(conn_) != CONNECTION_OK || unavailable_state(state))
      throw StoreUnavailable(std::string("the database cannot be used now (") + doing + ": " + what + ")");
    throw std::runtime_error(std::string("the database failed (") + doing + ": " + what + ")");
  }

  PGconn* conn_ = nullptr;
};

// A connection for the while of one call, back to the pool afterwards only if
// it is still good; a broken one is dropped, and the next call connects anew.
class PostgresStore::Lease {
 public:
  explicit Lease(PostgresStore& s) : s_(s) {
    {
      // The lock covers only taking the connection; connecting below can take seconds and must not
      // hold up other calls.
      std::lock_guard lock(s_.mutex_);
      if (!s_.idle_.empty()) {
        c_ = std::move(s_.idle_.back());
        s_.idle_.pop_back();
      }
    }
    if (c_ && !c_->healthy()) c_.reset();
    if (!c_) {
      c_ = std::make_unique<Connection>(s_.address_);
      c_->prepare_all();
    }
  }
  ~Lease() {
    if (!c_->healthy()) return;
    std::lock_guard lock(s_.mutex_);
    s_.idle_.push_back(std::move(c_));
  }
  Connection& operator*() { return *c_; }

 private:
  PostgresStore& s_;
  std::unique_ptr<Connection> c_;
};

namespace {

class Transaction {
 public:
  explicit Transaction(PostgresStore::Connection& c) : c_(c) { c_.exec("BEGIN"); }
  // Leaving the scope early, by return or exception, undoes the work. Nothing may escape a
  // destructor, least of all during unwinding, where a second exception ends the program.
  ~Transaction() {
    if (done_) return;
    try {
      c_.exec("ROLLBACK");
    } catch (const std::exception&) {
      // A connection that cannot roll back is not idle, and the lease drops it.
    }
  }
  void commit() {
    c_.exec("COMMIT");
    done_ = true;
  }

 private:
  PostgresStore::Connection& c_;
  bool done_ = false;
};

// Copied into a string, because PQgetvalue's pointer dies with the result. An SQL null reads as
// "", and as 0 in number().
std::string value(const Result& r, int row, int column) { return PQgetvalue(r.get(), row, column); }
long long number(const Result& r, int row, int column) {
  return std::strtoll(PQgetvalue(r.get(), row, column), nullptr, 10);
}

}  // namespace

PostgresStore::PostgresStore(std::string address) : address_(std::move(address)) {
  // Used for the schema alone and closed at the end, outside the pool.
  Connection c(address_);
  Transaction t(c);
  // Servers that start together create and migrate the schema once.
  c.exec("SELECT pg_advisory_xact_lock(7253001)");
  c.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  const Result r = c.query(sql::kSchemaVersion);
  // A null version reads as 0, so the tables are made and version 1 is recorded in the same
  // transaction.
  const int version = PQgetisnull(r.get(), 0, 0) ? 0 : static_cast<int>(number(r, 0, 0));
  if (version > kSchemaVersion) {
    throw std::runtime_error("the database holds schema version " + std::to_string(version) + "; this server knows " +
                             std::to_string(kSchemaVersion) + " at most");
  }
  if (version < 1) {
    std::string tables = sql::kTablesV1;
    tables.replace(tables.find("@SEQ@"), 5, "BIGSERIAL PRIMARY KEY");
    c.exec(tables.c_str());
    c.exec("INSERT INTO schema_version (version) VALUES (1)");
  }
  t.commit();
}

PostgresStore::~PostgresStore() = default;

AddResult PostgresStore::add(const NewEntry& e) {
  Lease lease(*this);
  Connection& c = *lease;
  Transaction t(c);
  // Claim first, then read the owner back: the name is this player's only if the stored key hash
  // is theirs. Both early returns below leave without commit, so a claim made for a refused or
  // duplicate game is undone too.
  c.run(sql::kClaimName, {e.name_key, e.name, e.key_hash});
  const Result owner = c.run(sql::kNameOwner, {e.name_key});
  if (PQntuples(owner.get()) != 1 || value(owner, 0, 0) != e.key_hash) return {AddOutcome::NameTaken, {}};
  const Result added =
      c.run(sql::kAddEntry,
            {e.id, e.name_key, e.text_hash, e.record, e.verdict, std::string(1, e.variant), std::to_string(e.score),
             std::to_string(e.duration_ms), e.ending, e.program, e.started, std::to_string(e.format_version),
             e.assisted ? "1" : "0", e.assisted_why, std::to_string(e.submitted_us)});
  if (PQntuples(added.get()) != 1) return {AddOutcome::Duplicate, {}};
  AddResult result;
  if (!e.assisted) {
    // The queries get the player and the variant, not this entry's id, so the rank is the
    // player's: 3 ahead give rank 4. Run before the commit, in the same transaction, they see the
    // new entry.
    const Result best = c.run(sql::kBestOf, {e.name_key, std::string(1, e.variant)});
    const Result ahead = c.run(sql::kPlayersAhead, {std::string(1, e.variant), e.name_key, value(best, 0, 0),
                                                    value(best, 0, 1), value(best, 0, 2)});
    result.rank = 1 + static_cast<int>(number(ahead, 0, 0));
  }
  t.commit();
  return result;
}

std::vector<BoardEntry> PostgresStore::board(char variant, bool assisted, int limit, int offset) {
  Lease lease(*this);
  const Result r = (*lease).run(
      sql::kBoard, {std::string(1, variant), assisted ? "1" : "0", std::to_string(limit), std::to_string(offset)});
  std::vector<BoardEntry> board;
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    // The rank is the place in the query's order: offset 20 makes the first row 21.
    board.push_back(BoardEntry{offset + i + 1, value(r, i, 0), static_cast<int>(number(r, i, 1)), value(r, i, 2),
                               static_cast<std::uint64_t>(number(r, i, 3)), number(r, i, 4)});
  }
  return board;
}

std::optional<StoredEntry> PostgresStore::entry(const std::string& id) {
  Lease lease(*this);
  const Result r = (*lease).run(sql::kEntry, {id});
  if (PQntuples(r.get()) != 1) return std::nullopt;
  StoredEntry e;
  // Columns are read by position, so this order must match the select list of sql::kEntry.
  e.id = value(r, 0, 0);
  e.name = value(r, 0, 1);
  e.record = value(r, 0, 2);
  e.verdict = value(r, 0, 3);
  e.ending = value(r, 0, 4);
  e.program = value(r, 0, 5);
  e.started = value(r, 0, 6);
  e.assisted_why = value(r, 0, 7);
  e.variant = value(r, 0, 8).c_str()[0];
  e.score = static_cast<int>(number(r, 0, 9));
  e.duration_ms = static_cast<std::uint64_t>(number(r, 0, 10));
  e.format_version = static_cast<int>(number(r, 0, 11));
  e.assisted = number(r, 0, 12) != 0;
  e.submitted_us = number(r, 0, 13);
  return e;
}

}  // namespace zampo::hall
