#pragma once
// Which of the hall's answers a request asks for, apart from the sockets: the
// server (server.cpp) reads the request, asks here, runs the answer on the
// pool named and writes it; the HTTP fuzzer asks the same with bytes of its
// own. Every request gets an answer, an unknown one a 404 or 405.

#include <boost/beast/http.hpp>
#include <functional>
#include <string>
#include <string_view>

#include "hall.h"
#include "static_files.h"

namespace zampo::hall {

enum class Pool { None, Verify, Read };

struct Route {
  // Where the answer is worked out: None for one known at once, Verify for a
  // replay, Read for the database's reads and the page's files.
  Pool pool = Pool::None;
  // A submission: it takes a token of the client's rate.
  bool submission = false;
  std::function<Reply()> answer;
};

// target: the request's target, with its query; site: the page's files, or
// nothing when none are served. The answer may run on another thread and
// after the call; it keeps references to hall and site only.
Route route(Hall& hall, const StaticFiles* site, boost::beast::http::verb method, std::string_view target,
            std::string body);

// The HTTP response of a reply, with the headers every answer carries.
boost::beast::http::response<boost::beast::http::string_body> response_of(const Reply& reply, unsigned version,
                                                                          bool keep_alive);

}  // namespace zampo::hall
