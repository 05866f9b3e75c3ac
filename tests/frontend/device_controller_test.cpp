// The device controller between the game window and the engine: events of the
// window reach the device's handlers, changes come back as repaints, and an
// error a handler raises is reported and ends only that handler.
#include "device_controller.h"

#include <QSignalSpy>
#include <QtTest>

#include "fakes.h"
#include "game_window.h"
#include "no_pictures.h"
#include "recorded_game.h"
#include "replay/replayer.h"
#include "settings_values.h"
#include "virtual_timer_host.h"

using namespace zampo;

namespace {

using testing::no_pictures;

QPoint centre_of(ElementId id) {
  const auto& s = element_info(id);
  return {s.left + s.width / 2, s.top + s.height / 2};
}

// A controller over fakes, attached to a game window; reported errors are recorded.
struct Rig {
  testing::FixedClock clock;
  testing::ScriptedRandom random;
  testing::RecordingSoundLibrary sound_library;
  testing::MemorySettings settings;
  testing::FakeWindow window_host;
  DeviceController controller{{clock, random, sound_library, settings, window_host}};
  GameWindow window{no_pictures()};
  QList<QPair<QWidget*, QString>> reported;

  Rig() {
    controller.report_error = [this](QWidget* parent, const QString& text) { reported.append({parent, text}); };
    window.attach(controller);
  }
};

// Virtual timers that log every tick: which timer, at what time.
struct LoggedTimers : VirtualTimerHost {
  std::vector<std::pair<int, std::uint64_t>> ticks;
  int add_timer(Tick tick) override {
    const int id = static_cast<int>(count_++);
    return VirtualTimerHost::add_timer([this, id, tick] {
      ticks.emplace_back(id, now());
      tick();
    });
  }

 private:
  std::size_t count_ = 0;
};

// A controller on virtual timers, with a mute switch that records.
struct TimedRig {
  testing::FixedClock clock;
  testing::SeededRandom random{7};
  testing::RecordingSoundLibrary sound_library;
  testing::MemorySettings settings;
  testing::FakeWindow window_host;
  LoggedTimers timers;
  std::vector<bool> mutes;
  DeviceController controller{
      {clock, random, sound_library, settings, window_host, &timers, [this](bool muted) { mutes.push_back(muted); }}};
  QList<QString> reported;

  TimedRig() {
    controller.report_error = [this](QWidget*, const QString& text) { reported.append(text); };
  }
  void click(ElementId id) {
    const auto& s = element_info(id);
    controller.mouse_down(id, MouseButton::Left, {}, s.width / 2, s.height / 2);
    controller.mouse_up(id, MouseButton::Left, {}, s.width / 2, s.height / 2);
  }
  // The lid opened and GAME A pressed: the intro and its timers run.
  void start_game() {
    controller.form_create();
    click(Sh_Open);
    click(Puls_GameA);
  }
};

// Records the areas the window paints.
struct PaintLog : QObject {
  QRegion painted;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

}  // namespace

class DeviceControllerTest : public QObject {
  Q_OBJECT

 private slots:
  void aClickOnTheLidReachesTheDeviceAndComesBackAsRepaints() {
    Rig r;
    r.controller.form_create();
    QSignalSpy dirty(&r.controller, &DeviceController::dirty);
    QTest::mousePress(&r.window, Qt::LeftButton, {}, centre_of(Sh_Open));
    QTest::mouseRelease(&r.window, Qt::LeftButton, {}, centre_of(Sh_Open));
    QVERIFY(r.controller.device().LidOpen);
    QVERIFY(!r.controller.display().visible(Im_BaseTop));
    QVERIFY(dirty.count() > 0);
    QVERIFY(r.reported.isEmpty());
  }

