#pragma once
// Real records for the hall's tests: games played on the engine in virtual
// time and recorded as the program records them, by a player with a person's
// pace or by one that reacts within milliseconds.

#include <random>
#include <string>

#include "recorded_game.h"
#include "replay/record.h"

namespace zampo::hall::test {

enum class Pace { Person, Machine };

// A game of the variant played for about play_ms of virtual time, then ended
// with ACL if it still runs; seed makes each game its own (its draws, its
// start time).
inline std::string played_record(unsigned seed, Pace pace = Pace::Person, char variant = 'A',
                                 std::uint64_t play_ms = 20'000) {
  zampo::testing::RecordingRig rig(true, 9LL * 3600 * 1000000 + seed * 7'919'000LL);
  std::mt19937 dice(seed);
  rig.click(Sh_Open, false);
  const ElementId button = variant == 'A' ? Puls_GameA : Puls_GameB;
  rig.click(button, true);
  rig.click(button, false);
  Device& d = rig.device;
  const std::uint64_t end = rig.virtual_timers.now() + play_ms;
  // A person looks about every 200 ms and strikes a note only once it was
  // seen in row 4 at the look before: never within 150 ms of its arrival.
  bool row4_seen = false;
  while (d.GameRunning && rig.virtual_timers.now() < end) {
    rig.virtual_timers.advance(pace == Pace::Person ? 170 + dice() % 80 : 4);
    int code = zampo::testing::players_key(d);
    const bool in_front = d.ControlsEnabled && d.visible(Device::NoteCells[d.ZampoPos][4]);
    if (pace == Pace::Person && code == keys::kControl && !row4_seen) code = 0;
    row4_seen = in_front;
    if (code == 0) continue;
    rig.key(code, true);
    rig.virtual_timers.advance(pace == Pace::Person ? 40 + dice() % 30 : 2);
    rig.key(code, false);
    if (code == keys::kControl) row4_seen = false;
  }
  if (rig.records.empty()) rig.click(Sh_ACL, true);
  return rig.records.empty() ? std::string() : replay::to_text(rig.records.back());
}

}  // namespace zampo::hall::test
