// The hall of fame server (the zampo-hall program, on SQLite) under load:
// clients that each keep a connection and submit distinct real records (games
// played on the engine at a person's pace, made before the run), and readers
// of the board at the same time. The server's rate limit is raised by its
// options. Prints
//  - submissions a second, and per core of the server's CPU time;
//  - the submissions' latency, p50, p99 and the worst;
//  - board reads a second and their p50, p99;
//  - the answers by status (no 5xx expected);
//  - the server's resident memory at the end and at its peak;
//  - the database's size per thousand entries;
//  - verifications a second on one core of ten-minute records (in this process).
//
//   bench_hall_load [seconds=60] [clients=64] [readers=8] [records=1000 a second]
#include <sys/wait.h>
#include <unistd.h>

#include <utility>  // before Asio 1.74, whose awaitable.hpp uses std::exchange without it
// (its own block, which the formatter keeps first)

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "games.h"
#include "replay/record.h"
#include "replay/replayer.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;
using zampo::hall::test::played_record;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Distinct records of about 20 s of play each, made on every core.
std::vector<std::string> make_records(std::size_t count, unsigned first_seed) {
  std::vector<std::string> records(count);
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
    threads.emplace_back([&] {
      for (std::size_t i; (i = next++) < count;) records[i] = played_record(first_seed + static_cast<unsigned>(i));
    });
  }
  for (auto& t : threads) t.join();
  return records;
}

// A game of the bench player's, ended by ACL after ten minutes if it still runs.
std::string ten_minute_record(unsigned seed) {
  zampo::testing::RecordingRig rig(true, 9LL * 3600 * 1000000 + seed * 7'919'000LL);
  zampo::testing::play_recorded_game(rig, zampo::Puls_GameA, seed, 10 * 60 * 1000);
  if (rig.records.empty()) rig.click(zampo::Sh_ACL, true);
  return rig.records.empty() ? std::string() : zampo::replay::to_text(rig.records.back());
}

struct Hall {
  pid_t pid = 0;
  std::string host = "127.0.0.1";
  unsigned short port = 0;
};

Hall start_hall(const std::filesystem::path& db) {
  int out[2];
  if (pipe(out) != 0) std::exit(1);
  Hall h;
  h.pid = fork();
  if (h.pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    const std::string database = "sqlite:" + db.string();
    execl(ZAMPO_HALL_PROGRAM, ZAMPO_HALL_PROGRAM, "--listen", "127.0.0.1:0", "--db", database.c_str(), "--rate-burst",
          "1000000000", "--rate-per-minute", "1000000000", "--max-connections", "1024", nullptr);
    _exit(127);
  }
  close(out[1]);
  std::string said;
  char buffer[256];
  while (said.find('\n') == std::string::npos) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) {
      std::fprintf(stderr, "zampo-hall did not start\n");
      std::exit(1);
    }
    said.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  const std::size_t colon = said.rfind(':');
  h.port = static_cast<unsigned short>(std::stoi(said.substr(colon + 1)));
  return h;
}

// Kilobytes of the process's VmRSS and VmHWM.
std::pair<long, long> memory_kb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  long rss = 0, peak = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) rss = std::stol(line.substr(6));
    if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
  }
  return {rss, peak};
}

