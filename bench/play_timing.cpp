// Prints how late the game's timers tick on the real Qt timer machinery while
// the bench player plays Game A: the note-field beat over at least a minute of
// play, then a bonus scene (the score is set to 99 before a hit), a fall off
// the left end and a woken bird (the player stops striking). Each tick is
// compared with its nominal time: the last arming plus whole intervals.
//
//   bench_play_timing [seconds of beats]
//
// Run it by hand (QT_QPA_PLATFORM=offscreen works).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "autoplayer.h"
#include "fakes.h"
#include "qt_timer_host.h"

using namespace zampo;
using namespace zampo::testing;

namespace {

// Qt timers that note when each one was armed and how late each tick comes
// against that arming plus whole intervals; a hook runs after every tick.
class StampingHost : public TimerHost {
 public:
  struct Tick {
    int timer;
    unsigned interval;
    double late_ms;
    double armed_at;  // ms, when the timer was last armed
    double at;        // ms, when this tick came
  };
  std::function<void(const Tick&)> after_tick;

  StampingHost() { clock_.start(); }
  int add_timer(TimerHost::Tick tick) override {
    const int id = static_cast<int>(armings_.size());
    armings_.push_back({});
    inner_.add_timer([this, id, tick = std::move(tick)] {
      Arming& a = armings_[id];
      ++a.ticks;
      const double at = now();
      const Tick t{id, a.interval, at - (a.at + double(a.ticks) * a.interval), a.at, at};
      tick();
      if (after_tick) after_tick(t);
    });
    return id;
  }
  void arm(int id, unsigned interval_ms) override {
    armings_[id] = {now(), interval_ms, 0};
    inner_.arm(id, interval_ms);
  }
  void disarm(int id) override { inner_.disarm(id); }
  double now() const { return clock_.nsecsElapsed() / 1e6; }

 private:
  struct Arming {
    double at = 0;
    unsigned interval = 0;
    long ticks = 0;
  };
  QtTimerHost inner_;
  QElapsedTimer clock_;
  std::vector<Arming> armings_;
};

int timer_id(const char* name) {
  for (int i = 0; i < int(kTimerCount); ++i)
    if (std::string(kTimerRows[i].name) == name) return i;
  std::abort();
}

void print_lateness(const char* what, std::vector<double> late) {
  if (late.empty()) {
    std::printf("%-44s no ticks\n", what);
    return;
  }
  std::sort(late.begin(), late.end());
  const auto at = [&](double q) { return late[std::min(late.size() - 1, std::size_t(q * late.size()))]; };
  std::printf("%-44s %5zu ticks  median %6.2f  p99 %6.2f  max %6.2f  min %6.2f ms\n", what, late.size(), at(0.5),
              at(0.99), late.back(), late.front());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const double beat_seconds = argc > 1 ? std::atof(argv[1]) : 65;

  StampingHost timers;
  FixedClock clock;
  SeededRandom random(11);
  RecordingSoundLibrary library;
  SoundService sound(library);
  MemorySettings settings;
  FakeWindow window;
  Device d({timers, clock, random, sound, settings, window});
  d.FormCreate();

  enum class Phase { Beats, Bonus, Fall, Bird, Done } phase = Phase::Beats;
  std::map<std::string, std::vector<double>> late;         // by "timer/interval"
  std::vector<double> start_beat;                          // Game A's beat before the first speed-up
  std::map<int, int> sequence_ticks;                       // by timer, in the phase that measures it
  std::map<int, std::pair<double, double>> sequence_span;  // by timer: armed before its first tick, last tick
  double beats_start = -1;
  int missed_before = 0;
  QEventLoop loop;

  auto aim = [&] {
    switch (phase) {
      case Phase::Fall: return bench::Aim::WalkOffLeft;
      case Phase::Bird: return bench::Aim::Idle;
      default: return bench::Aim::Play;
    }
  };
  const int gioco = timer_id("TimerGioco"), miss_jump = timer_id("TimerMissJump"),
            miss_cincio = timer_id("TimerMissNoteCincio"), miss_zampo = timer_id("TimerMissNoteZampo"),
            bonus = timer_id("TimerBonus");
  timers.after_tick = [&](const StampingHost::Tick& t) {
    const std::string name = kTimerRows[t.timer].name;
    late[name + "/" + std::to_string(t.interval)].push_back(t.late_ms);
    if (t.timer == gioco) {
      if (beats_start < 0) beats_start = timers.now();
      if (t.interval == speeds::kGameA.start_beat) start_beat.push_back(t.late_ms);
    }
    const bool measured = (phase == Phase::Bonus && t.timer == bonus) ||
                          (phase == Phase::Fall && t.timer == miss_jump) ||
                          (phase == Phase::Bird && (t.timer == miss_cincio || t.timer == miss_zampo));
    if (measured) {
      late["sequence " + name].push_back(t.late_ms);
      if (sequence_ticks[t.timer]++ == 0) sequence_span[t.timer].first = t.armed_at;
      sequence_span[t.timer].second = t.at;
    }
    if (phase == Phase::Beats && beats_start >= 0 && timers.now() - beats_start > beat_seconds * 1000 &&
        d.ControlsEnabled) {
      phase = Phase::Bonus;
      d.Score = 99;
    } else if (phase == Phase::Bonus && sequence_ticks[bonus] == 7 && d.ControlsEnabled) {
      phase = Phase::Fall;
      missed_before = d.MissCount;
    } else if (phase == Phase::Fall && sequence_ticks[miss_jump] == 6) {
      phase = Phase::Bird;
    } else if (phase == Phase::Bird && sequence_ticks[miss_cincio] == 9) {
      phase = Phase::Done;
      loop.quit();
    }
    if (!d.GameRunning) {
      bench::start_game_a(d);
      std::printf("game over at %.1f s; a new game starts\n", timers.now() / 1000);
    }
    bench::autoplay(d, aim());
  };

  bench::start_game_a(d);
  QTimer::singleShot(int(beat_seconds * 1000) + 90000, &loop, &QEventLoop::quit);
  loop.exec();
  timers.after_tick = nullptr;
  d.BloccaTimers();

  std::printf("ran %.1f s; phases reached: %s; misses before the fall: %d\n", timers.now() / 1000,
              phase == Phase::Done ? "all" : "not all", missed_before);
  const std::string beat_label = "note-field beat, " + std::to_string(speeds::kGameA.start_beat) + " ms interval";
  print_lateness(beat_label.c_str(), start_beat);
  for (const auto& [what, values] : late) print_lateness(what.c_str(), values);
  // From the start of a sequence to its last step, against the nominal tables.
  const std::pair<int, double> nominal[] = {{bonus, 6441}, {miss_jump, 2900}, {miss_cincio, 5710}};
  for (auto [timer, total] : nominal) {
    const auto [from, to] = sequence_span[timer];
    std::printf("%-20s start to last step %8.2f ms, nominal %6.0f ms (%+.2f ms)\n", kTimerRows[timer].name, to - from,
                total, to - from - total);
  }
  return phase == Phase::Done ? 0 : 1;
}
