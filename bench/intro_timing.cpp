// Prints how long the intro takes on the real Qt timers, from the Game A
// release to the dog's appearance, against the nominal length that the intro's
// step table gives, and how late each step comes.
//
//   bench_intro_timing [runs]
//
// Run it by hand on an idle machine (QT_QPA_PLATFORM=offscreen works).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "application.h"
#include "device/intro_steps.h"
#include "fakes.h"
#include "qt_timer_host.h"
#include "watched_timer_host.h"

using namespace zampo;
using namespace zampo::testing;

namespace {

constexpr int kSteps = static_cast<int>(intro::kStepCount);

struct Run {
  double duration_ms = 0;       // release to the last step
  std::vector<double> step_at;  // ms after the release, per step
  bool dog_shown = false;
};

Run run_intro() {
  QtTimerHost qt_timers;
  WatchedTimerHost timers(qt_timers);
  FixedClock clock;
  ScriptedRandom random;
  RecordingSoundLibrary library;
  SoundService sound(library);
  MemorySettings settings;
  FakeWindow window;
  Device device({timers, clock, random, sound, settings, window});
  device.FormCreate();

  const ShiftState left{.left = true};
  device.mouse_up(Sh_Open, MouseButton::Left, {}, 1, 1);
  device.mouse_down(Puls_GameA, MouseButton::Left, left, 1, 1);

  Run run;
  QEventLoop loop;
  QElapsedTimer since_release;
  int seen = 0;
  timers.after_tick = [&] {
    while (seen < device.SceneStep && seen < kSteps) {
      run.step_at.push_back(since_release.nsecsElapsed() / 1e6);
      ++seen;
    }
    if (seen == kSteps) {
      run.dog_shown = device.visible(Im_Zampo2down);
      loop.quit();
    }
  };
  since_release.start();
  device.mouse_up(Puls_GameA, MouseButton::Left, {}, 1, 1);
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  loop.exec();
  timers.after_tick = nullptr;
  device.BloccaTimers();
  if (!run.step_at.empty()) run.duration_ms = run.step_at.back();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  prepare_qt_environment();  // Qt prepared as the program prepares it
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int nominal_total = static_cast<int>(intro::kDurationMs);

  double worst_step_late = 0, worst_cumulative_late = 0;
  int worst_step = -1;
  std::vector<double> durations;
  for (int r = 0; r < runs; ++r) {
    const Run run = run_intro();
    if (run.step_at.size() != intro::kStepCount || !run.dog_shown) {
      std::printf("run %d: the intro did not finish (%zu steps)\n", r + 1, run.step_at.size());
      return 1;
    }
    int nominal_at = 0;
    double previous = 0, run_worst = 0;
    for (int i = 0; i < kSteps; ++i) {
      nominal_at += static_cast<int>(intro::kWaits[i]);
      // Lateness of a step against its own wait after the step before, and against the nominal schedule.
      const double late = (run.step_at[i] - previous) - intro::kWaits[i];
      previous = run.step_at[i];
      run_worst = std::max(run_worst, late);
      if (late > worst_step_late) {
        worst_step_late = late;
        worst_step = i;
      }
      worst_cumulative_late = std::max(worst_cumulative_late, run.step_at[i] - nominal_at);
    }
    durations.push_back(run.duration_ms);
    std::printf("run %d: release to dog %.2f ms (nominal %d ms, %+.2f ms), worst step lateness %.2f ms\n", r + 1,
                run.duration_ms, nominal_total, run.duration_ms - nominal_total, run_worst);
  }
  std::sort(durations.begin(), durations.end());
  std::printf("intro duration over %d runs: min %.2f  median %.2f  max %.2f ms (nominal %d ms)\n", runs,
              durations.front(), durations[durations.size() / 2], durations.back(), nominal_total);
  std::printf("largest lateness of one step against its wait: %.2f ms (step %d)\n", worst_step_late, worst_step);
  std::printf("largest lateness of a step against the nominal schedule: %.2f ms\n", worst_cumulative_late);
  return 0;
}
