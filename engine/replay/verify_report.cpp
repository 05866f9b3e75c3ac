/*
 * Turns the outcome of a rerun into lines of text in a fixed order, the verdict last. A
 * printf-style helper builds them, so 64-bit counts are cast to the type their conversion names.
 * The mismatch and seed lines appear only when there is something to show, so a line's position is
 * fixed only for the first four.
 */
#include "replay/verify_report.h"

#include <cstdio>
#include <optional>

namespace zampo::replay {

namespace {

// The arguments pass through C varargs, so a std::string has to come in as c_str(); the pointer of
// a temporary lasts until the whole call is done.
template <class... Args>
std::string formatted(const char* format, Args... args) {
  // This first pass writes nothing and only measures; a negative result, a formatting error, ends
  // as an empty text.
  const int length = std::snprintf(nullptr, 0, format, args...);
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  // The + 1 makes room for the terminating zero, which falls on the string's own; without it the
  // last character would be cut off.
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

// A missing figure reads "none", which keeps it apart from a measured 0 ms.
std::string ms_or_none(const std::optional<std::uint64_t>& ms) {
  return ms ? std::to_string(*ms) + " ms" : std::string("none");
}

}  // namespace

std::string minutes_and_seconds(std::uint64_t ms) {
  // Minutes are not carried into hours: 3600000 ms reads "60:00.000".
  return formatted("%llu:%02llu.%03llu", static_cast<unsigned long long>(ms / 60000),
                   static_cast<unsigned long long>(ms / 1000 % 60), static_cast<unsigned long long>(ms % 1000));
}

std::vector<std::string> verify_report(const Record& record, const Verdict& v, double rerun_ms) {
  std::vector<std::string> lines;
  lines.push_back(formatted("score %d (the record says %d)", v.score, record.score));
  lines.push_back(formatted("variant %c", record.variant));
  lines.push_back(formatted("duration %s, ended by %s", minutes_and_seconds(record.duration_ms).c_str(),
                            ending_name(record.ending)));
  lines.push_back(formatted("ticks %llu, inputs %llu, draws %llu: %s", static_cast<unsigned long long>(v.ticks),
                            static_cast<unsigned long long>(v.inputs), static_cast<unsigned long long>(v.draws),
                            v.consistent() ? "every tick and draw matched" : "the record and the game part ways"));
  if (v.mismatch) lines.push_back(formatted("line %d: %s", v.mismatch->line, v.mismatch->what.c_str()));
  // A game of 60000 ms rerun in 20 ms shows 3000 times real time; a rerun time of 0 shows 0
  // instead of dividing by it.
  lines.push_back(formatted("rerun in %.1f ms, %.0f times real time", rerun_ms,
                            rerun_ms > 0 ? static_cast<double>(record.duration_ms) / rerun_ms : 0.0));
  if (v.seeds > 0) {
    lines.push_back(
        formatted("seeds %llu: from %lld to %lld us after their handlers' times on the clock (allowed "
                  "%lld to %lld)",
                  static_cast<unsigned long long>(v.seeds), static_cast<long long>(v.seed_offset_min_us),
                  static_cast<long long>(v.seed_offset_max_us), static_cast<long long>(-kSeedEarlyUs),
                  static_cast<long long>(kSeedLateUs)));
  }
  const InputFigures& f = v.figures;
  lines.push_back(formatted("presses %llu; the shortest gap between two presses of one key: %s",
                            static_cast<unsigned long long>(f.presses), ms_or_none(f.shortest_press_gap_ms).c_str()));
  lines.push_back(formatted("the shortest time from a note in row 4 to the strike that knocks it: %s",
                            ms_or_none(f.shortest_strike_ms).c_str()));
  lines.push_back(formatted("the busiest second (a window sliding over the presses): %llu presses, from %s",
                            static_cast<unsigned long long>(f.busiest_second_presses),
                            minutes_and_seconds(f.busiest_second_from_ms).c_str()));
  lines.push_back(v.verified(record) ? "verified" : "NOT verified");
  return lines;
}

}  // namespace zampo::replay
