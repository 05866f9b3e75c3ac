#pragma once
// How a record's moments and ending read in a list or a replay's bar, the same
// on the desktop and in the page.

#include <cstdint>
#include <string>

#include "replay/record.h"

namespace zampo::replay {

// 61234 ms as "1:01": whole minutes, then seconds cut down to the second.
std::string moment_text(std::uint64_t ms);

// "game over", "ACL" or "closed".
const char* ending_text(Ending ending);

}  // namespace zampo::replay
