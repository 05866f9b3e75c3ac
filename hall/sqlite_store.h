#pragma once
// The store in one SQLite file: write-ahead log, so that reads go on while a
// write is made; writes one at a time through one connection, reads through
// connections of their own.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store.h"

struct sqlite3;

namespace zampo::hall {

struct SqliteOptions {
  // The most pages the file may grow to (0: SQLite's own limit), as a disk
  // that fills would stop it.
  std::int64_t max_page_count = 0;
  int readers = 4;
};

class SqliteStore : public Store {
 public:
  explicit SqliteStore(const std::string& path, SqliteOptions options = {});
  ~SqliteStore() override;
  AddResult add(const NewEntry& entry) override;
  std::vector<BoardEntry> board(char variant, bool assisted, int limit, int offset) override;
  std::optional<StoredEntry> entry(const std::string& id) override;

  class Connection;

 private:
  // A reader for the while of one call.
  class Lease;
  std::string path_;
  SqliteOptions options_;
  std::unique_ptr<Connection> writer_;
  std::mutex write_mutex_;
  std::mutex readers_mutex_;
  std::vector<std::unique_ptr<Connection>> idle_readers_;
};

}  // namespace zampo::hall
