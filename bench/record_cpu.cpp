// Prints the processor time of the program in play with its games recorded
// and without, side by side: the device window painted offscreen, Qt's timers
// on the real clock, the bench player pressing keys through the controller
// as the window does, a new Game A after each game over. The runs alternate,
// recording off and on, so that a busy machine weighs on both alike.
//
//   bench_record_cpu [seconds per run, default 30] [pictures-folder]
//
// Run it by hand on an idle machine with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "device_controller.h"
#include "game_window.h"
#include "recorded_game.h"
#include "replay/replayer.h"
#include "system_services.h"
#include "window_host.h"

using namespace zampo;

namespace {

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

struct Result {
  double cpu_percent = 0;
  int games = 0;           // ended (and, when recording, recorded)
  int best = 0;            // the best score reached
  std::size_t events = 0;  // in the records finished
};

Result measure(bool record, int seconds, const PictureSet& pictures) {
  SystemClock clock;
  SystemRandom random;
  testing::RecordingSoundLibrary sound;
  replay::MemoryStore settings;
  GameWindow window(pictures);
  WidgetWindowHost host(window);
  Result result;
  replay::RecorderHooks hooks{
      [] {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
      },
      [] { return std::string("2026-01-02T10:00:00"); },
      "bench",
      [&](replay::Record&& r) {
        ++result.games;
        result.events += r.events.size();
      },
      {}};
  DeviceController controller(
      {clock, random, sound, settings, host, nullptr, {}, record ? &random : nullptr, std::move(hooks)});
  window.attach(controller);
  controller.form_create();
  window.move(0, 0);
  window.show();
  const auto click = [&](ElementId id) {
    controller.mouse_down(id, MouseButton::Left, ShiftState{.left = true}, 1, 1);
    controller.mouse_up(id, MouseButton::Left, {}, 1, 1);
  };
  click(Sh_Open);
  click(Puls_GameA);

  QTimer player;
  QObject::connect(&player, &QTimer::timeout, [&] {
    const Device& d = controller.device();
    result.best = std::max(result.best, d.Score);
    if (!d.GameRunning) {
      if (!record) ++result.games;
      return click(Puls_GameA);
    }
    if (const int key = testing::players_key(d)) {
      controller.key_down(key);
      QTimer::singleShot(30, [&controller, key] { controller.key_up(key); });
    }
  });
  player.start(120);

  const double cpu_before = cpu_seconds();
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  result.cpu_percent = 100.0 * (cpu_seconds() - cpu_before) / seconds;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  PictureSet pictures;
  if (argc > 2) pictures = PictureSet::load(argv[2]);
  double sum[2] = {0, 0};
  for (int round = 0; round < 2; ++round) {
    for (bool record : {false, true}) {
      const Result r = measure(record, seconds, pictures);
      sum[record] += r.cpu_percent;
      std::printf("%-14s %6.2f %% of one core over %d s", record ? "recording" : "not recording", r.cpu_percent,
                  seconds);
      std::printf(", best score %d, %d games ended", r.best, r.games);
      if (record) std::printf(", %zu events recorded", r.events);
      std::printf("\n");
    }
  }
  std::printf("mean: %.2f %% not recording, %.2f %% recording\n", sum[0] / 2, sum[1] / 2);
  return 0;
}
