// The hall's HTTP layer under libFuzzer: bytes as a client might send them,
// read by Beast's request parser with the server's limits, one request after
// another as on a kept-alive connection, each routed and answered as the
// server does (routes.h) over a store in memory and a folder of page files.
// Every request is answered, never with a 5xx, an error always as JSON; no
// file outside the folder is ever served; every answer is a well-formed
// HTTP response.
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "hall.h"
#include "routes.h"
#include "static_files.h"
#include "store.h"

namespace {

using namespace zampo::hall;
namespace beast = boost::beast;
namespace http = beast::http;

// The store's rules, kept in memory: a name is its first key's, a game is kept once.
class MemoryStore : public Store {
 public:
  AddResult add(const NewEntry& e) override {
    const auto claim = claims_.find(e.name_key);
    if (claim != claims_.end() && claim->second != e.key_hash) return {AddOutcome::NameTaken, std::nullopt};
    if (!games_.insert(e.text_hash).second) return {AddOutcome::Duplicate, std::nullopt};
    claims_.emplace(e.name_key, e.key_hash);
    entries_[e.id] =
        StoredEntry{e.id,           e.name,    e.record, e.verdict,     e.ending,         e.program,  e.started,
                    e.assisted_why, e.variant, e.score,  e.duration_ms, e.format_version, e.assisted, e.submitted_us};
    return {AddOutcome::Added, e.assisted ? std::nullopt : std::optional<int>(1)};
  }
  std::vector<BoardEntry> board(char variant, bool assisted, int limit, int offset) override {
    std::vector<BoardEntry> out;
    int rank = 0;
    for (const auto& [id, e] : entries_) {
      if (e.variant != variant || e.assisted != assisted || ++rank <= offset) continue;
      if (static_cast<int>(out.size()) >= limit) break;
      out.push_back(BoardEntry{rank, e.name, e.score, e.id, e.duration_ms, e.submitted_us});
    }
    return out;
  }
  std::optional<StoredEntry> entry(const std::string& id) override {
    const auto it = entries_.find(id);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<std::string, std::string> claims_;
  std::set<std::string> games_;
  std::map<std::string, StoredEntry> entries_;
};

constexpr const char* kSecret = "a file beside the site, never served";

struct World {
  World() : folder(std::filesystem::temp_directory_path() / ("zampo-http-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder / "site" / "src");
    std::ofstream(folder / "site" / "index.html") << "<!doctype html><title>page</title>";
    std::ofstream(folder / "site" / "src" / "page.js") << "export {};";
    std::ofstream(folder / "secret.txt") << kSecret;
    std::filesystem::create_symlink(folder / "secret.txt", folder / "site" / "link.txt");
    site.emplace(folder / "site");
    hall.emplace(store);
    hall->now_us = [] { return std::int64_t{1'766'000'000'000'000}; };
  }
  ~World() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
  std::optional<StaticFiles> site;
  MemoryStore store;
  std::optional<Hall> hall;
};

void check(bool ok) {
  if (!ok) std::abort();
}

void answer(World& w, http::request<http::string_body>& req) {
  const std::string target(req.target());
  Route r = route(*w.hall, &*w.site, req.method(), target, std::move(req.body()));
  check(static_cast<bool>(r.answer));
  check(r.submission == (r.pool == Pool::Verify));
  const Reply reply = r.answer();
  check(reply.status >= 200 && reply.status <= 499);
  check(reply.body.find(kSecret) == std::string::npos);
  if (reply.content_type == "application/json") {
    const auto j = nlohmann::json::parse(reply.body, nullptr, false);
    check(!j.is_discarded());
    if (reply.status >= 400) check(j.is_object() && j.contains("error") && j["error"].is_string());
  } else {
    check(reply.status < 400);
  }
  // The response as written, read back.
  std::ostringstream written;
  written << response_of(reply, req.version(), req.keep_alive());
  const std::string text = written.str();
  http::response_parser<http::string_body> back;
  back.eager(true);
  back.body_limit(text.size());
  beast::error_code ec;
  back.put(boost::asio::buffer(text), ec);
  check(!ec && back.is_done());
  check(back.get().result_int() == static_cast<unsigned>(reply.status));
  check(back.get().body() == reply.body);
  check(back.get()["Content-Security-Policy"] == kContentSecurityPolicy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  // Up to a few requests one after another, as a kept-alive connection sends them.
  for (int n = 0; n < 4 && !rest.empty(); ++n) {
    http::request_parser<http::string_body> parser;
    parser.eager(true);
    parser.header_limit(16 * 1024);
    parser.body_limit(64 * 1024);
    beast::error_code ec;
    std::size_t used = 0;
    while (!parser.is_done() && used < rest.size()) {
      const std::size_t k = parser.put(boost::asio::buffer(rest.data() + used, rest.size() - used), ec);
      used += k;
      if (ec == http::error::need_more && used < rest.size() && k > 0) continue;
      if (ec || k == 0) break;
    }
    if (!parser.is_done() && (!ec || ec == http::error::need_more)) {
      // The connection ends here: what the body's length leaves open ends with it.
      parser.put_eof(ec);
    }
    if (!parser.is_done() || ec) return 0;
    auto req = parser.release();
    answer(*world, req);
    rest.remove_prefix(used);
  }
  return 0;
}
