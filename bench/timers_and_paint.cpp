// Prints how late the Qt-backed game timers tick against their schedule, and
// how long the game window takes to repaint all of itself and one dirty area.
//
//   timers_and_paint [pictures-folder]
//
// Run it by hand on an idle machine (QT_QPA_PLATFORM=offscreen works).
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "application.h"
#include "game_window.h"
#include "qt_timer_host.h"
#include "timer/game_timer.h"

using namespace zampo;

namespace {

void report(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  auto pct = [&](double p) { return v[std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1)))]; };
  std::printf("%-28s n=%-5zu median %.3f  p99 %.3f  max %.3f ms\n", what, v.size(), pct(0.5), pct(0.99), v.back());
}

void measure_timer(unsigned interval, int seconds) {
  QtTimerHost host;
  QElapsedTimer clock;
  std::vector<double> late;
  double armed_at = 0;
  long ticks = 0;
  GameTimer timer(host, "bench", interval, [&] {
    ++ticks;
    const double now = clock.nsecsElapsed() / 1e6;
    late.push_back(now - (armed_at + ticks * static_cast<double>(interval)));
  });
  clock.start();
  armed_at = clock.nsecsElapsed() / 1e6;
  timer.set_enabled(true);
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  timer.set_enabled(false);
  // The schedule drifts by the lateness of a tick only if ticks are rescheduled from their
  // delivery: report lateness against the ideal grid and against the previous tick.
  std::vector<double> period_error;
  char label[64];
  std::snprintf(label, sizeof label, "interval %u ms (vs grid)", interval);
  report(label, late);
  for (std::size_t i = 1; i < late.size(); ++i) period_error.push_back(late[i] - late[i - 1]);
  std::snprintf(label, sizeof label, "interval %u ms (tick gap-%u)", interval, interval);
  if (!period_error.empty()) report(label, period_error);
}

}  // namespace

int main(int argc, char** argv) {
  prepare_qt_environment();  // Qt prepared as the program prepares it
  QApplication app(argc, argv);

  std::printf("Timer lateness, Qt::PreciseTimer\n");
  measure_timer(1, 3);
  measure_timer(100, 5);
  measure_timer(450, 9);

  PictureSet pictures;
  if (argc > 1) {
    pictures = PictureSet::load(argv[1]);
  } else {
    std::array<QImage, ElementCount> images{};
    for (int i = 0; i < ElementCount; ++i) {
      const auto& s = kElements[i];
      if (!s.has_own_asset()) continue;
      images[i] = QImage(s.width, s.height, QImage::Format_RGB32);
      images[i].fill(QColor::fromHsv((i * 37) % 360, 200, 200));
    }
    pictures = PictureSet::from_images(images);
  }
  zampo::Display display;
  for (int i = 0; i < ElementCount; ++i) display.show(static_cast<ElementId>(i));
  display.hide(Im_BaseTop);
  GameWindow window(pictures);
  window.set_display(&display);
  QImage target(380, 580, QImage::Format_RGB32);

  auto time_render = [&](const QRegion& region, int runs) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      window.render(&target, QPoint(), region, QWidget::DrawWindowBackground | QWidget::DrawChildren);
      v.push_back(t.nsecsElapsed() / 1e6);
    }
    return v;
  };
  std::printf("\nRepaint (all segments shown, into an RGB32 image)\n");
  report("whole window 380x580", time_render(QRegion(0, 0, 380, 580), 300));
  report("dirty rect Im_Zampo2down", time_render(QRegion(147, 132, 22, 28), 3000));
  report("dirty rect screen 273x153", time_render(QRegion(56, 80, 273, 153), 1000));
  return 0;
}
