/*
 * Keeps names and entries in one SQLite file, with a single writing connection behind a mutex and
 * a pool of reading ones. add() does its claim, insert and rank in one transaction, so an early
 * return or an exception undoes all of it. board() and entry() borrow a reader through Lease and,
 * thanks to WAL mode, do not wait for the writer. Each Connection keeps its prepared statements,
 * which are reset and bound again at each use. SQLite's errors go through fail(), which sorts them
 * into StoreUnavailable and plain runtime errors.
 */
#include "sqlite_store.h"

#include <sqlite3.h>

#include <map>

#include "statements.h"

namespace zampo::hall {

namespace {

// The statement's text with ?N for $N.
std::string sqlite_text(const char* text) {
  // Every '$' is changed, even one inside a quoted literal, so the shared statements may use it
  // for parameters only.
  std::string s(text);
  for (char& c : s)
    if (c == '$') c = '?';
  return s;
}

[[noreturn]] void fail(sqlite3* db, int rc, const std::string& doing) {
  const std::string what = doing + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  // Extended codes carry the primary code in their low byte: SQLITE_IOERR_READ is 266, and 266 &
  // 0xff is 10, SQLITE_IOERR. Without the mask such codes would fall to the default case.
  switch (rc & 0xff) {
    case SQLITE_FULL: throw StoreUnavailable("the database is full (" + what + ")");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_READONLY: throw StoreUnavailable("the database cannot be used now (" + what + ")");
    default: throw std::runtime_error("the database failed (" + what + ")");
  }
}

}  // namespace

// One connection and its prepared statements, kept for as long as it lives.
class SqliteStore::Connection {
 public:
  Connection(const std::string& path, const SqliteOptions& options) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      std::string what = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      // SQLite usually hands out a handle even when the open fails, and it has to be closed here:
      // the destructor does not run for a constructor that throws. The message is copied first, as
      // it belongs to the handle.
      sqlite3_close(db_);
      db_ = nullptr;
      throw StoreUnavailable("cannot open " + path + ": " + what);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    // Foreign keys and the page limit are settings of the connection, not of the file, so each new
    // connection sets them again.
    exec("PRAGMA foreign_keys=ON");
    if (options.max_page_count > 0) exec("PRAGMA max_page_count=" + std::to_string(options.max_page_count));
  }
  ~Connection() {
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    for (auto& [text, st] : statements_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // For statements without values: pragmas, the schema, transactions.
  void exec(const std::string& text) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
      std::string what = message ? message : sqlite3_errstr(rc);
      sqlite3_free(message);
      // Only the first 40 characters of the text are quoted, which keeps the whole schema out of
      // an error message.
      fail(db_, rc, text.substr(0, 40) + ": " + what);
    }
  }

  // The statement prepared once, reset and with its values bound.
  sqlite3_stmt* statement(const char* text) {
    // The map compares the pointer, not the characters. Callers must pass the constants of the sql
    // namespace, whose address stays the same; a temporary string's pointer could miss or find the
    // wrong statement.
    auto it = statements_.find(text);
    if (it == statements_.end()) {
      sqlite3_stmt* st = nullptr;
      const std::string s = sqlite_text(text);
      const int rc = sqlite3_prepare_v3(db_, s.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
      if (rc != SQLITE_OK) fail(db_, rc, "preparing a statement");
      it = statements_.emplace(text, st).first;
    }
    // The reset must come first, since SQLite refuses to bind values to a statement that is still
    // running. Its result repeats the last run's error and is ignored.
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
  }

  void bind(sqlite3_stmt* st, int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as std::string(1, variant)
    // may be passed. Parameters count from 1, while result columns count from 0.
    check(sqlite3_bind_text(st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT), "binding");
  }
  void bind(sqlite3_stmt* st, int i, std::int64_t v) { check(sqlite3_bind_int64(st, i, v), "binding"); }

  // The next row; false at the end.
  bool step(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Leaves the kept statement idle before fail() throws.
    sqlite3_reset(st);
    fail(db_, rc, "running a statement");
  }

  void check(int rc, const char* doing) {
    if (rc != SQLITE_OK) fail(db_, rc, doing);
  }

  sqlite3* db() { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> statements_;
};

namespace {

std::string text_at(sqlite3_stmt* st, int column) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  // The text is fetched before its size because that call may convert the value, and the size is
  // then that of the converted text. NULL becomes an empty string.
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, column))) : std::string();
}

