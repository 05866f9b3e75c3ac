// The hall over HTTP, in this process: statuses, headers, the page's files
// and the limits that keep a client from holding the server.
#include "server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "games.h"
#include "http_client.h"
#include "sqlite_store.h"
#include "static_files.h"
#include "support.h"

namespace zampo::hall {
namespace {

using boost::beast::http::verb;
using nlohmann::json;
namespace asio = boost::asio;

// Runs a real Server on a thread of its own, over a Hall and an SQLite store in a temporary
// folder. Each test calls start() itself, so that it can set its options first. The members are
// destroyed in reverse order: the server goes before the hall, the hall before the store, and the
// folder last.
class ServerTest : public ::testing::Test {
 protected:
  void start(ServerOptions options = {}) {
    std::filesystem::create_directories(dir.path / "site" / "src");
    std::ofstream(dir.path / "site" / "index.html") << "<!doctype html><title>page</title>";
    std::ofstream(dir.path / "site" / "src" / "engine_wasm.wasm") << "wasm";
    // Lies beside the site folder, not in it, as the target for the paths that try to climb out.
    std::ofstream(dir.path / "secret.txt") << "outside";
    // Port 0 lets the system pick a free port, so tests do not collide. The address is therefore
    // asked of the server once it is built, before its thread starts. This and the site overwrite
    // whatever the caller's options held.
    options.port = 0;
    options.site = dir.path / "site";
    server = std::make_unique<Server>(hall, options);
    address = server->address();
    thread = std::thread([this] { server->run(); });
  }
  // stop() comes before join(), which would otherwise wait for a run() that nobody has told to
  // end. The two checks cover a test that ended before start() had built the server or its thread.
  void TearDown() override {
    if (server) server->stop();
    if (thread.joinable()) thread.join();
  }
  test::HttpAnswer call(verb method, const std::string& target, const std::string& body = {}) {
    return test::http_call(address, method, target, body);
  }
  // A raw connection, for clients that do not behave.
  asio::ip::tcp::socket connect() {
    // The io_context is never run: these sockets are used with blocking calls alone.
    asio::ip::tcp::socket s(io);
    const std::size_t colon = address.rfind(':');
    s.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(std::stoi(address.substr(colon + 1)))});
    return s;
  }
  // How long until the server closes the connection, reading what it sends.
  static double seconds_until_closed(asio::ip::tcp::socket& s) {
    // Any error ends the loop, whether an orderly end of stream or a reset. The reads have no
    // timeout of their own, so the call lasts as long as the server keeps the connection open.
    const auto begun = std::chrono::steady_clock::now();
    char buffer[512];
    boost::system::error_code ec;
    while (!ec) s.read_some(asio::buffer(buffer), ec);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  }

  test::TempDir dir;
  SqliteStore store{(dir.path / "hall.sqlite").string()};
  Hall hall{store};
  std::unique_ptr<Server> server;
  std::string address;
  std::thread thread;
  asio::io_context io;
};

// The key is the same each time, so repeated submissions under one name come from one owner and
// are not refused over the name.
std::string submission(const std::string& name, const std::string& record) {
  return json{{"name", name}, {"key", "00112233445566778899aabbccddeeff"}, {"record", record}}.dump();
}

TEST_F(ServerTest, ServesThePageWithItsHeaders) {
  start();
  const auto page = call(verb::get, "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, "<!doctype html><title>page</title>");
  EXPECT_EQ(page.headers["Content-Type"], "text/html; charset=utf-8");
  EXPECT_EQ(page.headers["Content-Security-Policy"], kContentSecurityPolicy);
  // The comparison above would still pass if the constant itself lost this directive, so its text
  // is written out here.
  EXPECT_NE(std::string(page.headers["Content-Security-Policy"]).find("script-src 'self' 'wasm-unsafe-eval';"),
            std::string::npos);
  EXPECT_EQ(page.headers["X-Content-Type-Options"], "nosniff");
  EXPECT_EQ(call(verb::get, "/src/engine_wasm.wasm").headers["Content-Type"], "application/wasm");
  // http_call reads no body after HEAD, so stray bytes would not show here. The test on a raw
  // connection further down looks for them.
  const auto head = call(verb::head, "/index.html");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.body, "");
  // The climb is tried plainly, with the dots percent-encoded (%2e is a dot) and from within a
  // subfolder. All get the same 404 as a file that does not exist, so the answer does not tell
  // whether something lies outside.
  for (const char* outside : {"/../secret.txt", "/%2e%2e/secret.txt", "/src/../../secret.txt", "/missing"}) {
    const auto r = call(verb::get, outside);
    EXPECT_EQ(r.status, 404) << outside;
    EXPECT_TRUE(json::parse(r.body).contains("error")) << outside;
    EXPECT_EQ(r.headers["X-Content-Type-Options"], "nosniff");
  }
  EXPECT_EQ(call(verb::post, "/index.html", "{}").status, 405);
}