// The process's user and system CPU time, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string f;
  double utime = 0, stime = 0;
  for (int i = 3; fields >> f; ++i) {
    if (i == 14) utime = std::stod(f);
    if (i == 15) {
      stime = std::stod(f);
      break;
    }
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A client on one kept-alive connection, opened again when the server closes it.
class Client {
 public:
  explicit Client(const Hall& h) : hall_(h) {}
  int call(http::verb method, const std::string& target, const std::string& body, std::string* answer = nullptr) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        if (!stream_) {
          stream_.emplace(io_);
          stream_->connect(asio::ip::tcp::endpoint(asio::ip::make_address(hall_.host), hall_.port));
        }
        http::request<http::string_body> req{method, target, 11};
        req.set(http::field::host, "bench");
        req.keep_alive(true);
        if (!body.empty()) req.set(http::field::content_type, "application/json");
        req.body() = body;
        req.prepare_payload();
        stream_->expires_after(std::chrono::seconds(60));
        http::write(*stream_, req);
        http::response_parser<http::string_body> parser;
        parser.body_limit(16 << 20);
        http::read(*stream_, buffer_, parser);
        auto res = parser.release();
        if (!res.keep_alive()) close();
        if (answer) *answer = res.body();
        return static_cast<int>(res.result_int());
      } catch (const std::exception&) {
        close();
      }
    }
    return 0;
  }

 private:
  void close() {
    stream_.reset();
    buffer_.clear();
  }
  const Hall& hall_;
  asio::io_context io_;
  std::optional<beast::tcp_stream> stream_;
  beast::flat_buffer buffer_;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
  const int clients = argc > 2 ? std::atoi(argv[2]) : 64;
  const int readers = argc > 3 ? std::atoi(argv[3]) : 8;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::printf("load average before: ");
  std::fflush(stdout);
  std::system("cut -d' ' -f1-3 /proc/loadavg");
  std::printf("%u cores\n", cores);

  // Ten-minute records, verified on one core here.
  {
    std::vector<std::string> tens;
    for (unsigned seed = 1; tens.size() < 3 && seed < 40; ++seed) {
      const std::string r = ten_minute_record(seed);
      if (!r.empty() && zampo::replay::parse_record(r).duration_ms >= 9 * 60 * 1000) tens.push_back(r);
    }
    if (tens.empty()) {
      std::printf("no game of the bench player lasted ten minutes\n");
    } else {
      std::vector<zampo::replay::Record> parsed;
      for (const auto& r : tens) parsed.push_back(zampo::replay::parse_record(r));
      int runs = 0;
      const auto begun = Clock::now();
      while (seconds_since(begun) < 5) {
        const auto& r = parsed[static_cast<std::size_t>(runs) % parsed.size()];
        if (!zampo::replay::verify(r).verified(r)) std::printf("a ten-minute record did not verify\n");
        ++runs;
      }
      const double took = seconds_since(begun);
      std::printf(
          "ten-minute records (%zu, %zu bytes the first): %.1f verifications a second on one core (%.1f ms each)\n",
          tens.size(), tens[0].size(), runs / took, 1000 * took / runs);
    }
  }

  std::size_t count = argc > 4 ? static_cast<std::size_t>(std::atol(argv[4])) : 0;
  const auto made_at = Clock::now();
  // Made on every core at well over ten times the rate the server takes them: a
  // thousand a second of the run leaves room.
  if (count == 0) count = static_cast<std::size_t>(1000 * seconds);
  std::vector<std::string> records = make_records(count, 1);
  std::printf(
      "%zu records made in %.1f s (%.0f a second on %u cores); mean length %.1f s, %zu bytes the first\n",
      records.size(), seconds_since(made_at), records.size() / seconds_since(made_at), cores,
      [&] {
        double sum = 0;
        for (const auto& r : records) sum += zampo::replay::parse_record(r).duration_ms;
        return sum / 1000 / records.size();
      }(),
      records[0].size());

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zampo-hall-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const Hall hall = start_hall(dir / "hall.sqlite");
  std::printf("zampo-hall %d on 127.0.0.1:%u, %d submitting clients, %d board readers, %.0f s\n", hall.pid, hall.port,
              clients, readers, seconds);
  std::fflush(stdout);

  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false}, ran_out{false};
  std::mutex mutex;
  std::vector<double> submit_ms, board_ms;
  std::map<int, long> statuses;
  const auto note = [&](std::vector<double>& into, const std::vector<double>& mine, const std::map<int, long>& seen) {
    std::lock_guard lock(mutex);
    into.insert(into.end(), mine.begin(), mine.end());
    for (const auto& [s, n] : seen) statuses[s] += n;
  };
  const double cpu_before = cpu_seconds(hall.pid);
  const auto begun = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      Client client(hall);
      char key[33];
      std::snprintf(key, sizeof key, "%032x", c + 1);
      const std::string name = "bench " + std::to_string(c);
      std::vector<double> mine;
      std::map<int, long> seen;
      while (!stop) {
        const std::size_t i = next++;
        if (i >= records.size()) {
          ran_out = true;
          break;
        }
        const std::string body = nlohmann::json{{"name", name}, {"key", key}, {"record", records[i]}}.dump();
        const auto at = Clock::now();
        const int status = client.call(http::verb::post, "/api/records", body);
        mine.push_back(seconds_since(at) * 1000);
        ++seen[status];
      }
      note(submit_ms, mine, seen);
    });
  }
  for (int r = 0; r < readers; ++r) {
    threads.emplace_back([&, r] {
      Client client(hall);
      std::vector<double> mine;
      std::map<int, long> seen;
      for (int n = 0; !stop; ++n) {
        const std::string target = std::string("/api/board?variant=") + ((n + r) % 2 ? "B" : "A") + "&limit=20";
        const auto at = Clock::now();
        const int status = client.call(http::verb::get, target, {});
        mine.push_back(seconds_since(at) * 1000);
        ++seen[status + 1000];  // told apart from the submissions' below
      }
      note(board_ms, mine, seen);
    });
  }
  while (seconds_since(begun) < seconds && !ran_out) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double wall = seconds_since(begun);
  const double cpu = cpu_seconds(hall.pid) - cpu_before;
  stop = true;
  for (auto& t : threads) t.join();
  const auto [rss, peak] = memory_kb(hall.pid);

  long accepted = 0, submitted = 0, reads = 0;
  for (const auto& [s, n] : statuses) {
    if (s < 1000) submitted += n;
    if (s == 201) accepted = n;
    if (s >= 1000) reads += n;
  }
  if (ran_out) std::printf("the records ran out after %.1f s: give more (the fourth argument)\n", wall);
  std::printf(
      "submissions: %ld in %.1f s, %.1f a second; the server used %.1f cores, %.1f submissions a second per core\n",
      submitted, wall, submitted / wall, cpu / wall, submitted / cpu);
  std::printf("submission latency: p50 %.1f ms, p99 %.1f ms, worst %.1f ms\n", percentile(submit_ms, 0.5),
              percentile(submit_ms, 0.99), percentile(submit_ms, 1.0));
  std::printf("board reads: %ld, %.1f a second; p50 %.2f ms, p99 %.2f ms\n", reads, reads / wall,
              percentile(board_ms, 0.5), percentile(board_ms, 0.99));
  std::printf("answers:");
  for (const auto& [s, n] : statuses) std::printf(" %s %d: %ld", s >= 1000 ? "board" : "submit", s % 1000, n);
  std::printf("\nserver memory: %.1f MB resident at the end, %.1f MB at the peak\n", rss / 1024.0, peak / 1024.0);

  kill(hall.pid, SIGTERM);
  waitpid(hall.pid, nullptr, 0);
  std::uintmax_t bytes = 0;
  for (const auto& f : std::filesystem::directory_iterator(dir)) bytes += f.file_size();
  std::printf("database: %.1f MB for %ld entries, %.1f MB per thousand entries (%.1f kB an entry)\n", bytes / 1e6,
              accepted, accepted ? bytes / 1e6 / accepted * 1000 : 0.0, accepted ? bytes / 1e3 / accepted : 0.0);
  std::filesystem::remove_all(dir);
  return 0;
}
