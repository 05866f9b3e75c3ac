/*
 * Builds a sortable file name from a record, reads such a name back, and picks which names of a
 * list to keep. The choice works on names alone: those that parse are sorted by stamp, the others
 * stay marked as kept. Builder and parser must agree on the layout.
 */
#include "replay/record_names.h"

#include <algorithm>
#include <map>

namespace zampo::replay {

namespace {

bool all_digits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string record_file_name(const Record& r) {
  std::string stamp;
  for (char c : r.started) {
    if (c >= '0' && c <= '9' && stamp.size() < 17) stamp += c;
  }
  // Separators are dropped above and missing digits become zeros here, so the stamp is 17
  // characters long; parsing by position and comparing stamps as text rely on it.
  stamp.resize(17, '0');
  return stamp + "-" + r.variant + "-" + std::to_string(r.score) + "-" + ending_name(r.ending) + kRecordExtension;
}

std::optional<RecordName> parse_record_file_name(const std::string& name) {
  // stamp-V-score-ending.replay
  if (name.size() < 17 + 7 + 7 || !name.ends_with(kRecordExtension)) return std::nullopt;
  RecordName n;
  n.stamp = name.substr(0, 17);
  if (!all_digits(n.stamp)) return std::nullopt;
  if (name[17] != '-' || (name[18] != 'A' && name[18] != 'B') || name[19] != '-') return std::nullopt;
  n.variant = name[18];
  const std::string rest = name.substr(20, name.size() - 20 - std::string(kRecordExtension).size());
  // The first dash ends the score, so an ending may hold dashes itself: "214-game-over" splits at
  // 3.
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string::npos || dash > 10) return std::nullopt;
  const std::string digits = rest.substr(0, dash);
  if (!all_digits(digits)) return std::nullopt;
  n.score = std::stoll(digits);
  const std::string ending = rest.substr(dash + 1);
  for (Ending e : {Ending::GameOver, Ending::Acl, Ending::Closed}) {
    if (ending == ending_name(e)) {
      n.ending = e;
      return n;
    }
  }
  return std::nullopt;
}

std::vector<bool> kept_records(const std::vector<std::string>& names, std::size_t keep) {
  struct Found {
    std::size_t index;
    RecordName name;
  };
  std::vector<Found> found;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (auto n = parse_record_file_name(names[i])) found.push_back({i, *n});
  }
  // Newest first; of one stamp, in the order given.
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.name.stamp > b.name.stamp; });
  std::map<char, const Found*> best;
  for (const Found& f : found) {
    if (f.name.ending != Ending::GameOver) continue;
    const Found*& b = best[f.name.variant];
    // The list runs from newest to oldest, so >= lets an older game replace a newer one of equal
    // score. The pointers hold because found no longer changes.
    if (!b || f.name.score >= b->name.score) b = &f;
  }
  std::vector<bool> kept(names.size(), true);
  for (std::size_t i = keep; i < found.size(); ++i) {
    if (best[found[i].name.variant] != &found[i]) kept[found[i].index] = false;
  }
  return kept;
}

}  // namespace zampo::replay
