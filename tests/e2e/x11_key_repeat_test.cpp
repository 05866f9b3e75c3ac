// The desktop's key repeat read from a real X server: the test sets the
// server's delay and interval through XKB, as a desktop's keyboard settings
// do, and the program's own query reads them back.
#include <QtTest>

#include "held_keys.h"

// Last: Xlib's macros would clash with Qt's names.
#include <X11/XKBlib.h>

namespace zampo {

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
    // A connection of the test's own, as another program's would be.
    Display* settings = XOpenDisplay(nullptr);
    QVERIFY(settings);
    QVERIFY(XkbSetAutoRepeatRate(settings, XkbUseCoreKbd, delay, interval));
    XSync(settings, False);
    XCloseDisplay(settings);

    const RepeatTiming timing = desktop_repeat_timing();
    QCOMPARE(timing.delay_ms, delay);
    QCOMPARE(timing.interval_ms, interval);
  }
};

}  // namespace zampo

QTEST_MAIN(zampo::X11KeyRepeatTest)
#include "x11_key_repeat_test.moc"
