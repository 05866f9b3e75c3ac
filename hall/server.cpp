/*
 * Accepts connections and gives each a Session, which loops through read, dispatch, pool work and
 * write until the client leaves or keep-alive ends. I/O handlers of a session run on its own
 * strand; the answers run on the thread pools and post their replies back to that strand, so the
 * session's fields need no lock. A session lives as long as some pending handler holds its shared
 * pointer. The sessions share State: the hall, the options, the rate limiter, the page files and
 * the connection count. The constructor already listens, while accepting starts in run().
 */
#include "server.h"

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <thread>
#include <utility>
#include <vector>

#include "rate_limit.h"
#include "routes.h"
#include "static_files.h"

namespace zampo::hall {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct Server::State {
  State(Hall& h, ServerOptions o)
      : hall(h),
        options(std::move(o)),
        acceptor(io),
        signals(io, SIGINT, SIGTERM),
        verify_pool(static_cast<std::size_t>(
            options.verify_threads > 0 ? options.verify_threads : std::max(1u, std::thread::hardware_concurrency()))),
        read_pool(static_cast<std::size_t>(std::max(1, options.read_threads))),
        rate(options.rate_burst, options.rate_per_minute) {
    if (options.site) site.emplace(*options.site);
  }
  Hall& hall;
  // Declared ahead of the pools and the rate limiter, whose initializers read it; members are
  // built in the order of declaration.
  ServerOptions options;
  asio::io_context io;
  tcp::acceptor acceptor;
  asio::signal_set signals;
  asio::thread_pool verify_pool;
  asio::thread_pool read_pool;
  RateLimit rate;
  std::optional<StaticFiles> site;
  std::atomic<int> connections{0};
  void accept();
};

namespace {

using Response = http::response<http::string_body>;

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, Server::State& s) : stream_(std::move(socket)), s_(s) {
    beast::error_code ec;
    const auto remote = stream_.socket().remote_endpoint(ec);
    // This string is the rate limiter's key, without the port, so all connections from one address
    // share a bucket. Clients whose address cannot be read share the bucket "unknown".
    client_ = ec ? std::string("unknown") : remote.address().to_string();
  }
  // Pairs with the increment in accept(), made just before the session is built.
  ~Session() { --s_.connections; }

  void start() { read(); }

 private:
  void read() {
    // A Beast parser serves one message, so each request gets a new one. buffer_ is kept, as it
    // may already hold the start of the next request.
    parser_.emplace();
    parser_->body_limit(s_.options.body_limit);
    parser_->header_limit(static_cast<std::uint32_t>(s_.options.header_limit));
    // One deadline for the whole request, header and body; it also ends a kept-alive connection
    // that stays idle this long.
    stream_.expires_after(s_.options.read_timeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_read(ec); });
  }

  void on_read(beast::error_code ec) {
    if (ec == http::error::body_limit) {
      // The rest of the body is still unread, so the connection cannot carry another request:
      // keep_alive is false. The version is given as 11, HTTP/1.1, because the request is not
      // released from the parser here.
      return write(
          error_reply(413, "the request body is over the limit of " + std::to_string(s_.options.body_limit) + " bytes"),
          11, false);
    }
    if (ec == http::error::header_limit) {
      return write(error_reply(431, "the request's header is over the limit of " +
                                        std::to_string(s_.options.header_limit) + " bytes"),
                   11, false);
    }
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec) {
      // A client gone, too slow or not speaking HTTP: nothing to answer.
      beast::error_code ignored;
      stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
      // No new operation is started, so the last shared pointer goes with this handler and the
      // session is destroyed.
      return;
    }
    dispatch(parser_->release());
  }

  // Runs f on the pool and writes its reply here.
  template <class Pool, class F>
  void on_pool(Pool& pool, unsigned version, bool keep_alive, F f) {
    // The read deadline must not run on while the answer waits in the pool's queue or is worked
    // out; write() sets a new one.
    stream_.expires_never();
    asio::post(pool, [self = shared_from_this(), version, keep_alive, f = std::move(f)]() mutable {
      Reply reply;
      try {
        reply = f();
      } catch (const std::exception& e) {
        reply = error_reply(500, std::string("the server failed: ") + e.what());
      }
      // Back to the strand before stream_ or head_ is touched; the pool's thread uses only f and
      // its own reply.
      asio::post(self->stream_.get_executor(), [self, reply = std::move(reply), version, keep_alive]() mutable {
        self->write(std::move(reply), version, keep_alive);
      });
    });
  }

  void dispatch(http::request<http::string_body> req) {
    const unsigned version = req.version();
    const bool keep_alive = req.keep_alive();
    head_ = req.method() == http::verb::head;
    const StaticFiles* site = s_.site ? &*s_.site : nullptr;
    const std::string target(req.target());
    Route r = route(s_.hall, site, req.method(), target, std::move(req.body()));
    double retry = 0;
    // The token is taken only for a submission, and before its replay is queued. With 0.25 tokens
    // left at 6 a minute, retry is 0.75 / 0.1 = 7.5, and the client is told 8 s.
    if (r.submission && !s_.rate.take(client_, RateLimit::Clock::now(), retry)) {
      return write(error_reply(429, "too many submissions from this address; try again in " +
                                        std::to_string(static_cast<int>(retry + 1)) + " s"),
                   version, keep_alive);
    }
    switch (r.pool) {
      case Pool::None: return write(r.answer(), version, keep_alive);
      case Pool::Verify: return on_pool(s_.verify_pool, version, keep_alive, std::move(r.answer));
      case Pool::Read: return on_pool(s_.read_pool, version, keep_alive, std::move(r.answer));
    }
  }

  void write(Reply reply, unsigned version, bool keep_alive) {
    // Shared with the handler below, since async_write needs the message to live until it
    // completes.
    auto res = std::make_shared<Response>(response_of(reply, version, keep_alive));
    if (head_) {
      // A HEAD reply carries the length that GET would give but no body. The size comes from
      // reply, as the response's own body is cleared by now.
      res->body().clear();
      res->content_length(reply.body.size());
      head_ = false;
    }
    stream_.expires_after(s_.options.write_timeout);
    http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
      if (ec || !res->keep_alive()) {
        beast::error_code ignored;
        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        return;
      }
      // The next request is read only after this reply is written, so replies keep the order of
      // the requests.
      self->read();
    });
  }

  beast::tcp_stream stream_;
  Server::State& s_;
  std::string client_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  bool head_ = false;
};

}  // namespace

