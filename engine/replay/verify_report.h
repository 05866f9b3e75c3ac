#pragma once
// What a rerun of a record says, line by line: the score against the
// record's, the variant, the length and ending, whether every tick and draw
// matched, how fast the rerun was, where the seeds lay against the clock, the
// input figures and the verdict. The desktop prints these lines and the page
// shows them, so that a record reads the same wherever it is checked.

#include <cstdint>
#include <string>
#include <vector>

#include "replay/record.h"
#include "replay/replayer.h"

namespace zampo::replay {

// 61234 ms as "1:01.234".
std::string minutes_and_seconds(std::uint64_t ms);

// The report of a verdict on record, whose rerun took rerun_ms of real time; each line without its line end.
std::vector<std::string> verify_report(const Record& record, const Verdict& verdict, double rerun_ms);

}  // namespace zampo::replay
