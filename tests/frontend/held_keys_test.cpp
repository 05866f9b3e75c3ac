// The keyboard's keys as the device sees them, from scripted window-system
// events in virtual time: what is a new press (the only kind a shortcut acts
// on), what is a repeat, when a release goes through, and CTRL's own repeat.
#include "held_keys.h"

#include <QtTest>
#include <sstream>

#include "virtual_timer_host.h"

using namespace zampo;

namespace {

// A script is a list of "at event" items separated by commas; the event is
// P (press), p (press flagged as auto-repeat), R, r (the same for releases)
// followed by the key code, or F for the focus lost. The system's time stamp
// of a key event is its arrival time unless "@stamp" follows.
// The log has one line per thing the device gets: "at down|repeat|up key".
QString run(const QString& script, RepeatTiming timing = {500, 40}) {
  VirtualTimerHost host;
  std::ostringstream log;
  const auto note = [&](const char* what, int vk) { log << host.now() << ' ' << what << ' ' << vk << '\n'; };
  HeldKeys keys(host, {[&](int vk) { note("repeat", vk); }, [&](int vk) { note("up", vk); }}, timing);
  for (const QString& item : script.split(',', Qt::SkipEmptyParts)) {
    const QStringList parts = item.trimmed().split(' ');
    const std::uint64_t at = parts[0].toULongLong();
    host.advance(at - host.now());
    const QString event = parts[1];
    if (event == "F") {
      keys.focus_lost();
      continue;
    }
    const QStringList key_stamp = event.mid(1).split('@');
    const int vk = key_stamp[0].toInt();
    const std::uint64_t stamp = key_stamp.size() > 1 ? key_stamp[1].toULongLong() : at;
    const bool flagged = event[0].isLower();
    if (event[0].toUpper() == 'R') {
      keys.release(vk, stamp, flagged);
      continue;
    }
    switch (keys.press(vk, stamp, flagged)) {
      case HeldKeys::Press::New: note("down", vk); break;
      case HeldKeys::Press::Repeat: note("repeat", vk); break;
      case HeldKeys::Press::Dropped: break;
    }
  }
  host.advance(1000);
  return QString::fromStdString(log.str());
}

}  // namespace

class HeldKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void sequences_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("seen");
    // 37 is the left arrow, 17 CTRL, 113 F2.
    QTest::newRow("X11 repeat, both halves together: flagged, a repeat; the release waits 30 ms")
        << "100 P37, 760 r37, 760 p37, 800 r37, 800 p37, 900 R37"
        << "100 down 37\n760 repeat 37\n800 repeat 37\n930 up 37\n";
    QTest::newRow("X11 repeat whose press comes after its release: still a repeat")
        << "100 P37, 760 R37, 775 P37@760, 900 R37"
        << "100 down 37\n775 repeat 37\n930 up 37\n";
    QTest::newRow("the two halves stamped a few ms apart") << "100 P37, 760 R37@760, 775 P37@764, 900 R37"
                                                           << "100 down 37\n775 repeat 37\n930 up 37\n";
    QTest::newRow("its press after the release went through: the key is held again")
        << "100 P37, 760 R37, 800 P37@760, 840 r37, 840 p37, 900 R37"
        << "100 down 37\n790 up 37\n800 repeat 37\n840 repeat 37\n930 up 37\n";
    QTest::newRow("F2 held under load: one new press, whatever the repeats look like")
        << "100 P113, 760 R113, 770 P113@760, 800 r113, 800 p113, 840 R113, 845 P113@841, 900 R113"
        << "100 down 113\n770 repeat 113\n800 repeat 113\n845 repeat 113\n930 up 113\n";
    QTest::newRow("repeats without releases, flagged or not")
        << "100 P37, 600 P37, 640 p37, 700 R37"
        << "100 down 37\n600 repeat 37\n640 repeat 37\n730 up 37\n";
    QTest::newRow("two quick presses are two: the first release goes through first")
        << "100 P113, 150 R113, 165 P113, 200 R113"
        << "100 down 113\n165 up 113\n165 down 113\n230 up 113\n";
    QTest::newRow("without time stamps nothing pairs") << "100 P113@0, 150 R113@0, 151 P113@0, 200 R113@0"
                                                       << "100 down 113\n151 up 113\n151 down 113\n230 up 113\n";
    QTest::newRow("CTRL held repeats after the delay at the rate, and stops at its release")
        << "100 P17, 700 R17"
        << "100 down 17\n600 repeat 17\n640 repeat 17\n680 repeat 17\n730 up 17\n";
    QTest::newRow("the system's own repeats of CTRL are dropped")
        << "100 P17, 610 r17, 610 p17, 650 r17, 650 p17, 700 R17"
        << "100 down 17\n600 repeat 17\n640 repeat 17\n680 repeat 17\n730 up 17\n";
    QTest::newRow("a CTRL repeat that came apart: no release, the repeat goes on at the rate")
        << "100 P17, 610 R17, 615 P17@610, 700 R17"
        << "100 down 17\n600 repeat 17\n655 repeat 17\n695 repeat 17\n730 up 17\n";
    QTest::newRow("only the key pressed last repeats: an arrow stops CTRL")
        << "100 P17, 300 P37, 960 r37, 960 p37, 1000 R37, 1100 R17"
        << "100 down 17\n300 down 37\n960 repeat 37\n1030 up 37\n1130 up 17\n";
    QTest::newRow("only the key pressed last repeats: CTRL stops an arrow")
        << "100 P37, 760 r37, 760 p37, 800 P17, 840 r37, 840 p37, 1350 R17, 1400 R37"
        << "100 down 37\n760 repeat 37\n800 down 17\n1300 repeat 17\n1340 repeat 17\n1380 up 17\n1430 up 37\n";
    QTest::newRow("focus lost: CTRL stops, the device gets no release, the next press is new")
        << "100 P17, 620 F, 900 P17, 950 R17"
        << "100 down 17\n600 repeat 17\n900 down 17\n980 up 17\n";
    QTest::newRow("focus lost: a release held back goes through at once") << "100 P17, 200 R17, 210 F"
                                                                          << "100 down 17\n210 up 17\n";
    QTest::newRow("a key held since before the focus came repeats, but is no new press")
        << "100 P113, 200 F, 760 r113, 760 p113, 800 R113, 805 P113@800"
        << "100 down 113\n760 repeat 113\n805 repeat 113\n";
  }
  void sequences() {
    QFETCH(QString, script);
    QFETCH(QString, seen);
    QCOMPARE(run(script), seen);
  }

  // The delay and the rate are the timing's.
  void ctrlRepeatsAtTheGivenTiming() {
    QCOMPARE(run("0 P17, 330 R17", {250, 25}), QString("0 down 17\n250 repeat 17\n275 repeat 17\n300 repeat 17\n"
                                                       "325 repeat 17\n360 up 17\n"));
  }
};

QTEST_MAIN(HeldKeysTest)
#include "held_keys_test.moc"
