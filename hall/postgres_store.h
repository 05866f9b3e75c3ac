#pragma once
// The store in a PostgreSQL database that any number of servers share: every
// rank and every claim is decided by the database, and a server keeps only a
// pool of connections, dropped and opened anew when the database goes away.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store.h"

namespace zampo::hall {

class PostgresStore : public Store {
 public:
  // address: a libpq connection URI or keyword string.
  explicit PostgresStore(std::string address);
  ~PostgresStore() override;
  AddResult add(const NewEntry& entry) override;
  std::vector<BoardEntry> board(char variant, bool assisted, int limit, int offset) override;
  std::optional<StoredEntry> entry(const std::string& id) override;

  class Connection;

 private:
  class Lease;
  std::string address_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace zampo::hall
