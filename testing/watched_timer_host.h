#pragma once
// A timer host that runs a watcher after every tick of the host it wraps.

#include <functional>

#include "ports.h"

namespace zampo::testing {

class WatchedTimerHost : public PausableTimerHost {
 public:
  explicit WatchedTimerHost(PausableTimerHost& inner) : inner_(inner) {}
  std::function<void()> after_tick;
  int add_timer(Tick tick) override {
    return inner_.add_timer([this, tick = std::move(tick)] {
      tick();
      if (after_tick) after_tick();
    });
  }
  void arm(int id, unsigned interval_ms) override { inner_.arm(id, interval_ms); }
  void disarm(int id) override { inner_.disarm(id); }
  void pause() override { inner_.pause(); }
  void resume() override { inner_.resume(); }
  bool paused() const override { return inner_.paused(); }

 private:
  PausableTimerHost& inner_;
};

}  // namespace zampo::testing
