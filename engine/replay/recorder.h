#pragma once
// Records every game as it is played. The device is built on the recorder's
// timer host and random generator, which pass every call through to the real
// ones and note the ticks, reseeds and draws while a game is recorded; the
// inputs reach the device through deliver(). A record begins at the release
// of Game A or Game B that starts a game and ends when the game over has been
// scored, at ACL, or when the window closes; it is kept in memory and handed
// to the finished sink whole.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "device/device.h"
#include "replay/record.h"
#include "time_seeded_draws.h"

namespace zampo::replay {

struct RecorderHooks {
  // A steady clock in microseconds.
  std::function<std::uint64_t()> now_us;
  // The local time of day as the record's header shows it.
  std::function<std::string()> started_at;
  // The program's version for the header.
  std::string program;
  // A finished record.
  std::function<void(Record&&)> finished;
  // A game that could not be recorded, and why.
  std::function<void(const std::string&)> dropped;
};

class Recorder {
 public:
  Recorder(PausableTimerHost& timers, TimeSeededRandom& random, RecorderHooks hooks);
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The ports to build the device on.
  PausableTimerHost& timers() { return timer_port_; }
  Random& random() { return random_port_; }
  // The device built on them, before its first handler runs.
  void watch(Device& device) { device_ = &device; }

  // Runs the device's handler of an input event, recording it when it belongs to a game.
  void deliver(const Event& input);
  // The window closes: a record in progress ends here.
  void close();

  bool recording() const { return record_.has_value(); }

 private:
  class TimerPort : public PausableTimerHost {
   public:
    explicit TimerPort(Recorder& r, PausableTimerHost& inner) : r_(r), inner_(inner) {}
    int add_timer(Tick tick) override;
    void arm(int id, unsigned interval_ms) override { inner_.arm(id, interval_ms); }
    void disarm(int id) override { inner_.disarm(id); }
    void pause() override;
    void resume() override;
    bool paused() const override { return inner_.paused(); }

   private:
    Recorder& r_;
    PausableTimerHost& inner_;
    int added_ = 0;
  };
  class RandomPort : public Random {
   public:
    RandomPort(Recorder& r, TimeSeededRandom& inner) : r_(r), inner_(inner) {}
    void reseed() override;
    int draw(int n) override;

   private:
    Recorder& r_;
    TimeSeededRandom& inner_;
  };

  // Microseconds since the record began, the paused stretches left out.
  std::uint64_t elapsed() const;
  void note(const Event& e);
  // Runs a handler; one that raises is noted as such before its error goes on.
  void run_noted(const std::function<void()>& handler);
  // After a handler: a record ends once no game runs any more.
  void check_end(Ending how);
  void finish(Ending how);
  void begin(const Event& release);

  TimerPort timer_port_;
  RandomPort random_port_;
  RecorderHooks hooks_;
  Device* device_ = nullptr;
  std::optional<Record> record_;
  bool too_long_ = false;
  std::uint64_t start_ = 0;
  std::uint64_t paused_total_ = 0;
  std::optional<std::uint64_t> paused_since_;
};

// The record's view of a device just before its game button is released.
Record begin_record(const Device& device, char variant);

}  // namespace zampo::replay
