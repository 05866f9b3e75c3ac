// The device controller between the game window and the engine: events of the
// window reach the device's handlers, changes come back as repaints, and an
// error a handler raises is reported and ends only that handler.
#include "device_controller.h"

#include <QSignalSpy>
#include <QtTest>

#include "fakes.h"
#include "game_window.h"
#include "no_pictures.h"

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
      r.window.show();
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
};

QTEST_MAIN(DeviceControllerTest)
#include "device_controller_test.moc"