  // The changes are on the window when the handler returns, before the event
  // loop runs again; a handler that raises is painted as far as it got.
  void aHandlersChangesArePaintedBeforeItReturns() {
    const auto& lid = element_info(Im_BaseTop);
    const QRect lid_area(lid.left, lid.top, lid.width, lid.height);
    for (const bool raises : {false, true}) {
      Rig r;
      r.controller.form_create();
      r.window.show_for_play();
      QVERIFY(QTest::qWaitForWindowExposed(&r.window));
      QCoreApplication::processEvents();
      PaintLog log;
      r.window.installEventFilter(&log);
      r.controller.run([&] {
        r.controller.device().display().hide(Im_BaseTop);
        if (raises) throw std::runtime_error("after the change");
      });
      QVERIFY2((QRegion(lid_area) - log.painted).isEmpty(), raises ? "raising handler" : "plain handler");
      QCOMPARE(r.reported.size(), raises ? 1 : 0);
    }
  }

  void anErrorOfAWindowHandlerIsReportedOverTheGameWindowAndTheProgramGoesOn() {
    Rig r;
    r.settings.other_type["hiscorea"] = true;
    r.controller.form_create();
    QCOMPARE(r.reported.size(), 1);
    QCOMPARE(r.reported[0].first, &r.window);
    QVERIFY(r.reported[0].second.contains("HiScoreA"));
    // The handler ended at the failing read; the next event is handled as usual.
    r.settings.other_type.clear();
    r.controller.form_create();
    QCOMPARE(r.reported.size(), 1);
    QCOMPARE(r.controller.device().GameMode, int(ModeAllSegments));
  }

  // Paused for 5 s at any moment, every timer's ticks come exactly 5 s later
  // than they would have: each kept the time it had left.
  void aPauseKeepsEachTimersRemainingTime() {
    constexpr std::uint64_t kPlay = 10000;  // the intro, then the game
    TimedRig plain;
    plain.start_game();
    plain.timers.advance(kPlay);
    const auto& ticks = plain.timers.ticks;
    std::set<int> ids;
    for (const auto& t : ticks) ids.insert(t.first);
    QVERIFY2(ids.size() >= 2, "the game runs more than one timer");
    // Paused 120 ms before a tick that comes after the first few.
    const auto due = std::find_if(ticks.begin(), ticks.end(),
                                  [&](const auto& t) { return t.first != ticks.front().first && t.second >= 300; });
    QVERIFY(due != ticks.end());
    const std::uint64_t pause_at = due->second - 120;

    TimedRig paused;
    paused.start_game();
    paused.timers.advance(pause_at);
    paused.controller.toggle_pause();
    QVERIFY(paused.controller.paused());
    const auto before = paused.timers.ticks.size();
    paused.timers.advance(5000);
    QCOMPARE(paused.timers.ticks.size(), before);
    paused.controller.toggle_pause();
    QVERIFY(!paused.controller.paused());
    paused.timers.advance(kPlay - pause_at);

    auto expected = ticks;
    for (auto& t : expected) {
      if (t.second > pause_at) t.second += 5000;
    }
    QCOMPARE(paused.timers.ticks, expected);
    QVERIFY(std::count(expected.begin(), expected.end(), std::pair(due->first, pause_at + 5000 + 120)) == 1);
  }

  void pausingStopsTheSoundAndSaysSo() {
    TimedRig r;
    r.controller.form_create();
    QVERIFY(r.controller.start_sound(1));
    r.controller.set_sound_enabled(true);
    QSignalSpy state(&r.controller, &DeviceController::state_changed);
    r.sound_library.calls.clear();
    r.controller.set_paused(true);
    QCOMPARE(r.sound_library.calls, std::vector<std::string>({"Stop -3"}));
    r.controller.set_paused(true);  // already paused: nothing more
    r.controller.set_paused(false);
    QCOMPARE(state.count(), 2);
    QCOMPARE(state[0], QVariantList({true, false}));
    QCOMPARE(state[1], QVariantList({false, false}));
  }

