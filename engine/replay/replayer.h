#pragma once
// Plays a record back on a device: each handler runs in the recorded order,
// each tick only when its timer is running and not before its time, and each
// draw is recomputed from its recorded seed. The first place where the game
// and the record part ways ends the replay and is kept, with its line.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "device/device.h"
#include "replay/input_figures.h"
#include "replay/record.h"
#include "time_seeded_draws.h"

namespace zampo::replay {

// How early a tick may be recorded against its timer's schedule: the record
// keeps whole milliseconds.
inline constexpr std::uint64_t kTickSlackMs = 2;

// Where a seed must come from: the clock's microseconds of the day when its
// handler ran, which is the start time plus the handler's time plus the pauses
// before it. The start time and the handler's time are cut to whole
// milliseconds, so a seed comes up to about 2 ms after that sum, plus the
// handler's own run time up to its reseed.
inline constexpr std::int64_t kSeedEarlyUs = 1000;
inline constexpr std::int64_t kSeedLateUs = 10000;
inline constexpr std::int64_t kMicrosecondsPerDay = 86'400'000'000;

// How far the seed's microsecond of the day lies after the expected one
// (negative: before it), across midnight and the 32-bit wrap of the seed;
// expected is a microsecond of the day.
std::int64_t seed_offset_us(std::uint32_t seed, std::int64_t expected);
// The seed of a microsecond of the day, any count of days before or after.
std::uint32_t seed_at(std::int64_t microsecond);

// A timer host whose timers tick only when told to.
class DrivenTimerHost : public PausableTimerHost {
 public:
  int add_timer(Tick tick) override;
  void arm(int id, unsigned interval_ms) override;
  void disarm(int id) override;
  void pause() override { paused_ = true; }
  void resume() override { paused_ = false; }
  bool paused() const override { return paused_; }

  void set_now(std::uint64_t ms) { now_ = ms; }
  bool armed(int id) const;
  // The earliest time of the timer's next tick: n intervals after it was armed for its n-th tick.
  std::uint64_t earliest(int id) const;
  void fire(int id);

 private:
  struct Timer {
    Tick tick;
    bool armed = false;
    unsigned interval = 0;
    std::uint64_t armed_at = 0;
    std::uint64_t ticks = 0;
  };
  std::vector<Timer> timers_;
  std::uint64_t now_ = 0;
  bool paused_ = false;
};

// A settings store in memory, so that a replay never touches the player's
// high scores. A write fails when told to, as the recorded one did.
class MemoryStore : public SettingsStore {
 public:
  void open_or_create_key() noexcept override {}
  int ReadInteger(const std::string& section, const std::string& name, int def) override;
  void WriteInteger(const std::string& section, const std::string& name, int value) override;
  void UpdateInteger(const std::string& section, const std::string& name, const Update& update) override;

  bool fail_next_write = false;

 private:
  std::map<std::string, int> values_;  // by lower-case name
};

struct Mismatch {
  int line = 0;
  std::string what;
};

class Replayer {
 public:
  explicit Replayer(const Record& record);
  Replayer(const Replayer&) = delete;
  Replayer& operator=(const Replayer&) = delete;

  // The ports to build the device on.
  PausableTimerHost& timers() { return timers_; }
  Random& random() { return random_; }
  SettingsStore& settings() { return settings_; }

  // Brings a device built on these ports, its creation handler run, to where
  // the record began: the lid open, the game button held and the screen and
  // carried-over values as they were.
  void prepare(Device& device);

  // Every event has run, or the replay has stopped at a mismatch.
  bool finished() const { return mismatch_.has_value() || next_ >= record_.events.size(); }
  // When the next handler runs, in milliseconds since the start.
  std::uint64_t next_ms() const;
  // Runs the next handler with the draws it makes; false once the replay has stopped.
  bool step();
  // Runs every handler left.
  void run_to_end();
  // The place in the record's events of the handler that step() runs next.
  std::size_t position() const { return next_; }
  const std::optional<Mismatch>& mismatch() const { return mismatch_; }
  // Once finished: how the device's state disagrees with the end line, if it does.
  std::optional<Mismatch> end_mismatch() const;

  std::uint64_t ticks() const { return ticks_; }
  std::uint64_t inputs() const { return inputs_; }
  std::uint64_t draws() const { return draws_made_; }
  std::uint64_t seeds() const { return seeds_; }
  // The earliest and the latest seed against its expected time, in microseconds.
  std::int64_t seed_offset_min() const { return seed_offset_min_; }
  std::int64_t seed_offset_max() const { return seed_offset_max_; }

 private:
  class RandomPort : public Random {
   public:
    explicit RandomPort(Replayer& r) : r_(r) {}
    void reseed() override;
    int draw(int n) override;

   private:
    Replayer& r_;
    SeededDraws draws_;
    int walk_ = 0;  // after a mismatch, draws that let a redraw loop end
  };
  // The next event when it is a reseed or draw of the running handler.
  const Event* next_of_handler();
  // Moves past pause lines, counting their time.
  void skip_pauses();
  // Stops unless the seed is the clock's when the running handler ran.
  void check_seed(const Event& e);
  // Whether the record says that the handler run at next_ raised.
  bool raises() const;
  void stop(int line, std::string what);

  const Record& record_;
  DrivenTimerHost timers_;
  RandomPort random_;
  MemoryStore settings_;
  Device* device_ = nullptr;
  std::size_t next_ = 0;
  std::optional<Mismatch> mismatch_;
  std::uint64_t ticks_ = 0, inputs_ = 0, draws_made_ = 0, seeds_ = 0;
  std::optional<std::uint64_t> started_us_;  // the start time's microsecond of the day
  std::uint64_t handler_ms_ = 0;             // the running handler's time
  std::uint64_t paused_us_ = 0;              // the pauses so far
  std::int64_t seed_offset_min_ = 0, seed_offset_max_ = 0;
};

struct Verdict {
  int score = 0;  // what the replayed game reached
  std::optional<Mismatch> mismatch;
  std::uint64_t ticks = 0, inputs = 0, draws = 0, seeds = 0;
  // The earliest and the latest seed against the clock's expected time, in microseconds.
  std::int64_t seed_offset_min_us = 0, seed_offset_max_us = 0;
  InputFigures figures;  // how fast the inputs came
  bool consistent() const { return !mismatch.has_value(); }
  bool verified(const Record& r) const { return consistent() && score == r.score; }
};

// Replays a record in virtual time on a device of its own, without sound or window.
Verdict verify(const Record& record);

}  // namespace zampo::replay