TEST_F(ServerTest, TheApiOverHttp) {
  start();
  const std::string record = test::played_record(11);
  const auto added = call(verb::post, "/api/records", submission("Ada", record));
  ASSERT_EQ(added.status, 201) << added.body;
  EXPECT_EQ(added.headers["Content-Type"], "application/json");
  const std::string id = json::parse(added.body)["id"];
  const auto board = call(verb::get, "/api/board?variant=A&limit=5&offset=0");
  EXPECT_EQ(board.status, 200);
  EXPECT_EQ(json::parse(board.body)["entries"][0]["id"], id);
  const auto text = call(verb::get, "/api/records/" + id);
  EXPECT_EQ(text.status, 200);
  EXPECT_EQ(text.body, record);
  EXPECT_EQ(call(verb::get, "/api/entries/" + id).status, 200);
  // The entry's address is the page served here, which reads the id from it.
  const std::string url = json::parse(added.body)["url"];
  EXPECT_EQ(url, "/?entry=" + id);
  // The query plays no part in finding the file: "/?entry=..." is answered with the same page as
  // "/".
  const auto page = call(verb::get, url);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, "<!doctype html><title>page</title>");
  struct Case {
    verb method;
    std::string target, body;
    int status;
  };
  // The last case depends on the submission at the top of the test: the same game under the same
  // name and key is refused as already kept.
  const Case cases[] = {
      {verb::get, "/api/records", "", 405},   {verb::post, "/api/board?variant=A", "{}", 405},
      {verb::get, "/api/nothing", "", 404},   {verb::get, "/api/records/ffffffffffffffffffffffff", "", 404},
      {verb::post, "/api/records", "{", 400}, {verb::post, "/api/records", submission("Ada", record), 409},
  };
  for (const Case& c : cases) {
    const auto r = call(c.method, c.target, c.body);
    EXPECT_EQ(r.status, c.status) << c.target;
    EXPECT_TRUE(json::parse(r.body).contains("error")) << r.body;
  }
}

TEST_F(ServerTest, AnAnswerToHeadHasNoBodyOnTheApiToo) {
  // A body after it would be read as the next answer on the connection.
  start();
  auto s = connect();
  // Both requests go out in one write on one connection. The second asks for the connection to be
  // closed, which is what ends the read loop below.
  asio::write(s,
              asio::buffer(std::string("HEAD /api/board?variant=A HTTP/1.1\r\nHost: x\r\n\r\n"
                                       "GET /api/board?variant=B HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")));
  std::string answer;
  char buffer[512];
  boost::system::error_code ec;
  while (!ec) answer.append(buffer, s.read_some(asio::buffer(buffer), ec));
  // The search starts at 1 to pass over the first answer's own status line at 0.
  const std::size_t second = answer.find("HTTP/1.1 200", 1);
  ASSERT_NE(second, std::string::npos) << answer;
  EXPECT_EQ(answer.find("\"variant\":\"A\""), std::string::npos) << answer;
  // The four bytes before the second status line must be the blank line that ends the first
  // header. Any body in between would put other bytes there.
  EXPECT_EQ(answer.substr(second - 4, 4), "\r\n\r\n") << "the second answer right after the first's header";
  EXPECT_NE(answer.find("\"variant\":\"B\"", second), std::string::npos) << answer;
}

TEST_F(ServerTest, ABodyOverTheLimitIsRefusedUnread) {
  ServerOptions options;
  options.body_limit = 1000;
  start(options);
  // The record alone is 2000 bytes, so the JSON around it takes the body further past the limit of
  // 1000.
  const auto r = call(verb::post, "/api/records", submission("Ada", std::string(2000, 'x')));
  EXPECT_EQ(r.status, 413);
  EXPECT_EQ(json::parse(r.body)["error"], "the request body is over the limit of 1000 bytes");
}

