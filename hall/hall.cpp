/*
 * Turns request text into replies in three stages: check the input, reach the store inside
 * stored(), shape the result as JSON or, for a record, plain text. Input faults are answered
 * before the store is touched, and stored() turns the store's exceptions into 503 or 500. submit()
 * does the most: it parses the body and the record, has the game replayed and compared with the
 * record, marks inputs beyond a person's reach and only then builds the entry to add. The ids it
 * draws are the ones record() and entry() accept later.
 */
#include "hall.h"

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>

#include "digest.h"
#include "plausibility.h"
#include "replay/record.h"
#include "replay/replayer.h"
#include "replay/verify_report.h"

namespace zampo::hall {

namespace {

using nlohmann::json;

Reply json_reply(int status, const json& j) { return Reply{status, j.dump(), "application/json"}; }

// What makes two submissions one game: the record as the engine writes it,
// without the program's version, which a replay does not check.
std::string game_hash(replay::Record record) {
  // The parameter is a copy, so submit() can still store the program's version after the hash is
  // taken.
  record.program.clear();
  return sha256_hex(replay::to_text(record));
}

// The form random_hex(12) gives: 12 bytes, two digits each, lower case. Other text is turned away
// without a query.
bool valid_id(std::string_view id) {
  if (id.size() != 24) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The value of a field of a query string, undecoded: the values asked for are plain.
std::optional<std::string_view> query_value(std::string_view query, std::string_view field) {
  while (!query.empty()) {
    // With "variant=B&limit=5" and the field "limit", the first pair does not match and is cut off
    // with its '&'; the second gives "5". The first match wins, and a field without '=' counts as
    // present with an empty value.
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const std::size_t eq = pair.find('=');
    if (pair.substr(0, eq) == field) return eq == std::string_view::npos ? "" : pair.substr(eq + 1);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

// A whole number from..to, or nothing.
std::optional<int> whole_number(std::string_view text, int from, int to) {
  // Nine digits at most keep n within an int (999,999,999). A sign is not a digit, so "-1" is
  // refused before the range is looked at.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < from || n > to) return std::nullopt;
  return n;
}

}  // namespace

Reply error_reply(int status, const std::string& error) { return json_reply(status, json{{"error", error}}); }

std::string utc_text(std::int64_t us) {
  const std::time_t seconds = static_cast<std::time_t>(us / 1'000'000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[64];
  // Microseconds are cut, not rounded: 1,500,999 gives second 1 and 1500 % 1000 = 500, so
  // "1970-01-01T00:00:01.500Z".
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(us / 1000 % 1000));
  return text;
}

Hall::Hall(Store& store, HallLimits limits)
    : now_us([] {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
      }),
      store_(store),
      limits_(std::move(limits)) {}

Reply Hall::stored(const std::function<Reply()>& f) {
  // Handlers are tried in order, so the one for StoreUnavailable stands first to keep its 503
  // apart from the general 500.
  try {
    return f();
  } catch (const StoreUnavailable& e) {
    return error_reply(503, std::string("the hall's database is unavailable; try again later (") + e.what() + ")");
  } catch (const std::exception& e) {
    return error_reply(500, std::string("the server failed: ") + e.what());
  }
}

Reply Hall::submit(std::string_view body) {
  auto parsed = parse_submission(body, limits_.max_record_bytes);
  if (const auto* refusal = std::get_if<Refusal>(&parsed)) return error_reply(refusal->status, refusal->error);
  Submission& s = std::get<Submission>(parsed);
  replay::Record record;
  try {
    record = replay::parse_record(s.record);
  } catch (const replay::RecordError& e) {
    return error_reply(422, std::string("the record cannot be read: ") + e.what());
  }
  if (record.duration_ms > limits_.max_duration_ms) {
    return error_reply(422, "the game lasted " + replay::minutes_and_seconds(record.duration_ms) +
                                ", over the limit of " + replay::minutes_and_seconds(limits_.max_duration_ms));
  }
  // steady_clock, because the system clock may be set during the replay and falsify the time
  // reported.
  const auto begun = std::chrono::steady_clock::now();
  const replay::Verdict verdict = replay::verify(record);
  const double took_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
  if (!verdict.verified(record)) {
    // A mismatch names the line of the record at fault; without one, the reply compares the two
    // scores.
    if (verdict.mismatch) {
      return error_reply(422, "the record does not verify: line " + std::to_string(verdict.mismatch->line) + ": " +
                                  verdict.mismatch->what);
    }
    return error_reply(422, "the record does not verify: the game scores " + std::to_string(verdict.score) +
                                ", the record says " + std::to_string(record.score));
  }
  const std::optional<std::string> assisted =
      beyond_a_person(InputSpeed{verdict.figures.shortest_press_gap_ms, verdict.figures.shortest_strike_ms,
                                 verdict.figures.busiest_second_presses});
  NewEntry e;
  e.id = random_hex(12);
  e.name = s.name;
  e.name_key = name_key(s.name);
  // The entry carries the key only as its digest, which PostgresStore compares with that of the
  // name's owner.
  e.key_hash = sha256_hex(s.key);
  e.text_hash = game_hash(record);
  // The submitted text is kept as it came, while the hash above is of the record written anew:
  // texts that parse to the same record are one game.
  e.record = std::move(s.record);
  for (const std::string& line : replay::verify_report(record, verdict, took_ms)) e.verdict += line + "\n";
  e.variant = record.variant;
  e.score = record.score;
  e.duration_ms = record.duration_ms;
  e.ending = replay::ending_name(record.ending);
  e.program = record.program;
  e.started = record.started;
  e.format_version = s.format_version;
  e.assisted = assisted.has_value();
  e.assisted_why = assisted.value_or("");
  return stored([&] {
    // Taken after the replay, so the time is when the entry goes to the store, not when the
    // request came in.
    e.submitted_us = now_us();
    const AddResult r = store_.add(e);
    switch (r.outcome) {
      case AddOutcome::NameTaken: return error_reply(403, "the name \"" + e.name + "\" belongs to another key");
      case AddOutcome::Duplicate: return error_reply(409, "this game has been submitted already");
      case AddOutcome::Added: break;
    }
    json j{{"id", e.id}, {"rank", r.rank ? json(*r.rank) : json(nullptr)}, {"url", limits_.entry_page + e.id}};
    if (e.assisted) {
      j["assisted"] = true;
      j["assisted_why"] = e.assisted_why;
    }
    return json_reply(201, j);
  });
}

Reply Hall::board(std::string_view query) {
  const auto variant = query_value(query, "variant");
  if (!variant || (*variant != "A" && *variant != "B")) return error_reply(400, "variant must be A or B");
  int limit = kDefaultBoardLimit, offset = 0;
  bool assisted = false;
  if (const auto text = query_value(query, "limit")) {
    // An absent limit keeps the default; a bad one, such as 0 or 101, is an error and is not
    // clamped.
    const auto n = whole_number(*text, 1, kMaxBoardLimit);
    if (!n) return error_reply(400, "limit must be a whole number from 1 to " + std::to_string(kMaxBoardLimit));
    limit = *n;
  }
  if (const auto text = query_value(query, "offset")) {
    const auto n = whole_number(*text, 0, kMaxBoardOffset);
    if (!n) return error_reply(400, "offset must be a whole number from 0 to " + std::to_string(kMaxBoardOffset));
    offset = *n;
  }
  if (const auto text = query_value(query, "assisted")) {
    if (*text != "0" && *text != "1") return error_reply(400, "assisted must be 0 or 1");
    assisted = *text == "1";
  }
  return stored([&] {
    json entries = json::array();
    for (const BoardEntry& b : store_.board((*variant)[0], assisted, limit, offset)) {
      // Assisted games are kept apart from the ranked ones, so the rank the store counted for them
      // is dropped.
      json j{{"rank", assisted ? json(nullptr) : json(b.rank)},
             {"name", b.name},
             {"score", b.score},
             {"id", b.id},
             {"duration_ms", b.duration_ms},
             {"submitted", utc_text(b.submitted_us)}};
      if (assisted) j["assisted"] = true;
      entries.push_back(std::move(j));
    }
    json j{{"variant", std::string(*variant)}, {"entries", std::move(entries)}};
    if (assisted) j["assisted"] = true;
    return json_reply(200, j);
  });
}

Reply Hall::record(std::string_view id) {
  if (!valid_id(id)) return error_reply(404, "no record has that id");
  return stored([&] {
    const auto e = store_.entry(std::string(id));
    if (!e) return error_reply(404, "no record has that id");
    return Reply{200, e->record, "text/plain; charset=utf-8"};
  });
}

Reply Hall::entry(std::string_view id) {
  if (!valid_id(id)) return error_reply(404, "no entry has that id");
  return stored([&] {
    const auto e = store_.entry(std::string(id));
    if (!e) return error_reply(404, "no entry has that id");
    json verdict = json::array();
    std::size_t from = 0;
    while (from < e->verdict.size()) {
      // Undoes the joining in submit(): "a\nb\n" gives "a" and "b", then from is 4, the size, and
      // the loop ends without an empty last line. Text without a final newline still gives its
      // last line, as substr stops at the end.
      const std::size_t end = e->verdict.find('\n', from);
      verdict.push_back(e->verdict.substr(from, end - from));
      if (end == std::string::npos) break;
      from = end + 1;
    }
    json j{{"id", e->id},
           {"name", e->name},
           {"variant", std::string(1, e->variant)},
           {"score", e->score},
           {"duration_ms", e->duration_ms},
           {"ending", e->ending},
           {"program", e->program},
           {"started", e->started},
           {"submitted", utc_text(e->submitted_us)},
           {"format_version", e->format_version},
           {"assisted", e->assisted},
           {"verdict", std::move(verdict)},
           {"record_url", "/api/records/" + e->id}};
    if (e->assisted) j["assisted_why"] = e->assisted_why;
    return json_reply(200, j);
  });
}

}  // namespace zampo::hall
