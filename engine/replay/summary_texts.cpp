/*
 * Words a record's times and endings for display; seconds are cut, not rounded, and minutes run
 * past an hour: 3,725,999 ms gives "62:05".
 */
#include "replay/summary_texts.h"

namespace zampo::replay {

std::string moment_text(std::uint64_t ms) {
  const std::uint64_t seconds = ms / 1000;
  const std::uint64_t s = seconds % 60;
  return std::to_string(seconds / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

const char* ending_text(Ending ending) {
  switch (ending) {
    case Ending::GameOver: return "game over";
    case Ending::Acl: return "ACL";
    default: return "closed";
  }
}

}  // namespace zampo::replay
