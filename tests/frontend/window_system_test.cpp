// The plugin the program asks Qt for: X11 in a Wayland session that also
// offers an X display, unless the user chose one.
#include "window_system.h"

#include <QMap>
#include <QtTest>

using namespace zampo;

class WindowSystemTest : public QObject {
  Q_OBJECT

 private slots:
  // An empty choice means that nothing is asked for and Qt picks its plugin as usual.
  void platformChoice_data() {
    QTest::addColumn<QStringList>("environment");  // NAME=value
    QTest::addColumn<QStringList>("arguments");    // after the program's name
    QTest::addColumn<QByteArray>("choice");
    const QStringList both{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"};
    // Qt tries the plugins of such a list from left to right, so Wayland remains the fallback if
    // X11 cannot start.
    const QByteArray x11_first = "xcb;wayland";
    QTest::newRow("Wayland and X") << both << QStringList{} << x11_first;
    // The session type alone marks Wayland here, with no WAYLAND_DISPLAY set, and unrelated
    // arguments do not count as a choice.
    QTest::newRow("a Wayland session by its type, and X")
        << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=:1"} << QStringList{"--zoom", "2"} << x11_first;
    QTest::newRow("Wayland only") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QStringList{} << QByteArray();
    QTest::newRow("X only") << QStringList{"DISPLAY=:0", "XDG_SESSION_TYPE=x11"} << QStringList{} << QByteArray();
    QTest::newRow("no display at all") << QStringList{} << QStringList{} << QByteArray();
    QTest::newRow("QT_QPA_PLATFORM chosen")
        << both + QStringList{"QT_QPA_PLATFORM=wayland"} << QStringList{} << QByteArray();
    QTest::newRow("QT_QPA_PLATFORM empty is no choice")
        << both + QStringList{"QT_QPA_PLATFORM="} << QStringList{} << x11_first;
    QTest::newRow("-platform chosen") << both << QStringList{"-platform", "wayland"} << QByteArray();
    QTest::newRow("--platform chosen") << both << QStringList{"--zoom", "3", "--platform", "wayland"} << QByteArray();
    QTest::newRow("-platform without a value is no choice") << both << QStringList{"-platform"} << x11_first;
  }
  void platformChoice() {
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, choice);
    QMap<QByteArray, QByteArray> env;
    for (const QString& entry : environment) {
      // The split is at the first equals sign, so QT_QPA_PLATFORM= gives a variable that is set
      // but empty.
      const qsizetype eq = entry.indexOf('=');
      env[entry.left(eq).toUtf8()] = entry.mid(eq + 1).toUtf8();
    }
    // The choice reads its variables through this function, so the rows do not depend on the
    // environment the test runs in. A name not in the map gives a null QByteArray.
    const auto read = [&env](const char* name) { return env.value(name); };
    QCOMPARE(platform_choice(read, QStringList{"zampo"} + arguments), choice);
  }
};

// No application object is created, so the test needs no display or platform plugin.
QTEST_APPLESS_MAIN(WindowSystemTest)
#include "window_system_test.moc"
