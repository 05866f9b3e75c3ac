#pragma once
// A blocking HTTP client for the hall's tests, one connection a request.

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <string>

namespace zampo::hall::test {

struct HttpAnswer {
  int status = 0;  // 0: no answer (connection refused or closed)
  std::string body;
  boost::beast::http::fields headers;
};

// address: "127.0.0.1:PORT".
inline HttpAnswer http_call(const std::string& address, boost::beast::http::verb method, const std::string& target,
                            const std::string& body = {}) {
  namespace beast = boost::beast;
  namespace http = beast::http;
  namespace asio = boost::asio;
  HttpAnswer answer;
  try {
    asio::io_context io;
    const std::size_t colon = address.rfind(':');
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(30));
    stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address(address.substr(0, colon)),
                                           static_cast<unsigned short>(std::stoi(address.substr(colon + 1)))));
    http::request<http::string_body> req{method, target, 11};
    req.set(http::field::host, address);
    if (!body.empty()) req.set(http::field::content_type, "application/json");
    req.body() = body;
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 << 20);
    parser.skip(method == http::verb::head);  // an answer to HEAD has a length but no body
    http::read(stream, buffer, parser);
    auto res = parser.release();
    answer.status = static_cast<int>(res.result_int());
    answer.body = res.body();
    answer.headers = res.base();
  } catch (const std::exception&) {
    answer.status = 0;
  }
  return answer;
}

}  // namespace zampo::hall::test
