/*
 * Turns a request's method and target into a Route: the pool to run on, whether it costs a rate
 * token, and a closure that makes the reply. The hall and the page's files are not touched while
 * routing, but only when the closure runs. The closures own copies of the body, query, id and
 * path, because target is a view into the caller's request. response_of then dresses the finished
 * Reply as HTTP.
 */
#include "routes.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace zampo::hall {

namespace http = boost::beast::http;

namespace {

Reply static_file(const StaticFiles* site, std::string_view target) {
  if (!site) return error_reply(404, "no page is served here");
  const auto file = site->resolve(target);
  if (!file) return error_reply(404, "no such file");
  std::ifstream in(*file, std::ios::binary);
  std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that did not open has failbit set without eof and ends here; an empty one gives a 200
  // with an empty body.
  if (!in.good() && !in.eof()) return error_reply(500, "the file cannot be read");
  return Reply{200, std::move(body), mime_type(*file)};
}

Route at_once(int status, const std::string& error) {
  return Route{Pool::None, false, [r = error_reply(status, error)] { return r; }};
}

}  // namespace

Route route(Hall& hall, const StaticFiles* site, http::verb method, std::string_view target, std::string body) {
  const std::string_view path = target.substr(0, target.find('?'));
  // For "/api/board?x=1" the path takes 10 characters and the query is "x=1", without the question
  // mark; with no question mark it is empty.
  const std::string query(path.size() < target.size() ? target.substr(path.size() + 1) : std::string_view());
  if (path == "/api/records") {
    if (method != http::verb::post) return at_once(405, "submit a game with POST");
    return Route{Pool::Verify, true, [&hall, body = std::move(body)] { return hall.submit(body); }};
  }
  const bool get = method == http::verb::get || method == http::verb::head;
  if (path.rfind("/api/", 0) == 0) {
    if (!get) return at_once(405, "only GET is answered here");
    if (path == "/api/board") return Route{Pool::Read, false, [&hall, query] { return hall.board(query); }};
    // This prefix and "/api/entries/" below are both 13 characters long, hence substr(13) for the
    // id.
    if (path.rfind("/api/records/", 0) == 0) {
      return Route{Pool::Read, false, [&hall, id = std::string(path.substr(13))] { return hall.record(id); }};
    }
    if (path.rfind("/api/entries/", 0) == 0) {
      return Route{Pool::Read, false, [&hall, id = std::string(path.substr(13))] { return hall.entry(id); }};
    }
    return at_once(404, "no such API path");
  }
  if (!get) return at_once(405, "only GET is answered here");
  return Route{Pool::Read, false, [site, path = std::string(path)] { return static_file(site, path); }};
}

http::response<http::string_body> response_of(const Reply& reply, unsigned version, bool keep_alive) {
  http::response<http::string_body> res{static_cast<http::status>(reply.status), version};
  res.set(http::field::server, "zampo-hall");
  res.set(http::field::content_type, reply.content_type);
  res.set("Content-Security-Policy", kContentSecurityPolicy);
  res.set("X-Content-Type-Options", "nosniff");
  res.set("Referrer-Policy", "no-referrer");
  res.keep_alive(keep_alive);
  res.body() = reply.body;
  // Sets Content-Length from the body, so it must come after the body is assigned.
  res.prepare_payload();
  return res;
}

}  // namespace zampo::hall
