// The desktop's key repeat read from a real X server: the test sets the
// server's delay and interval through XKB, as a desktop's keyboard settings
// do, and the program's own query reads them back. And a key held through the
// server's own repeat (pressed by xdotool through the server's test
// extension) releases once, with the server's detectable auto-repeat and
// without it.
#include <QKeyEvent>
#include <QProcess>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "held_keys.h"
#include "qt_timer_host.h"
#include "window_system.h"
#include "x11_event_marker.h"

// Last: Xlib's macros would clash with Qt's names.
#include <X11/XKBlib.h>

namespace zampo {

namespace {

// Sets the server's repeat from a connection of the test's own, as another program's would be.
bool set_server_repeat(unsigned delay, unsigned interval) {
  ::Display* settings = XOpenDisplay(nullptr);
  if (!settings) return false;
  const bool set = XkbSetAutoRepeatRate(settings, XkbUseCoreKbd, delay, interval);
  XSync(settings, False);
  XCloseDisplay(settings);
  return set;
}

// A window that hands its key events to a HeldKeys, which feeds the input layer.
class KeyWindow : public QWidget {
 public:
  std::function<void(const QKeyEvent&)> pressed, released;

 protected:
  void keyPressEvent(QKeyEvent* event) override { pressed(*event); }
  void keyReleaseEvent(QKeyEvent* event) override { released(*event); }
};

}  // namespace

class X11KeyRepeatTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "runs on an X server (QT_QPA_PLATFORM=xcb)");
  }

  void theServersDelayAndIntervalAreTheDesktops_data() {
    QTest::addColumn<unsigned>("delay");
    QTest::addColumn<unsigned>("interval");
    QTest::newRow("quick") << 200u << 20u;
    QTest::newRow("the server's usual") << 660u << 40u;
    QTest::newRow("slow") << 1000u << 125u;
  }
  void theServersDelayAndIntervalAreTheDesktops() {
    QFETCH(unsigned, delay);
    QFETCH(unsigned, interval);
    QVERIFY(set_server_repeat(delay, interval));

    const RepeatTiming timing = desktop_repeat_timing();
    QCOMPARE(timing.delay_ms, delay);
    QCOMPARE(timing.interval_ms, interval);
  }

  // The left arrow held for a second at a quick repeat: one new press, many
  // repeats, one release for the device. With detectable auto-repeat the
  // server sends one release and it goes through as it comes; without, the
  // server sends one before each repeat, and the device gets the last only,
  // when the server has answered the mark sent after it.
  void aHeldKeyReleasesOnce_data() {
    QTest::addColumn<bool>("detectable");
    QTest::newRow("detectable auto-repeat") << true;
    QTest::newRow("a release before each repeat") << false;
  }
  void aHeldKeyReleasesOnce() {
    QFETCH(bool, detectable);
    QVERIFY(set_server_repeat(100, 10));
    QCOMPARE(x11_detectable_auto_repeat(detectable), detectable);

    QtTimerHost timers;
    std::unique_ptr<X11EventMarker> marker;
    int news = 0, repeats = 0, ups = 0, server_releases = 0, asked = 0, answered = 0;
    bool answering = false, handling_release = false, up_as_released = false, up_by_answer = false;
    InputSink sink;
    sink.key_up = [&](int) {
      ++ups;
      up_as_released = handling_release;
      up_by_answer = answering;
    };
    InputLayer layer(timers, sink, {100, 10});
    std::function<void()> check_releases;
    if (!detectable) {
      check_releases = [&] {
        ++asked;
        marker->send();
      };
    }
    const int left = keys::kLeft;
    HeldKeys keys(
        timers, layer, [left](int key) { return key == Qt::Key_Left ? left : 0; },
        detectable ? KeyReleases::Final : KeyReleases::Checked, check_releases);
    marker = X11EventMarker::create([&] {
      ++answered;
      answering = true;
      keys.releases_checked();
      answering = false;
    });
    QVERIFY(marker);

    KeyWindow window;
    window.pressed = [&](const QKeyEvent& e) {
      if (e.key() != Qt::Key_Left) return;
      const HeldKeys::Press press = keys.press(e.key(), e.timestamp(), e.isAutoRepeat());
      news += press == HeldKeys::Press::New;
      repeats += press == HeldKeys::Press::Repeat;
    };
    window.released = [&](const QKeyEvent& e) {
      if (e.key() != Qt::Key_Left) return;
      ++server_releases;
      handling_release = true;
      keys.release(e.key(), e.timestamp(), e.isAutoRepeat());
      handling_release = false;
    };
    window.resize(100, 100);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QProcess xdotool;
    xdotool.start("xdotool", {"keydown", "Left", "sleep", "1", "keyup", "Left"});
    QVERIFY(xdotool.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(xdotool.state() == QProcess::NotRunning, 10000);
    QCOMPARE(xdotool.exitCode(), 0);
    QTRY_COMPARE(ups, 1);
    QTest::qWait(static_cast<int>(kReleaseCheckLimitMs) + 50);

    QCOMPARE(news, 1);
    QVERIFY2(repeats >= 20, qPrintable(QString("%1 repeats").arg(repeats)));
    QCOMPARE(ups, 1);
    if (detectable) {
      QCOMPARE(server_releases, 1);
      QVERIFY(up_as_released);
    } else {
      QVERIFY2(server_releases >= 20, qPrintable(QString("%1 releases from the server").arg(server_releases)));
      QCOMPARE(answered, asked);
      QVERIFY(up_by_answer);
    }
  }
};

}  // namespace zampo

QTEST_MAIN(zampo::X11KeyRepeatTest)
#include "x11_key_repeat_test.moc"
