#pragma once
// A record's name as a file or a stored entry, and which of many records a
// store keeps: the latest games and the best finished game of each variant.
// The desktop's folder and the page's store keep by the same rule.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "replay/record.h"

namespace zampo::replay {

// How many of the latest games a store keeps, besides each variant's best.
inline constexpr std::size_t kKeptRecords = 50;

// How every record's name ends, a file's or a stored entry's.
inline constexpr const char* kRecordExtension = ".replay";

// A record's name: its start time's digits, the variant, the score and how it ended,
// "20261216130313123-A-214-game-over.replay".
std::string record_file_name(const Record& record);

// What a record's name says; nothing for a name that is not one of ours.
struct RecordName {
  std::string stamp;
  char variant = 'A';
  long long score = 0;
  Ending ending = Ending::Closed;
};
std::optional<RecordName> parse_record_file_name(const std::string& name);

// For each of names, whether it is kept: the latest keep by their stamps and each
// variant's best finished game (the earlier of two equal scores: the one that set
// it). A name that is not one of ours is kept; it is not the store's to remove.
std::vector<bool> kept_records(const std::vector<std::string>& names, std::size_t keep = kKeptRecords);

}  // namespace zampo::replay