TEST_F(ServerTest, AClientOverTheRateIsRefused) {
  ServerOptions options;
  options.rate_burst = 2;
  // At 0.01 a minute a new submission is allowed every 100 minutes, so nothing is refilled while
  // the test runs and the third call is surely over the burst of 2.
  options.rate_per_minute = 0.01;
  start(options);
  // The body is malformed on purpose: a submission answered 400 uses up the allowance as well.
  EXPECT_EQ(call(verb::post, "/api/records", "{").status, 400);
  EXPECT_EQ(call(verb::post, "/api/records", "{").status, 400);
  const auto r = call(verb::post, "/api/records", "{");
  EXPECT_EQ(r.status, 429);
  EXPECT_NE(std::string(json::parse(r.body)["error"]).find("too many submissions"), std::string::npos);
  EXPECT_EQ(call(verb::get, "/api/board?variant=A").status, 200) << "reads are not rationed";
}

TEST_F(ServerTest, ASlowClientIsCutOffAtTheReadTimeout) {
  ServerOptions options;
  options.read_timeout = std::chrono::milliseconds(300);
  start(options);
  auto s = connect();
  // The header promises 100 bytes and one is sent, so the server is left waiting for the other 99.
  asio::write(s, asio::buffer(std::string("POST /api/records HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{")));
  const double waited = seconds_until_closed(s);
  // The bound is under the 300 ms of the timeout because the measuring starts after the write, a
  // little later than the server's own clock. The upper bound is wide to allow for a slow machine.
  EXPECT_GE(waited, 0.2);
  EXPECT_LT(waited, 5.0);
  EXPECT_EQ(call(verb::get, "/api/board?variant=A").status, 200);
}

TEST_F(ServerTest, AHeaderTricklingInIsCutOffAtTheReadTimeoutToo) {
  // The timeout is the whole request's, not each read's: a byte now and then never keeps it.
  ServerOptions options;
  options.read_timeout = std::chrono::milliseconds(400);
  start(options);
  auto s = connect();
  // The header ends in an open field with no blank line, so the request is never complete and each
  // "a" merely makes the value longer.
  const std::string head = "GET /api/board?variant=A HTTP/1.1\r\nHost: x\r\nX-Slow: ";
  asio::write(s, asio::buffer(head));
  const auto begun = std::chrono::steady_clock::now();
  boost::system::error_code ec;
  // The trickle can last 60 times 50 ms, or 3 seconds. A timeout begun anew at each byte would
  // never reach 400 ms, and the total would pass the 2.5 seconds allowed below.
  for (int i = 0; i < 60 && !ec; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    asio::write(s, asio::buffer("a", 1), ec);
  }
  // The first writes after the close still land in the kernel's buffer; a read tells.
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  const double after = seconds_until_closed(s);
  EXPECT_LT(waited + after, 2.5) << "a trickle of one byte every 50 ms held the connection";
}

TEST_F(ServerTest, AHeaderOverTheLimitIsRefused) {
  ServerOptions options;
  options.header_limit = 2048;
  start(options);
  auto s = connect();
  const std::string request =
      "GET /api/board?variant=A HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(4096, 'a') + "\r\n\r\n";
  boost::system::error_code ec;
  // The server may answer and close before it has taken the whole request, so an error in writing
  // is not a failure here. The answer is read in any case.
  asio::write(s, asio::buffer(request), ec);
  std::string answer;
  char buffer[512];
  for (;;) {
    const std::size_t n = s.read_some(asio::buffer(buffer), ec);
    // What was read is appended before the error is looked at, so nothing that came in is dropped
    // when the stream ends.
    answer.append(buffer, n);
    if (ec) break;
  }
  EXPECT_EQ(answer.rfind("HTTP/1.1 431 ", 0), 0u) << answer.substr(0, 80);
  EXPECT_NE(answer.find("over the limit of 2048 bytes"), std::string::npos) << answer;
  EXPECT_EQ(call(verb::get, "/api/board?variant=A").status, 200);
}

TEST_F(ServerTest, ConnectionsOverTheCapAreClosed) {
  ServerOptions options;
  options.max_connections = 2;
  start(options);
  auto a = connect();
  auto b = connect();
  // connect() can return as soon as the kernel has completed the handshake, before the server has
  // accepted. The pause lets the server count a and b first, so that c is the one over the cap.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // both accepted
  auto c = connect();
  EXPECT_LT(seconds_until_closed(c), 2.0) << "the third is closed at once";
  a.close();
  b.close();
  // The server has to notice that the two clients are gone before their places are free, and the
  // call below needs one for its own connection.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(call(verb::get, "/api/board?variant=A").status, 200) << "room again once they go";
}

}  // namespace
}  // namespace zampo::hall
