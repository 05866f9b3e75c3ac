// The keyboard's keys as the device sees them, from scripted window-system
// events in virtual time through HeldKeys and the engine's input layer it
// feeds: what is a new press (the only kind a shortcut acts on), what is a
// repeat, when a release goes through, and CTRL's own repeat.
#include "held_keys.h"

#include <QtTest>
#include <array>
#include <sstream>
#include <vector>

#include "virtual_timer_host.h"

using namespace zampo;

namespace {

// How the window system's releases are taken: at once (Final), held until the
// window system answers (Checked), or held for a while where nothing can be
// asked (Checked without check_releases).
enum class Mode { Final, Checked, Timed };

// A script is a list of "at event" items separated by commas; the event is
// P (press), p (press flagged as auto-repeat), R, r (the same for releases)
// followed by the key code, F for the focus lost, or C for the window
// system's answer to the oldest question. The system's time stamp of a key
// event is its arrival time unless "@stamp" follows.
// The log has one line per thing the device gets, "at down|up key" (a repeat
// is a press to the device), one per question asked, "at check", and for a
// key that does not play (F2, 113), which the layer never hears of, what its
// press is: "at new|repeat key".
QString run(const QString& script, Mode mode, RepeatTiming timing = {500, 40}) {
  VirtualTimerHost host;
  std::ostringstream log;
  const auto note = [&](const char* what, int vk) { log << host.now() << ' ' << what << ' ' << vk << '\n'; };
  InputSink sink;
  sink.key_down = [&](int vk) { note("down", vk); };
  sink.key_up = [&](int vk) { note("up", vk); };
  InputLayer layer(host, sink, timing);
  std::function<void()> check_releases;
  if (mode == Mode::Checked) check_releases = [&] { log << host.now() << " check\n"; };
  const auto plays = [](int key) { return key == 113 ? 0 : key; };
  HeldKeys keys(host, layer, plays, mode == Mode::Final ? KeyReleases::Final : KeyReleases::Checked, check_releases);
  for (const QString& item : script.split(',', Qt::SkipEmptyParts)) {
    const QStringList parts = item.trimmed().split(' ');
    const std::uint64_t at = parts[0].toULongLong();
    host.advance(at - host.now());
    const QString event = parts[1];
    if (event == "F") {
      keys.focus_lost();
      continue;
    }
    if (event == "C") {
      keys.releases_checked();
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
    const HeldKeys::Press press = keys.press(vk, stamp, flagged);
    if (plays(vk) == 0) note(press == HeldKeys::Press::New ? "new" : "repeat", vk);
  }
  host.advance(1000);
  return QString::fromStdString(log.str());
}

void add_cases(Mode mode, const std::vector<std::array<const char*, 3>>& cases) {
  for (const auto& [name, script, seen] : cases) QTest::newRow(name) << mode << QString(script) << QString(seen);
}

}  // namespace

Q_DECLARE_METATYPE(Mode)

class HeldKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void sequences_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("seen");
    // 37 is the left arrow, 39 the right arrow, 17 CTRL, 113 F2.
    // Releases that are the key going up: an X server with detectable
    // auto-repeat sends presses and one release, Wayland flagged pairs.
    add_cases(
        Mode::Final,
        {{
            {"detectable repeat: the presses are repeats, the release goes through at once",
             "100 P37, 760 P37, 800 P37, 900 R37", "100 down 37\n760 down 37\n800 down 37\n900 up 37\n"},
            {"Wayland: Qt's flagged pairs are repeats, the release goes through at once",
             "100 P37, 760 r37, 760 p37, 800 r37, 800 p37, 900 R37",
             "100 down 37\n760 down 37\n800 down 37\n900 up 37\n"},
            {"F2 held: one new press", "100 P113, 760 P113, 800 P113, 840 P113, 900 R113",
             "100 new 113\n760 repeat 113\n800 repeat 113\n840 repeat 113\n"},
            {"two presses a few ms apart are two: nothing pairs by time stamp", "100 P39, 150 R39, 152 P39, 200 R39",
             "100 down 39\n150 up 39\n152 down 39\n200 up 39\n"},
            {"CTRL held repeats after the delay at the rate, and stops at its release", "100 P17, 700 R17",
             "100 down 17\n600 down 17\n640 down 17\n680 down 17\n700 up 17\n"},
            {"the system's own repeats of CTRL are dropped", "100 P17, 610 P17, 650 p17, 700 R17",
             "100 down 17\n600 down 17\n640 down 17\n680 down 17\n700 up 17\n"},
            {"only the key pressed last repeats: an arrow stops CTRL", "100 P17, 300 P37, 960 P37, 1000 R37, 1100 R17",
             "100 down 17\n300 down 37\n960 down 37\n1000 up 37\n1100 up 17\n"},
            {"only the key pressed last repeats: CTRL stops an arrow",
             "100 P37, 760 P37, 800 P17, 840 P37, 1350 R17, 1400 R37",
             "100 down 37\n760 down 37\n800 down 17\n1300 down 17\n1340 down 17\n1350 up 17\n1400 up 37\n"},
            {"focus lost: CTRL stops, the device gets its release, the next press is new",
             "100 P17, 620 F, 900 P17, 950 R17", "100 down 17\n600 down 17\n620 up 17\n900 down 17\n950 up 17\n"},
            {"a key held since before the focus came repeats, but is no new press (the window flags it)",
             "100 P113, 200 F, 760 p113, 800 P113, 900 R113", "100 new 113\n760 repeat 113\n800 repeat 113\n"},
            {"an arrow held through a focus loss goes up, and its next repeat holds it again",
             "100 P37, 200 F, 760 p37, 800 P37, 900 R37",
             "100 down 37\n200 up 37\n760 down 37\n800 down 37\n900 up 37\n"},
        }});
    // An X server that sends a release before each repeat: a release waits
    // for the answer to the question asked after it.
    add_cases(Mode::Checked,
              {{
                  {"X11 repeat, both halves together: flagged, a repeat; the release waits for the answer",
                   "100 P37, 760 r37, 760 p37, 800 r37, 800 p37, 900 R37, 901 C",
                   "100 down 37\n760 down 37\n800 down 37\n900 check\n901 up 37\n"},
                  {"X11 repeat whose press comes after its release, before the answer: a repeat",
                   "100 P37, 760 R37, 775 P37@760, 776 C, 900 R37, 901 C",
                   "100 down 37\n760 check\n775 down 37\n900 check\n901 up 37\n"},
                  {"the two halves stamped a few ms apart", "100 P37, 760 R37@760, 775 P37@764, 776 C, 900 R37, 901 C",
                   "100 down 37\n760 check\n775 down 37\n900 check\n901 up 37\n"},
                  {"its press after the answer: the key is held again, by the time stamp",
                   "100 P37, 760 R37, 761 C, 800 P37@760, 840 r37, 840 p37, 900 R37, 901 C",
                   "100 down 37\n760 check\n761 up 37\n800 down 37\n840 down 37\n900 check\n901 up 37\n"},
                  {"an arrow held under load: one press and one release, whatever the repeats look like",
                   "100 P39, 760 R39, 770 P39@760, 771 C, 800 r39, 800 p39, 840 R39, 845 P39@841, 846 C, 900 "
                   "R39, 902 C",
                   "100 down 39\n760 check\n770 down 39\n800 down 39\n840 check\n845 down 39\n900 check\n"
                   "902 up 39\n"},
                  {"F2 held under load: one new press", "100 P113, 760 R113, 770 P113@760, 771 C, 800 r113, 800 p113",
                   "100 new 113\n760 check\n770 repeat 113\n800 repeat 113\n"},
                  {"repeats without releases, flagged or not", "100 P37, 600 P37, 640 p37, 700 R37, 701 C",
                   "100 down 37\n600 down 37\n640 down 37\n700 check\n701 up 37\n"},
                  {"two quick presses are two: the first release goes through first",
                   "100 P39, 150 R39, 165 P39, 166 C, 200 R39, 201 C",
                   "100 down 39\n150 check\n165 up 39\n165 down 39\n200 check\n201 up 39\n"},
                  {"without time stamps nothing pairs", "100 P39@0, 150 R39@0, 151 P39@0, 152 C, 200 R39@0, 201 C",
                   "100 down 39\n150 check\n151 up 39\n151 down 39\n200 check\n201 up 39\n"},
                  {"two releases, then the answers: each release waits for its own",
                   "100 P37, 200 P39, 500 R37, 510 R39, 520 C, 530 C",
                   "100 down 37\n200 down 39\n500 check\n510 check\n520 up 37\n530 up 39\n"},
                  {"an answer to nothing hands on nothing later", "100 C, 200 P37, 300 R37, 301 C",
                   "200 down 37\n300 check\n301 up 37\n"},
                  {"no answer: the release goes through after the limit", "100 P37, 200 R37",
                   "100 down 37\n200 check\n450 up 37\n"},
                  {"an answer after the limit is no answer to a later release",
                   "100 P37, 200 R37, 500 P37, 600 R37, 610 C, 620 C",
                   "100 down 37\n200 check\n450 up 37\n500 down 37\n600 check\n620 up 37\n"},
                  {"a CTRL repeat that came apart: no release, the repeat goes on",
                   "100 P17, 610 R17, 615 P17@610, 616 C, 700 R17, 701 C",
                   "100 down 17\n600 down 17\n610 check\n640 down 17\n680 down 17\n700 check\n701 up 17\n"},
                  {"focus lost: a release held back goes through at once", "100 P17, 200 R17, 210 F, 220 C",
                   "100 down 17\n200 check\n210 up 17\n"},
                  {"a key held since before the focus came repeats, but is no new press",
                   "100 P113, 200 F, 760 r113, 760 p113, 800 R113, 805 P113@800, 806 C",
                   "100 new 113\n760 repeat 113\n800 check\n805 repeat 113\n"},
              }});
    // The same where the window system cannot be asked: a release waits 30 ms.
    add_cases(Mode::Timed, {{
                               {"timed: X11 repeat whose press comes after its release: still a repeat",
                                "100 P37, 760 R37, 775 P37@760, 900 R37", "100 down 37\n775 down 37\n930 up 37\n"},
                               {"timed: two quick presses are two", "100 P39, 150 R39, 165 P39, 200 R39",
                                "100 down 39\n165 up 39\n165 down 39\n230 up 39\n"},
                           }});
  }
  void sequences() {
    QFETCH(Mode, mode);
    QFETCH(QString, script);
    QFETCH(QString, seen);
    QCOMPARE(run(script, mode), seen);
  }
};

QTEST_MAIN(HeldKeysTest)
#include "held_keys_test.moc"
