// Controller events reach the device on the UI thread through the game
// window's input layer: CTRL and the arrows as keys in any state, Start and
// Back as the Game A and Game B buttons whenever the window would take a
// click, the lid closed included (the device's rules then refuse all but the
// face going down, as under the mouse).
#include "pad_link.h"

#include <QMenu>
#include <QtTest>
#include <deque>

#include "device_controller.h"
#include "fakes.h"
#include "game_window.h"
#include "no_pictures.h"

using namespace zampo;

namespace {

using testing::no_pictures;

// Hands out one batch of events per poll.
class BatchPadSource : public PadEventSource {
 public:
  std::deque<std::vector<PadEvent>> batches;
  int pads = 1;
  std::vector<PadEvent> poll() override {
    if (batches.empty()) return {};
    auto next = batches.front();
    batches.pop_front();
    return next;
  }
  int attached() const override { return pads; }
};

PadEvent button(PadControl c, bool down) { return {PadEvent::Kind::Control, 1, c, down ? 1 : 0}; }

struct Rig {
  std::unique_ptr<testing::TestRig> fakes = std::make_unique<testing::TestRig>();
  DeviceController controller{{fakes->clock, fakes->random, fakes->sound_library, fakes->settings, fakes->window}};
  GameWindow window{no_pictures()};
  BatchPadSource source;
  PadLink link{source, window};
  QStringList errors;

  Rig() {
    controller.report_error = [this](QWidget*, const QString& text) { errors << text; };
    window.attach(controller);
    controller.form_create();
    window.show();
  }
  void open_lid() {
    const auto& s = element_info(Sh_Open);
    controller.mouse_up(Sh_Open, MouseButton::Left, {}, s.width / 2, s.height / 2);
  }
  void feed(PadControl c, bool down) {
    source.batches.push_back({button(c, down)});
    link.poll();
  }
  Device& device() { return controller.device(); }
  bool shown(ElementId id) { return controller.display().visible(id); }
};

}  // namespace

class PadLinkTest : public QObject {
  Q_OBJECT

 private slots:
  void gameButtons_data() {
    QTest::addColumn<int>("control");
    QTest::addColumn<bool>("lidOpen");
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<int>("face");
    QTest::addColumn<bool>("faceDown");  // while held
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("mode");  // GameMode after the release
    const int start = int(PadControl::Start), back = int(PadControl::Back), guide = int(PadControl::Guide);
    QTest::newRow("Start, lid open") << start << true << true << int(Puls_GameA) << true << true << int(ModeGameA);
    QTest::newRow("Back, lid open") << back << true << true << int(Puls_GameB) << true << true << int(ModeGameB);
    QTest::newRow("Guide, lid open") << guide << true << true << int(Puls_GameB) << true << true << int(ModeGameB);
    QTest::newRow("Start, lid closed: the face only, as a click")
        << start << false << true << int(Puls_GameA) << true << false << int(ModeAllSegments);
    QTest::newRow("Back, window hidden: nothing")
        << back << true << false << int(Puls_GameB) << false << false << int(ModeAllSegments);
  }
  void gameButtons() {
    QFETCH(int, control);
    QFETCH(bool, lidOpen);
    QFETCH(bool, windowShown);
    QFETCH(int, face);
    QFETCH(bool, faceDown);
    QFETCH(bool, started);
    QFETCH(int, mode);
    Rig r;
    if (lidOpen) r.open_lid();
    if (!windowShown) r.window.hide();
    const auto c = static_cast<PadControl>(control);

    r.feed(c, true);
    QCOMPARE(r.shown(static_cast<ElementId>(face)), !faceDown);
    QCOMPARE(r.shown(Im_BaseTop), !lidOpen);
    QCOMPARE(r.device().GameMode, int(ModeAllSegments));
    r.feed(c, false);
    QVERIFY(r.shown(static_cast<ElementId>(face)));
    QCOMPARE(r.device().GameMode, mode);
    QCOMPARE(r.device().GameRunning, started);
    QCOMPARE(r.errors, QStringList());
  }

  // The keyboard and a pad hold CTRL together: it goes up with the last.
  void aKeyAndAPadHoldOneCtrl() {
    Rig r;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(&r.window, &press);
    r.feed(PadControl::South, true);
    QApplication::sendEvent(&r.window, &release);
    QTest::qWait(2 * kReleaseHoldMs);
    QVERIFY(!r.shown(Puls_Hit));
    r.feed(PadControl::South, false);
    QVERIFY(r.shown(Puls_Hit));
  }

  // While a menu is open a click would close it, not press a button: the press
  // is refused and so is its release, even after the menu has gone.
  void anOpenMenuTakesThePressAndItsRelease() {
    Rig r;
    r.open_lid();
    QMenu menu;
    menu.addAction("item");
    menu.popup(QPoint(0, 0));
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    r.feed(PadControl::Start, true);
    menu.close();
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    r.feed(PadControl::Start, false);
    QVERIFY(r.shown(Puls_GameA));
    QCOMPARE(r.device().GameRunning, false);
  }

  // CTRL acts on the hit button's face in any state, lid closed included.
  void southAndEastAreCtrl() {
    for (PadControl c : {PadControl::South, PadControl::East}) {
      Rig r;
      r.feed(c, true);
      QVERIFY(!r.shown(Puls_Hit));
      r.feed(c, false);
      QVERIFY(r.shown(Puls_Hit));
    }
  }

  // Polled often while a pad is attached, seldom while none is.
  void pollRateFollowsAttachedPads() {
    Rig r;
    r.link.start();
    r.source.pads = 0;
    r.link.poll();
    QCOMPARE(r.link.poll_interval(), kPadIdlePollMs);
    r.source.pads = 1;
    r.link.poll();
    QCOMPARE(r.link.poll_interval(), kPadPollMs);
  }
};

QTEST_MAIN(PadLinkTest)
#include "pad_link_test.moc"
