/*
 * Picks the database by the address's prefix: SqliteStore gets the path with "sqlite:" cut off,
 * PostgresStore the whole address, and other prefixes throw std::invalid_argument.
 */
#include "postgres_store.h"
#include "sqlite_store.h"
#include "store.h"

namespace zampo::hall {

std::unique_ptr<Store> open_store(const std::string& address) {
  if (address.rfind("sqlite:", 0) == 0) return std::make_unique<SqliteStore>(address.substr(7));
  if (address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0)
    return std::make_unique<PostgresStore>(address);
  throw std::invalid_argument("a database is sqlite:PATH or postgresql://...: \"" + address + "\"");
}

}  // namespace zampo::hall
