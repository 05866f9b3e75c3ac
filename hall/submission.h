#pragma once
// A submission's body as the client sends it, read and checked before any
// replay: JSON {"name", "key", "record"}, the name and key well formed, the
// record within its size limit and of a format version the engine reads.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "settings/hall_values.h"

namespace zampo::hall {

// The forms of a name and a key are the clients' own, which check them before sending.
inline constexpr std::size_t kMaxNameChars = kHallNameMaxLength;
inline constexpr std::size_t kKeyHexDigits = kHallKeyDigits;
// A ten-minute game's record is about 140 kB.
inline constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;

struct Submission {
  std::string name;
  std::string key;     // 32 hex digits, lower case
  std::string record;  // with LF line ends
  int format_version = 0;
};

// A refusal: the HTTP status and the text of the error.
struct Refusal {
  int status = 400;
  std::string error;
};

// Letters, digits, space, '-', '_' and '.', 1 to 24 of them, not only blanks.
bool valid_name(std::string_view name);
// The name as two claims of it compare: lower case, so that "Ada" and "ada" are one player.
std::string name_key(std::string_view name);

std::variant<Submission, Refusal> parse_submission(std::string_view body,
                                                   std::size_t max_record_bytes = kMaxRecordBytes);

}  // namespace zampo::hall
