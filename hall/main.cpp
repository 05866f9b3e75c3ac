// zampo-hall: the hall of fame's server. Verifies submitted games with the
// engine, keeps them in SQLite or PostgreSQL, answers the boards and serves
// the browser edition's page.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "hall.h"
#include "server.h"
#include "store.h"

namespace {

using namespace zampo::hall;

const char* const kUsage =
    "usage: zampo-hall [options]\n"
    "  --listen ADDRESS:PORT     where to listen (default 127.0.0.1:8080; port 0: any free one)\n"
    "  --db sqlite:PATH | postgresql://...\n"
    "                            the database (default sqlite:$XDG_DATA_HOME/zampo/hall.sqlite)\n"
    "  --site DIR                serve the browser edition's built files from DIR\n"
    "  --rate-burst N            submissions one address may make at once (default 10)\n"
    "  --rate-per-minute N       and then a minute (default 6)\n"
    "  --max-game-minutes N      longer games are refused (default 30)\n"
    "  --verify-threads N        replays at once (default: one per core)\n"
    "  --max-connections N       connections at once (default 256)\n";

// Falls back to $HOME/.local/share when XDG_DATA_HOME is unset or empty, and to .local/share under
// the working directory when HOME is unset. The directory is made here because SQLite creates a
// missing file but not a missing directory; a failure throws, and main() reports it.
std::string default_database() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::filesystem::path dir;
  if (data && *data) {
    dir = data;
  } else {
    const char* home = std::getenv("HOME");
    dir = std::filesystem::path(home ? home : ".") / ".local" / "share";
  }
  dir /= "zampo";
  std::filesystem::create_directories(dir);
  return "sqlite:" + (dir / "hall.sqlite").string();
}

// The whole text must be the number: "12x" stops at the x and is refused, as is a negative value.
// Fractions pass, and out is written even when the answer is false.
bool number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  ServerOptions options;
  HallLimits limits;
  std::string database;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Options other than help come in pairs with a value. Usage errors exit with 2, exceptions
    // from the start or the run with 1.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "zampo-hall: %s needs a value\n%s", argv[i], kUsage);
      return 2;
    }
    const char* value = argv[++i];
    double n = 0;
    if (arg == "--listen") {
      const std::string v = value;
      // The last colon separates the port, since an IPv6 address has colons of its own:
      // "[::1]:8080" gives "[::1]" and 8080, and the brackets then come off.
      const std::size_t colon = v.rfind(':');
      if (colon == std::string::npos || !number(v.c_str() + colon + 1, n) || n > 65535) {
        std::fprintf(stderr, "zampo-hall: --listen takes ADDRESS:PORT, not \"%s\"\n", value);
        return 2;
      }
      options.host = v.substr(0, colon);
      if (options.host.size() > 1 && options.host.front() == '[')
        options.host = options.host.substr(1, options.host.size() - 2);
      options.port = static_cast<unsigned short>(n);
    } else if (arg == "--db") {
      database = value;
    } else if (arg == "--site") {
      options.site = value;
    } else if (number(value, n) && arg == "--rate-burst") {
      options.rate_burst = n;
    } else if (number(value, n) && arg == "--rate-per-minute") {
      options.rate_per_minute = n;
    } else if (number(value, n) && n >= 1 && arg == "--max-game-minutes") {
      // Fractions count here: 2.5 minutes become 150,000 ms. Below 1 the condition fails and the
      // option ends in the usage error.
      limits.max_duration_ms = static_cast<std::uint64_t>(n * 60'000);
    } else if (number(value, n) && n >= 1 && arg == "--verify-threads") {
      options.verify_threads = static_cast<int>(n);
    } else if (number(value, n) && n >= 1 && arg == "--max-connections") {
      options.max_connections = static_cast<int>(n);
    } else {
      std::fprintf(stderr, "zampo-hall: not an option or not its value: %s %s\n%s", argv[i - 1], value, kUsage);
      return 2;
    }
  }
  try {
    // Resolved only without --db, so that no directory is created for a database kept elsewhere.
    if (database.empty()) database = default_database();
    const auto store = open_store(database);
    // The hall keeps a reference to the store, so the store is declared first and destroyed last.
    Hall hall(*store, limits);
    Server server(hall, options);
    std::printf("zampo-hall listening on http://%s/\n", server.address().c_str());
    // Output to a pipe or file is buffered; without the flush the address could stay unseen while
    // run() is working.
    std::fflush(stdout);
    server.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zampo-hall: %s\n", e.what());
    return 1;
  }
  return 0;
}
