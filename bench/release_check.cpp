// How long a release waits where the X server sends a release before each
// repeat (detectable auto-repeat turned off here): the time from each release
// that Qt does not flag as a repeat to the answer of the mark sent through the
// server at it, while xdotool holds the space bar for a few seconds.
//
//   xvfb-run -a -s '-screen 0 1024x768x24 -noreset' build/bench/bench_release_check [seconds] [busy processes]
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProcess>
#include <QWidget>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "window_system.h"
#include "x11_event_marker.h"

namespace {

class KeyWindow : public QWidget {
 public:
  std::function<void(const QKeyEvent&)> released;

 protected:
  void keyReleaseEvent(QKeyEvent* event) override { released(*event); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 8;
  const int busy = argc > 2 ? std::atoi(argv[2]) : 0;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::fprintf(stderr, "runs on an X server\n");
    return 2;
  }
  zampo::x11_detectable_auto_repeat(false);
  QElapsedTimer clock;
  clock.start();
  std::vector<double> sent, waits;
  int releases = 0;
  auto marker =
      zampo::X11EventMarker::create([&] { waits.push_back(clock.nsecsElapsed() / 1e6 - sent[waits.size()]); });
  KeyWindow window;
  window.released = [&](const QKeyEvent& e) {
    ++releases;
    if (e.isAutoRepeat()) return;
    sent.push_back(clock.nsecsElapsed() / 1e6);
    marker->send();
  };
  window.resize(100, 100);
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) return 1;

  std::vector<QProcess*> load;
  for (int i = 0; i < busy; ++i) {
    load.push_back(new QProcess(&app));
    load.back()->start("sh", {"-c", "while :; do :; done"});
  }
  QProcess xdotool;
  xdotool.start("xdotool", {"keydown", "space", "sleep", QString::number(seconds), "keyup", "space"});
  // The event loop runs as in the program: no test wait, which sleeps between its rounds.
  QEventLoop loop;
  QObject::connect(&xdotool, &QProcess::finished, &loop, &QEventLoop::quit);
  loop.exec();
  QTest::qWait(200);
  for (QProcess* p : load) p->kill();
  for (QProcess* p : load) p->waitForFinished();

  std::sort(waits.begin(), waits.end());
  std::printf("%d releases from the server, %zu not flagged by Qt, %d busy processes\n", releases, waits.size(), busy);
  if (!waits.empty())
    std::printf("wait for the mark: min %.3f, median %.3f, max %.3f ms\n", waits.front(), waits[waits.size() / 2],
                waits.back());
  return 0;
}
