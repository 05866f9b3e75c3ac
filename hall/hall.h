#pragma once
// The hall's answers, apart from HTTP: a submission read, replayed by the
// engine's verifier, judged for a person's reach and stored; the boards, the
// entries and the records read back. Every answer is a status and a body, an
// error always {"error": "..."}.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "store.h"
#include "submission.h"

namespace zampo::hall {

struct HallLimits {
  std::size_t max_record_bytes = kMaxRecordBytes;
  // Longer games are refused before their replay: the replay's time grows with the game.
  std::uint64_t max_duration_ms = 30 * 60 * 1000;
  // The address of an entry, followed by its id: the page served here opens
  // the board and plays the entry's game (web/src/page.js reads "entry").
  std::string entry_page = "/?entry=";
};

inline constexpr int kDefaultBoardLimit = 20;
inline constexpr int kMaxBoardLimit = 100;
inline constexpr int kMaxBoardOffset = 1'000'000;

struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
};

Reply error_reply(int status, const std::string& error);
// Microseconds since the Unix epoch as "2026-12-19T21:40:05.123Z".
std::string utc_text(std::int64_t us);

class Hall {
 public:
  explicit Hall(Store& store, HallLimits limits = {});
  // Replays the record: CPU work for the verification threads.
  Reply submit(std::string_view body);
  // query: the URL's text after '?'.
  Reply board(std::string_view query);
  Reply record(std::string_view id);
  Reply entry(std::string_view id);

  // The time of a submission, in microseconds since the epoch.
  std::function<std::int64_t()> now_us;

 private:
  Reply stored(const std::function<Reply()>& f);
  Store& store_;
  HallLimits limits_;
};

}  // namespace zampo::hall