  // While paused the device's keys and buttons do nothing; releases of what
  // it saw pressed reach it on resuming; dragging the window goes on.
  void whilePausedKeysAndButtonsDoNothingButDraggingGoesOn() {
    TimedRig r;
    r.controller.form_create();
    Device& d = r.controller.device();
    r.controller.key_down(keys::kControl);
    QVERIFY(!d.display().visible(Puls_Hit));
    r.controller.set_paused(true);
    r.click(Sh_Open);
    QVERIFY(!d.LidOpen);
    r.controller.key_up(keys::kControl);
    QVERIFY2(!d.display().visible(Puls_Hit), "the screen stays as it is");
    r.controller.key_down(keys::kLeft);
    r.controller.key_up(keys::kLeft);  // pressed while paused: its release is not held back
    r.controller.mouse_down(Im_Base, MouseButton::Left, {}, 10, 10);
    r.controller.mouse_move(Im_Base, {.left = true}, 30, 50);
    r.controller.mouse_up(Im_Base, MouseButton::Left, {}, 30, 50);
    QCOMPARE(QPoint(r.window_host.x, r.window_host.y), QPoint(-400 + 20, 40));
    r.controller.set_paused(false);
    QVERIFY(d.display().visible(Puls_Hit));
    QVERIFY(!d.LidOpen);
    r.click(Sh_Open);
    QVERIFY(d.LidOpen);
    QVERIFY(r.reported.isEmpty());
  }

  // M mutes and unmutes, the choice stored and taken up at the next start.
  void muteIsToggledAndStored() {
    TimedRig r;
    r.controller.form_create();
    QCOMPARE(r.mutes, std::vector<bool>({false}));
    r.controller.toggle_mute();
    QVERIFY(r.controller.muted());
    r.controller.toggle_mute();
    r.controller.toggle_mute();
    QCOMPARE(r.mutes, std::vector<bool>({false, true, false, true}));
    QCOMPARE(r.settings.writes, std::vector<std::string>({"Muted=1", "Muted=0", "Muted=1"}));

    TimedRig next;
    next.settings.text = r.settings.text;
    next.controller.form_create();
    QVERIFY(next.controller.muted());
    QCOMPARE(next.mutes, std::vector<bool>({true}));
  }

  void aWindowLeftPausesOnlyWhenTheStoredSettingAsks_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("pauses");
    QTest::newRow("missing") << QString() << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("out of range") << "2" << false;
  }
  void aWindowLeftPausesOnlyWhenTheStoredSettingAsks() {
    QFETCH(QString, stored);
    QFETCH(bool, pauses);
    TimedRig r;
    if (!stored.isNull()) r.settings.text["pausewheninactive"] = stored.toStdString();
    r.controller.form_create();
    r.controller.window_inactive();
    QCOMPARE(r.controller.paused(), pauses);
    r.controller.window_active();
    QVERIFY(!r.controller.paused());
  }

  // A pause of the player's own outlasts the window's coming back; one made by
  // leaving the window ends there, unless the player resumed and paused again.
  void onlyAPauseMadeByLeavingTheWindowEndsWhenItComesBack() {
    TimedRig r;
    r.settings.text["pausewheninactive"] = "1";
    r.controller.form_create();
    r.controller.toggle_pause();
    r.controller.window_inactive();
    r.controller.window_active();
    QVERIFY(r.controller.paused());
    r.controller.toggle_pause();
    r.controller.window_inactive();
    r.controller.toggle_pause();
    r.controller.toggle_pause();
    r.controller.window_active();
    QVERIFY(r.controller.paused());
  }

