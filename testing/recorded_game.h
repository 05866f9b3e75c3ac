#pragma once
// A device on virtual time that records its games, and a player that plays
// one through real inputs: it walks the dog towards the highest note and
// strikes it, with pauses of its own so that notes get past it and the game
// ends. Shared by the replay tests and the record bench.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "fakes.h"
#include "replay/delivery.h"
#include "replay/recorder.h"
#include "watched_timer_host.h"

namespace zampo::testing {

// The draws' time of day from the virtual clock; every read within one
// millisecond moves it on a little, as a real clock does between two reseeds
// of one handler.
class VirtualDayRandom : public TimeSeededRandom {
 public:
  explicit VirtualDayRandom(const VirtualTimerHost& timers, long long start_us = 10LL * 3600 * 1000000)
      : timers_(timers), start_us_(start_us) {}

  // The local date and time now, as the recording program writes it.
  std::string started_at() const {
    const long long day_us = 86'400'000'000LL;
    const long long us = (start_us_ + static_cast<long long>(timers_.now()) * 1000) % day_us;
    char text[40];
    std::snprintf(text, sizeof text, "2026-01-02T%02lld:%02lld:%02lld.%03lld", us / 3'600'000'000LL,
                  us / 60'000'000 % 60, us / 1'000'000 % 60, us / 1000 % 1000);
    return text;
  }

 protected:
  long long microseconds_of_day() override {
    const long long now = static_cast<long long>(timers_.now());
    if (now != read_at_) reads_ = 0, read_at_ = now;
    return (start_us_ + now * 1000 + 3 * reads_++) % 86'400'000'000LL;
  }

 private:
  const VirtualTimerHost& timers_;
  long long start_us_;
  long long read_at_ = -1;
  long long reads_ = 0;
};

// A device on virtual time whose games are recorded into records; built with
// record false, the same device without the recorder, to compare against.
struct RecordingRig {
  // day_start_us: the clock's microsecond of the day at virtual time 0.
  explicit RecordingRig(bool record = true, long long day_start_us = 10LL * 3600 * 1000000)
      : recording(record), random(virtual_timers, day_start_us) {
    recorder.watch(device);
    device.FormCreate();
  }

  bool recording;
  VirtualTimerHost virtual_timers;
  WatchedTimerHost timers{virtual_timers};
  VirtualDayRandom random;
  FixedClock clock;
  RecordingSoundLibrary sound_library;
  SoundService sound{sound_library};
  MemorySettings settings;
  FakeWindow window;
  std::vector<replay::Record> records;
  replay::Recorder recorder{timers, random,
                            replay::RecorderHooks{[this] { return virtual_timers.now() * 1000; },
                                                  [this] { return random.started_at(); },
                                                  "test",
                                                  [this](replay::Record&& r) { records.push_back(std::move(r)); },
                                                  {}}};
  Device device{{recording ? static_cast<TimerHost&>(recorder.timers()) : timers, clock,
                 recording ? recorder.random() : static_cast<Random&>(random), sound, settings, window}};

  void input(const replay::Event& e) {
    if (recording) {
      recorder.deliver(e);
    } else {
      replay::deliver(device, e);
    }
  }
  void click(ElementId target, bool down) {
    input(replay::mouse_event(down ? replay::EventKind::MouseDown : replay::EventKind::MouseUp, target,
                              MouseButton::Left, ShiftState{.left = down}, 2, 3));
  }
  void key(int code, bool down) { input(replay::key_event(down, code)); }
};

// The key the player presses now: towards the highest note (the nearer of two
// as high), CTRL when it is in row 4 in front of the dog; 0 for none.
inline int players_key(const Device& d) {
  if (!d.ControlsEnabled) return 0;
  int target = d.ZampoPos, best_row = 0, best = 0;
  for (int lane = 1; lane <= 4; ++lane) {
    for (int row = 4; row >= 1; --row) {
      const int worth = row * 10 - std::abs(lane - d.ZampoPos);
      if (d.visible(d.NoteCells[lane][row]) && worth > best) best = worth, best_row = row, target = lane;
    }
  }
  if (target != d.ZampoPos) return target < d.ZampoPos ? keys::kLeft : keys::kRight;
  return best_row == 4 ? keys::kControl : 0;
}

// Plays the variant's game from the lid to its game over, or for give_up_ms
// of virtual time; after_input runs after each input.
inline void play_recorded_game(RecordingRig& rig, ElementId button, unsigned seed, std::uint64_t give_up_ms,
                               const std::function<void()>& after_input = {}) {
  std::mt19937 dice(seed);
  const auto input_then = [&](auto f) {
    f();
    if (after_input) after_input();
  };
  input_then([&] { rig.click(Sh_Open, false); });
  input_then([&] { rig.click(button, true); });
  input_then([&] { rig.click(button, false); });
  const std::uint64_t end = rig.virtual_timers.now() + give_up_ms;
  Device& d = rig.device;
  while (d.GameRunning && rig.virtual_timers.now() < end) {
    rig.virtual_timers.advance(90 + dice() % 60);
    if (dice() % 4000 == 0) rig.virtual_timers.advance(2500);  // looks away
    const int code = players_key(d);
    if (code == 0) continue;
    input_then([&] { rig.key(code, true); });
    rig.virtual_timers.advance(20 + dice() % 30);
    input_then([&] { rig.key(code, false); });
  }
}

}  // namespace zampo::testing
