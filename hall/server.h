#pragma once
// The hall over HTTP (Boost.Beast): a few I/O threads read and write, the
// replays of submissions run on a pool of their own sized to the cores, and
// the boards, entries, records and page files are read on another, so that a
// board never waits for a replay. Every request is bounded: its header and
// body sizes, the time to read it, and the number of connections at once.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>  // before Asio 1.74, whose awaitable.hpp uses std::exchange without it

#include "hall.h"

namespace zampo::hall {

struct ServerOptions {
  std::string host = "127.0.0.1";
  unsigned short port = 8080;  // 0: any free port
  std::optional<std::filesystem::path> site;
  // A submission's body: the record's limit and room for the rest of the JSON and its escapes.
  std::size_t body_limit = 2 * kMaxRecordBytes;
  std::size_t header_limit = 16 * 1024;
  std::chrono::milliseconds read_timeout{10'000};
  std::chrono::milliseconds write_timeout{30'000};
  int max_connections = 256;
  int io_threads = 2;
  int verify_threads = 0;  // 0: one per core
  int read_threads = 4;
  // Submissions of one client address: a burst of this many, then so many a minute.
  double rate_burst = 10;
  double rate_per_minute = 6;
};

class Server {
 public:
  Server(Hall& hall, ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  // The address it listens on, e.g. "127.0.0.1:8080".
  std::string address() const;
  // Serves until stop() or SIGINT/SIGTERM.
  void run();
  void stop();

  struct State;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace zampo::hall