  // Through the window: P and Pause pause and resume, M mutes, the title says so.
  void theWindowsKeysPauseAndMuteAndTheTitleSaysSo() {
    Rig r;
    r.controller.form_create();
    QCOMPARE(r.window.windowTitle(), QString(kGameWindowTitle));
    QTest::keyClick(&r.window, Qt::Key_P);
    QVERIFY(r.controller.paused());
    QCOMPARE(r.window.windowTitle(), QString(kGameWindowTitle) + " - Paused");
    QTest::keyClick(&r.window, Qt::Key_M);
    QVERIFY(r.controller.muted());
    QCOMPARE(r.window.windowTitle(), QString(kGameWindowTitle) + " - Paused - Muted");
    QTest::keyPress(&r.window, Qt::Key_Control);
    QVERIFY(r.controller.display().visible(Puls_Hit));
    QTest::keyRelease(&r.window, Qt::Key_Control);
    QTest::qWait(2 * kReleaseHoldMs);
    QTest::keyClick(&r.window, Qt::Key_Pause);
    QVERIFY(!r.controller.paused());
    QTest::keyClick(&r.window, Qt::Key_M);
    QCOMPARE(r.window.windowTitle(), QString(kGameWindowTitle));
    QTest::keyPress(&r.window, Qt::Key_Control);
    QVERIFY(!r.controller.display().visible(Puls_Hit));
  }

  void soundStartReportsAMissingFirstSample() {
    Rig ok;
    QVERIFY(ok.controller.start_sound(1));
    Rig broken;
    broken.sound_library.missing = {"Chance.wav"};
    QVERIFY(!broken.controller.start_sound(2));
  }

  void theSoundChoiceIsStoredUnderOneName() {
    Rig r;
    QCOMPARE(r.controller.stored_sound_mode(), -1);
    r.controller.store_sound_mode(2);
    QCOMPARE(r.controller.stored_sound_mode(), 2);
    QCOMPARE(r.settings.writes, std::vector<std::string>({"SoundMode=2"}));
  }

  // The inputs of the window's slots are recorded as they reach the device: a
  // release held back by a pause when the pause ends, with the paused time left out.
  void aGamePlayedThroughTheControllerIsRecordedAndVerifies() {
    testing::FixedClock clock;
    testing::RecordingSoundLibrary sound_library;
    testing::MemorySettings settings;
    testing::FakeWindow window_host;
    VirtualTimerHost timers;
    testing::VirtualDayRandom random{timers};
    std::vector<replay::Record> records;
    DeviceController controller{{clock,
                                 random,
                                 sound_library,
                                 settings,
                                 window_host,
                                 &timers,
                                 {},
                                 &random,
                                 replay::RecorderHooks{[&] { return timers.now() * 1000; },
                                                       [&] { return random.started_at(); },
                                                       "test",
                                                       [&](replay::Record&& r) { records.push_back(std::move(r)); },
                                                       {}}}};
    controller.form_create();
    for (ElementId id : {Sh_Open, Puls_GameA}) {
      controller.mouse_down(id, MouseButton::Left, ShiftState{.left = true}, 1, 1);
      controller.mouse_up(id, MouseButton::Left, {}, 1, 1);
    }
    timers.advance(8000);
    controller.key_down(keys::kRight);
    controller.set_paused(true);
    controller.key_up(keys::kRight);
    timers.advance(60000);
    controller.set_paused(false);
    timers.advance(3000);
    controller.end_recording();

    QCOMPARE(records.size(), std::size_t{1});
    const replay::Record& r = records[0];
    QCOMPARE(r.ending, replay::Ending::Closed);
    QCOMPARE(r.duration_ms, std::uint64_t{11000});
    std::vector<std::string> keys;
    for (const replay::Event& e : r.events) {
      if (e.kind == replay::EventKind::KeyDown || e.kind == replay::EventKind::KeyUp) {
        keys.push_back(std::to_string(e.ms) + (e.kind == replay::EventKind::KeyDown ? " down " : " up ") +
                       std::to_string(e.key));
      }
    }
    QCOMPARE(keys, std::vector<std::string>({"8000 down 39", "8000 up 39"}));
    const replay::Record read = replay::parse_record(replay::to_text(r));
    const replay::Verdict v = replay::verify(read);
    QVERIFY2(v.verified(read), v.mismatch ? v.mismatch->what.c_str() : "score");
    QCOMPARE(controller.device().ZampoPos, 3);
  }
};

QTEST_MAIN(DeviceControllerTest)
#include "device_controller_test.moc"