void Server::State::accept() {
  // The new socket gets its own strand, which its session's stream then uses for its handlers.
  acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (!ec) {
      // One accept is pending at a time and only this handler adds to the count, so the check and
      // the increment below cannot let the cap be passed.
      if (connections.load() >= options.max_connections) {
        // Over the cap: the connection is closed at once, before any of it is read.
        beast::error_code ignored;
        socket.close(ignored);
      } else {
        ++connections;
        // start() is kept out of the constructor because shared_from_this works only once a
        // shared_ptr owns the session.
        std::make_shared<Session>(std::move(socket), *this)->start();
      }
    }
    accept();
  });
}

// A host that does not parse as an IP address, or a port that cannot be bound, throws from here.
// reuse_address has to be set before bind to have effect.
Server::Server(Hall& hall, ServerOptions options) : s_(std::make_unique<State>(hall, std::move(options))) {
  const tcp::endpoint endpoint(asio::ip::make_address(s_->options.host), s_->options.port);
  s_->acceptor.open(endpoint.protocol());
  s_->acceptor.set_option(asio::socket_base::reuse_address(true));
  s_->acceptor.bind(endpoint);
  s_->acceptor.listen(asio::socket_base::max_listen_connections);
}

// run() must have returned by now. The joins wait for the pools' queued answers, which still use
// the hall; their replies go to a stopped context and are not sent.
Server::~Server() {
  stop();
  s_->verify_pool.join();
  s_->read_pool.join();
}

std::string Server::address() const {
  // Asks the socket instead of the options, so that port 0 shows as the port the system chose.
  const tcp::endpoint e = s_->acceptor.local_endpoint();
  const std::string host = e.address().is_v6() ? "[" + e.address().to_string() + "]" : e.address().to_string();
  return host + ":" + std::to_string(e.port());
}

void Server::run() {
  s_->signals.async_wait([this](beast::error_code ec, int) {
    if (!ec) stop();
  });
  s_->accept();
  std::vector<std::thread> threads;
  // The calling thread is one of the I/O threads, so io_threads = 2 starts one more here.
  for (int i = 1; i < std::max(1, s_->options.io_threads); ++i) threads.emplace_back([this] { s_->io.run(); });
  s_->io.run();
  for (std::thread& t : threads) t.join();
}

// May be called from any thread. The context is not restarted anywhere here, so a later run()
// would return at once.
void Server::stop() { s_->io.stop(); }

}  // namespace zampo::hall
