#pragma once
// Watching a record: the game replayed on a device of its own at 1x, 2x or 4x
// of its recorded times, paused, or moved to any moment. A move reruns the
// game from the record's start in virtual time up to that moment (a few
// milliseconds for a long game), so that a move back lands on the screen that
// playing to there shows. The front end tells the player the time ("it is now
// t", in its own real milliseconds) and wakes it when next_call() says; the
// screen the player shows is one display whose address never changes, and
// whose dirty listener hears each element that changed.

#include <cstdint>
#include <memory>
#include <optional>

#include "elements/display.h"
#include "replay/record.h"
#include "replay/replayer.h"
#include "sound/sound_service.h"

namespace zampo::replay {

inline constexpr int kPlayerSpeeds[] = {1, 2, 4};

// What the player's devices share besides their own timers, draws and settings.
struct PlayerPorts {
  Clock& clock;
  SoundService& sound;  // the sound heard while the replay plays; silent while it moves
  WindowHost& window;
};

class Player {
 public:
  // now: the front end's time when the replay starts, playing at 1x.
  Player(Record record, PlayerPorts ports, std::uint64_t now_ms);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  const Record& record() const { return record_; }
  // The screen as the replay stands.
  Display& display() { return shown_; }
  const Display& display() const { return shown_; }
  // The replayed device's score now.
  int score() const;

  // Runs every handler whose time has come by now.
  void advance(std::uint64_t now_ms);
  // When advance has something to do next, in the front end's time; none while
  // paused or once ended.
  std::optional<std::uint64_t> next_call() const;

  // The moment of the record reached, and the record's whole length, in ms.
  std::uint64_t elapsed() const { return elapsed_; }
  std::uint64_t total() const { return record_.duration_ms; }
  // The record's end reached, or the replay stopped where game and record part ways.
  bool ended() const;
  // Where game and record part ways, once the replay has come there.
  std::optional<Mismatch> mismatch() const;

  int speed() const { return speed_; }
  // 1, 2 or 4; any other value is ignored.
  void set_speed(int speed, std::uint64_t now_ms);
  bool paused() const { return paused_; }
  void set_paused(bool paused, std::uint64_t now_ms);
  // To a moment of the record, held between its start and its end.
  void seek(std::uint64_t to_ms, std::uint64_t now_ms);

 private:
  struct Run;
  // Runs the handlers up to the moment, silent when quiet.
  void run_to(std::uint64_t ms, bool quiet);
  // The shown display takes the running device's state; only changes are heard.
  void show();
  // From now on the record's time runs from elapsed_ at the speed.
  void anchor(std::uint64_t now_ms);
  void restart();

  Record record_;
  PlayerPorts ports_;
  std::unique_ptr<Run> run_;
  Display shown_;
  std::uint64_t elapsed_ = 0;
  std::uint64_t anchor_real_ = 0, anchor_record_ = 0;
  int speed_ = 1;
  bool paused_ = false;
};

}  // namespace zampo::replay
