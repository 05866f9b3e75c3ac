// Prints what the LCD panel's look costs: the processor time of the program
// in play in each panel mode (off, ghosts, ghosts with response; the runs
// alternate, so that a busy machine weighs on all alike), and the time to paint
// one frame of a fade, at zoom 1 and 2, against a whole repaint. With a folder
// as third argument it also writes pictures of a fade mid-course there.
//
//   bench_panel [seconds per run, default 20] [pictures-folder] [folder for pictures]
//
// Run it by hand on an idle machine with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "device_controller.h"
#include "game_window.h"
#include "panel_layer.h"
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
  int best = 0;
  long paints = 0;
};

// A game played through the window, as the program plays it.
class Paints : public QObject {
 public:
  long count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};

Result measure(PanelMode mode, int seconds, const PictureSet& pictures) {
  SystemClock clock;
  SystemRandom random;
  testing::RecordingSoundLibrary sound;
  replay::MemoryStore settings;
  GameWindow window(pictures);
  window.set_panel(panel_values(mode));
  WidgetWindowHost host(window);
  DeviceController controller({clock, random, sound, settings, host, nullptr, {}, nullptr, {}});
  window.attach(controller);
  controller.form_create();
  window.move(0, 0);
  window.show_for_play();
  Paints paints;
  window.installEventFilter(&paints);
  const auto click = [&](ElementId id) {
    controller.mouse_down(id, MouseButton::Left, ShiftState{.left = true}, 1, 1);
    controller.mouse_up(id, MouseButton::Left, {}, 1, 1);
  };
  click(Sh_Open);
  click(Puls_GameA);
  Result result;
  QTimer player;
  QObject::connect(&player, &QTimer::timeout, [&] {
    const Device& d = controller.device();
    result.best = std::max(result.best, d.Score);
    if (!d.GameRunning) return click(Puls_GameA);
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
  result.paints = paints.count;
  return result;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The device open, every segment lit, then the dog on platform 2 hidden: its fade.
void paint_times(const PictureSet& pictures, const char* shots) {
  double now = 0;
  PanelLayer layer(pictures, [&now] { return now; });
  layer.set_values(panel_values(PanelMode::Real));
  zampo::Display display;
  display.copy_shared_pictures();
  display.hide(Im_BaseTop);
  for (int zoom : {1, 2}) {
    QImage target(QSize(kDeviceWidth, kDeviceHeight) * zoom, QImage::Format_RGB32);
    QImage frame(kDeviceWidth, kDeviceHeight, QImage::Format_RGB32);
    // As the window paints: the device pixels drawn, then enlarged block by block.
    const auto paint = [&](const QRect& area) {
      {
        QPainter p(&frame);
        p.setClipRect(area);
        p.fillRect(area, Qt::white);
        layer.draw(p, display, area);
      }
      QPainter out(&target);
      out.drawImage(area.topLeft() * zoom,
                    frame.copy(area).scaled(area.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    };
    const Rect d = rect_of(Im_Zampo2down);
    const QRect dog(d.left, d.top, d.width, d.height);
    std::vector<double> whole, fade;
    for (int run = 0; run < 200; ++run) {
      now = run * 1000.0;
      display.show(Im_Zampo2down);
      QElapsedTimer t;
      t.start();
      paint(frame.rect());
      whole.push_back(t.nsecsElapsed() / 1e6);
      display.hide(Im_Zampo2down);
      paint(dog);  // the change's own frame
      now += 40;
      t.restart();
      paint(dog);
      fade.push_back(t.nsecsElapsed() / 1e6);
      if (shots && run == 0) target.save(QString("%1/fade-mid-zoom%2.png").arg(shots).arg(zoom));
    }
    std::printf("zoom %d: a fade's frame (its element) median %.4f ms; a whole repaint median %.3f ms\n", zoom,
                median(fade), median(whole));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  PictureSet pictures;
  if (argc > 2) pictures = PictureSet::load(argv[2]);
  paint_times(pictures, argc > 3 ? argv[3] : nullptr);
  double sum[3] = {0, 0, 0};
  for (int round = 0; round < 2; ++round) {
    for (PanelMode mode : {PanelMode::Off, PanelMode::Ghost, PanelMode::Real}) {
      const Result r = measure(mode, seconds, pictures);
      sum[static_cast<int>(mode)] += r.cpu_percent;
      std::printf("panel %-6s %6.2f %% of one core over %d s, %ld paints, best score %d\n",
                  std::string(panel_mode_name(mode)).c_str(), r.cpu_percent, seconds, r.paints, r.best);
    }
  }
  std::printf("mean: off %.2f %%, ghost %.2f %%, real %.2f %%\n", sum[0] / 2, sum[1] / 2, sum[2] / 2);
  return 0;
}