// Rolls back a transaction that did not reach its commit.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at the start, waiting for it if need be. A plain BEGIN would
  // take it only at the first write, which can fail after the reads are done.
  explicit Transaction(SqliteStore::Connection& c) : c_(c) { c_.exec("BEGIN IMMEDIATE"); }
  ~Transaction() {
    // Calls sqlite3_exec directly, because Connection::exec throws and a destructor must not.
    if (!done_) sqlite3_exec(c_.db(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void commit() {
    c_.exec("COMMIT");
    // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
    done_ = true;
  }

 private:
  SqliteStore::Connection& c_;
  bool done_ = false;
};

}  // namespace

// Lends a reading connection for the length of a scope. It never waits for one to come free: with
// none idle it opens another, so options_.readers bounds the idle connections kept, not those in
// use.
class SqliteStore::Lease {
 public:
  explicit Lease(SqliteStore& s) : s_(s) {
    {
      std::lock_guard lock(s_.readers_mutex_);
      if (!s_.idle_readers_.empty()) {
        c_ = std::move(s_.idle_readers_.back());
        s_.idle_readers_.pop_back();
      }
    }
    // Done after the lock is released, so that opening a file does not hold up other readers.
    if (!c_) c_ = std::make_unique<Connection>(s_.path_, s_.options_);
  }
  ~Lease() {
    std::lock_guard lock(s_.readers_mutex_);
    // With the pool full, c_ stays here and is closed when the members are destroyed, after the
    // lock is released.
    if (static_cast<int>(s_.idle_readers_.size()) < s_.options_.readers) s_.idle_readers_.push_back(std::move(c_));
  }
  Connection& operator*() { return *c_; }

 private:
  SqliteStore& s_;
  std::unique_ptr<Connection> c_;
};

SqliteStore::SqliteStore(const std::string& path, SqliteOptions options)
    : path_(path), options_(options), writer_(std::make_unique<Connection>(path, options)) {
  Connection& c = *writer_;
  // Held over the version check and the creation of the tables, so two processes that open a new
  // file together cannot both create them, and a failure between leaves neither tables nor
  // version.
  Transaction t(c);
  c.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  sqlite3_stmt* st = c.statement(sql::kSchemaVersion);
  // A new file has no row yet and counts as version 0, which leads to the creation below. A file
  // with a higher version than this code knows is refused unchanged.
  const int version = c.step(st) ? sqlite3_column_int(st, 0) : 0;
  sqlite3_reset(st);
  if (version > kSchemaVersion) {
    throw std::runtime_error(path + " holds schema version " + std::to_string(version) + "; this server knows " +
                             std::to_string(kSchemaVersion) + " at most");
  }
  if (version < 1) {
    std::string tables = sql::kTablesV1;
    // Fills in SQLite's own type for the sequence column. AUTOINCREMENT keeps numbers from being
    // used again. Only the first mark is replaced, and replace() throws if there is none.
    tables.replace(tables.find("@SEQ@"), 5, "INTEGER PRIMARY KEY AUTOINCREMENT");
    c.exec(tables);
    st = c.statement(sql::kSetSchemaVersion);
    c.bind(st, 1, std::int64_t{1});
    c.step(st);
  }
  t.commit();
}

// Defined here, where Connection is a complete type, as the unique_ptr members need.
SqliteStore::~SqliteStore() = default;

AddResult SqliteStore::add(const NewEntry& e) {
  std::lock_guard lock(write_mutex_);
  Connection& c = *writer_;
  Transaction t(c);
  sqlite3_stmt* st = c.statement(sql::kClaimName);
  c.bind(st, 1, e.name_key);
  c.bind(st, 2, e.name);
  c.bind(st, 3, e.key_hash);
  // The outcome is not looked at here: whether the name was free or already held, the owner read
  // next decides.
  c.step(st);
  st = c.statement(sql::kNameOwner);
  c.bind(st, 1, e.name_key);
  // The stored hash must equal the caller's, so a player who comes back with the same key passes.
  // The return skips commit and so rolls back.
  if (!c.step(st) || text_at(st, 0) != e.key_hash) return {AddOutcome::NameTaken, {}};
  st = c.statement(sql::kAddEntry);
  // The values are bound by position: five texts take 1 to 5, the variant 6, the score 7, and so
  // on to submitted_us at 15. The order must match the numbers in kAddEntry.
  int i = 1;
  for (const std::string* v : {&e.id, &e.name_key, &e.text_hash, &e.record, &e.verdict}) c.bind(st, i++, *v);
  c.bind(st, i++, std::string(1, e.variant));
  c.bind(st, i++, std::int64_t{e.score});
  c.bind(st, i++, static_cast<std::int64_t>(e.duration_ms));
  for (const std::string* v : {&e.ending, &e.program, &e.started}) c.bind(st, i++, *v);
  c.bind(st, i++, std::int64_t{e.format_version});
  c.bind(st, i++, std::int64_t{e.assisted ? 1 : 0});
  c.bind(st, i++, e.assisted_why);
  c.bind(st, i++, e.submitted_us);
  // A row comes back only for an entry that was added. Without one nothing is committed, so a name
  // claimed earlier in this call is given up too.
  if (!c.step(st)) return {AddOutcome::Duplicate, {}};
  // The insert has returned a row and still counts as running; SQLite refuses to commit while a
  // write is in progress.
  sqlite3_reset(st);
  AddResult result;
  // An assisted entry gets no rank; result.rank keeps its initial value.
  if (!e.assisted) {
    st = c.statement(sql::kBestOf);
    c.bind(st, 1, e.name_key);
    c.bind(st, 2, std::string(1, e.variant));
    c.step(st);
    // The rank is worked out from the row kBestOf gives for this name and variant, which need not
    // be the entry just added. The three values are copied out before the next statement runs.
    const std::int64_t score = sqlite3_column_int64(st, 0), submitted = sqlite3_column_int64(st, 1),
                       seq = sqlite3_column_int64(st, 2);
    st = c.statement(sql::kPlayersAhead);
    c.bind(st, 1, std::string(1, e.variant));
    c.bind(st, 2, e.name_key);
    c.bind(st, 3, score);
    c.bind(st, 4, submitted);
    c.bind(st, 5, seq);
    c.step(st);
    // With no player ahead the rank is 1, with three ahead it is 4.
    result.rank = 1 + sqlite3_column_int(st, 0);
    sqlite3_reset(st);
  }
  t.commit();
  return result;
}

std::vector<BoardEntry> SqliteStore::board(char variant, bool assisted, int limit, int offset) {
  Lease lease(*this);
  Connection& c = *lease;
  sqlite3_stmt* st = c.statement(sql::kBoard);
  c.bind(st, 1, std::string(1, variant));
  c.bind(st, 2, std::int64_t{assisted ? 1 : 0});
  c.bind(st, 3, std::int64_t{limit});
  c.bind(st, 4, std::int64_t{offset});
  std::vector<BoardEntry> board;
  while (c.step(st)) {
    // The place comes from the row's position: with offset 20 the first row gets 20 + 0 + 1 = 21.
    // Running the loop to its end also finishes the statement, so no reset is needed.
    board.push_back(BoardEntry{offset + static_cast<int>(board.size()) + 1, text_at(st, 0), sqlite3_column_int(st, 1),
                               text_at(st, 2), static_cast<std::uint64_t>(sqlite3_column_int64(st, 3)),
                               sqlite3_column_int64(st, 4)});
  }
  return board;
}

std::optional<StoredEntry> SqliteStore::entry(const std::string& id) {
  Lease lease(*this);
  Connection& c = *lease;
  sqlite3_stmt* st = c.statement(sql::kEntry);
  c.bind(st, 1, id);
  if (!c.step(st)) return std::nullopt;
  StoredEntry e;
  e.id = text_at(st, 0);
  e.name = text_at(st, 1);
  e.record = text_at(st, 2);
  e.verdict = text_at(st, 3);
  e.ending = text_at(st, 4);
  e.program = text_at(st, 5);
  e.started = text_at(st, 6);
  e.assisted_why = text_at(st, 7);
  // An empty column gives '\0', as c_str() always ends in one.
  e.variant = text_at(st, 8).c_str()[0];
  e.score = sqlite3_column_int(st, 9);
  e.duration_ms = static_cast<std::uint64_t>(sqlite3_column_int64(st, 10));
  e.format_version = sqlite3_column_int(st, 11);
  e.assisted = sqlite3_column_int(st, 12) != 0;
  e.submitted_us = sqlite3_column_int64(st, 13);
  // Only the first row is read, so the statement is still open. Without the reset the connection
  // would go back to the pool holding its read snapshot, which keeps the WAL from being fully
  // checkpointed.
  sqlite3_reset(st);
  return e;
}

}  // namespace zampo::hall
