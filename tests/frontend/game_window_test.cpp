// The game window: geometry and title, painting order and key colour,
// mouse routing and keys.
#include "game_window.h"

#include <QBackingStore>
#include <QSignalSpy>
#include <QtTest>

#include "fakes.h"

using namespace zampo;

namespace {

QImage filled(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

struct Event {
  QString kind;
  ElementId target = NoElement;
  MouseButton button = MouseButton::Left;
  int x = 0, y = 0;
  bool left_held = false;
  int key = 0;
};

// A window over its own display, recording what reaches the handlers.
struct Harness {
  std::array<QImage, ElementCount> images{};
  PictureSet pictures;
  zampo::Display display;
  std::vector<Event> events;
  std::unique_ptr<GameWindow> window;

  explicit Harness(const std::array<QImage, ElementCount>& imgs = {}, RepeatTiming key_repeat = {}) : images(imgs) {
    pictures = PictureSet::from_images(images);
    window = std::make_unique<GameWindow>(pictures, 1, key_repeat);
    GameWindow* w = window.get();
    QObject::connect(w, &GameWindow::mouseDown, [this](ElementId e, MouseButton b, ShiftState s, int x, int y) {
      events.push_back({"down", e, b, x, y, s.left});
    });
    QObject::connect(w, &GameWindow::mouseUp, [this](ElementId e, MouseButton b, ShiftState s, int x, int y) {
      events.push_back({"up", e, b, x, y, s.left});
    });
    QObject::connect(w, &GameWindow::mouseMove, [this](ElementId e, ShiftState s, int x, int y) {
      events.push_back({"move", e, MouseButton::Left, x, y, s.left});
    });
    QObject::connect(w, &GameWindow::keyDown, [this](int k) {
      events.push_back({"keydown", NoElement, MouseButton::Left, 0, 0, false, k});
    });
    QObject::connect(w, &GameWindow::keyUp, [this](int k) {
      events.push_back({"keyup", NoElement, MouseButton::Left, 0, 0, false, k});
    });
    window->set_display(&display);
  }
};

using Stored = std::map<std::string, std::string>;

QStringList keys_seen(const Harness& h) {
  QStringList seen;
  for (const auto& e : h.events) {
    if (e.kind.startsWith("key")) seen << QString("%1 %2").arg(e.kind).arg(e.key);
  }
  return seen;
}

}  // namespace

class GameWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void geometryAndTitle() {
    Harness h;
    QCOMPARE(h.window->size(), QSize(380, 580));
    QCOMPARE(h.window->pos(), QPoint(-400, 0));
    QCOMPARE(h.window->windowTitle(), QString("Zampo (Vistalunga Screen) Simulator"));
    QVERIFY(h.window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(h.window->minimumSize(), h.window->maximumSize());
  }

  // Shown at the start off the desktop, the window is neither painted nor
  // given a drawing buffer; PLAY shows it painted.
  void parkedItIsNotPaintedUntilPlay() {
    struct Paints : QObject {
      int count = 0;
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
      }
    } paints;
    Harness h;
    h.window->installEventFilter(&paints);
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    h.window->update();
    QTest::qWait(50);
    QCOMPARE(paints.count, 0);
    QVERIFY(!h.window->backingStore() || h.window->backingStore()->size().isEmpty());

    h.window->show_for_play();
    QTRY_VERIFY(paints.count > 0);
    QCOMPARE(h.window->backingStore()->size(), QSize(380, 580));
  }

  // Im_Zampo1down (opaque) lies under Im_Zampo0up (transparent); Im_Zampo4down
  // lies under Im_Zampo4Hdown (opaque).
  void paintsInTableOrderLeavingOutTheKeyColourOfTransparentElements() {
    std::array<QImage, ElementCount> imgs{};
    imgs[Im_Base] = filled(380, 580, QColor(200, 200, 200));
    imgs[Im_Zampo1down] = filled(22, 29, Qt::red);
    QImage up = filled(35, 34, Qt::black);  // key colour black, with a green block at its right edge
    for (int y = 0; y < 10; ++y) {
      for (int x = 31; x < 35; ++x) up.setPixel(x, y, qRgb(0, 255, 0));
    }
    imgs[Im_Zampo0up] = up;
    imgs[Im_Zampo4down] = filled(22, 29, Qt::blue);
    QImage hammer = filled(14, 9, Qt::black);
    hammer.setPixel(13, 0, qRgb(255, 255, 0));
    imgs[Im_Zampo4Hdown] = hammer;

    Harness h(imgs);
    h.display.hide(Im_BaseTop);  // lid and faces have no picture here; hide the lid anyway
    for (ElementId e : {Im_Zampo1down, Im_Zampo0up, Im_Zampo4down, Im_Zampo4Hdown}) h.display.show(e);
    const QImage shot = h.window->grab().toImage();

    struct Probe {
      int x, y;
      QRgb expected;
      const char* why;
    };
    const Probe probes[] = {
        {5, 5, qRgb(200, 200, 200), "photograph"},
        {110, 150, qRgb(255, 0, 0), "opaque pose"},
        {80, 150, qRgb(200, 200, 200), "transparent black leaves the photograph"},
        {101, 158, qRgb(255, 0, 0), "transparent black leaves the lower pose"},
        {102, 140, qRgb(0, 255, 0), "transparent pose's own colour on top"},
        {270, 140, qRgb(0, 0, 255), "lower pose outside the upper one"},
        {258, 148, qRgb(0, 0, 0), "opaque black covers the lower pose"},
        {264, 144, qRgb(255, 255, 0), "opaque pose's own colour"},
    };
    for (const auto& p : probes) {
      QVERIFY2(shot.pixel(p.x, p.y) == p.expected,
               qPrintable(QString("%1 at %2,%3: %4").arg(p.why).arg(p.x).arg(p.y).arg(shot.pixel(p.x, p.y), 0, 16)));
    }

    // Hidden again, the pose leaves the photograph.
    h.display.hide(Im_Zampo1down);
    QCOMPARE(h.window->grab().toImage().pixel(110, 150), qRgb(200, 200, 200));
  }

  void aPressGoesToTheTopmostVisibleElementAndItsReleaseAndMovesFollow() {
    Harness h;
    QTest::mousePress(h.window.get(), Qt::LeftButton, {}, QPoint(280, 400));  // Puls_Hit over Im_Base
    QTest::mouseRelease(h.window.get(), Qt::LeftButton, {}, QPoint(5, 5));    // released off the face
    QCOMPARE(h.events.size(), size_t(2));
    QCOMPARE(h.events[0].kind, QString("down"));
    QCOMPARE(h.events[0].target, Puls_Hit);
    QCOMPARE(h.events[0].x, 280 - 269);
    QCOMPARE(h.events[1].kind, QString("up"));
    QCOMPARE(h.events[1].target, Puls_Hit);
    QCOMPARE(h.events[1].x, 5 - 269);  // relative to the pressed element

    // The lid takes presses over the screen; once hidden the screen area does.
    h.events.clear();
    QTest::mousePress(h.window.get(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseRelease(h.window.get(), Qt::LeftButton, {}, QPoint(100, 100));
    h.display.hide(Im_BaseTop);
    QTest::mousePress(h.window.get(), Qt::RightButton, {}, QPoint(100, 100));
    QTest::mouseRelease(h.window.get(), Qt::RightButton, {}, QPoint(100, 100));
    QCOMPARE(h.events[0].target, Im_BaseTop);
    QCOMPARE(h.events[2].target, Sh_screen);
    QCOMPARE(h.events[2].button, MouseButton::Right);
    QCOMPARE(h.window->pressed_element(), NoElement);
  }

  void movesWhileHeldGoToThePressedElementWithTheButtonState() {
    Harness h;
    QTest::mousePress(h.window.get(), Qt::LeftButton, {}, QPoint(10, 560));  // Im_Base
    QMouseEvent move(QEvent::MouseMove, QPointF(250, 505), QPointF(250, 505), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(h.window.get(), &move);  // over Puls_GameB, but Im_Base holds the press
    QTest::mouseRelease(h.window.get(), Qt::LeftButton, {}, QPoint(250, 505));
    QCOMPARE(h.events.size(), size_t(3));
    QCOMPARE(h.events[1].kind, QString("move"));
    QCOMPARE(h.events[1].target, Im_Base);
    QCOMPARE(h.events[1].x, 250);
    QVERIFY(h.events[1].left_held);
    QCOMPARE(h.events[2].target, Im_Base);
  }

  void cursorsAndHintsFollowTheElementUnderThePointer() {
    Harness h;
    QMouseEvent hover(QEvent::MouseMove, QPointF(215, 503), QPointF(215, 503), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(h.window.get(), &hover);
    QCOMPARE(h.window->cursor().shape(), Qt::PointingHandCursor);
    QMouseEvent hover2(QEvent::MouseMove, QPointF(60, 410), QPointF(60, 410), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
    QApplication::sendEvent(h.window.get(), &hover2);
    QCOMPARE(h.window->cursor().shape(), Qt::WhatsThisCursor);
    QCOMPARE(QString(element_info(h.display.hit_test(60, 410)).hint), QString("Use left and right arrow keys"));
  }

  void keysArriveAsVirtualKeyCodesAndRepeatedReleasesAreDropped() {
    Harness h;
    // A held key on X11: press, then (release, press) pairs flagged as auto-repeat, then the real release.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QKeyEvent rep_release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
    QKeyEvent rep_press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
    for (QKeyEvent* e : {&press, &rep_release, &rep_press, &rep_release, &rep_press, &release}) {
      QApplication::sendEvent(h.window.get(), e);
    }
    // The real release goes on once no repeat's press has come with it.
    QTRY_COMPARE(keys_seen(h), QStringList({"keydown 37", "keydown 37", "keydown 37", "keyup 37"}));
  }

  // The desktop does not repeat CTRL; the window does, while it has the
  // keyboard, and drops the repeats of a system that does repeat it. Losing
  // the keyboard lets go of CTRL: the device gets its release, as on the page.
  void aHeldCtrlRepeatsWhileTheWindowHasTheKeyboard_data() {
    QTest::addColumn<bool>("focusLost");
    QTest::newRow("until its release") << false;
    QTest::newRow("until the focus is lost") << true;
  }
  void aHeldCtrlRepeatsWhileTheWindowHasTheKeyboard() {
    QFETCH(bool, focusLost);
    Harness h({}, RepeatTiming{50, 10});
    h.window->show();
    h.window->activateWindow();
    QTRY_VERIFY(h.window->hasFocus());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QKeyEvent rep_release(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, QString(), true);
    QKeyEvent rep_press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, QString(), true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(h.window.get(), &press);
    for (QKeyEvent* e : {&rep_release, &rep_press, &rep_release, &rep_press})
      QApplication::sendEvent(h.window.get(), e);
    QCOMPARE(keys_seen(h), QStringList({"keydown 17"}));

    QTRY_VERIFY(keys_seen(h).count("keydown 17") >= 4);
    if (focusLost) {
      h.window->clearFocus();
    } else {
      QApplication::sendEvent(h.window.get(), &release);
    }
    const auto downs = keys_seen(h).count("keydown 17");
    QTest::qWait(100);
    QCOMPARE(keys_seen(h).count("keydown 17"), downs);
    QCOMPARE(keys_seen(h).count("keyup 17"), 1);
    QCOMPARE(keys_seen(h).last(), QString("keyup 17"));
    // The release that comes after the focus loss is nothing more.
    QApplication::sendEvent(h.window.get(), &release);
    QTest::qWait(2 * kReleaseHoldMs);
    QCOMPARE(keys_seen(h).count("keyup 17"), 1);
  }

  // The keys the player chose play and no other; a chosen hit key repeats as CTRL does.
  void theChosenKeysPlayAndAChosenHitKeyRepeats() {
    Harness h({}, RepeatTiming{50, 10});
    std::vector<std::string> complaints;
    const Stored stored = {{"KeysLeft", "A"}, {"KeysHit", "Space"}};
    h.window->set_key_map(KeyMap::from(
        [&](const char* name) {
          const auto it = stored.find(name);
          return it == stored.end() ? StoredKeys::missing() : StoredKeys::of(it->second);
        },
        kWindowsOwnKey, complaints));
    QVERIFY(complaints.empty());
    h.window->show();
    h.window->activateWindow();
    QTRY_VERIFY(h.window->hasFocus());
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_A, Qt::Key_Right, Qt::Key_Control}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
      QApplication::sendEvent(h.window.get(), &press);
      QApplication::sendEvent(h.window.get(), &release);
      QTest::qWait(2 * kReleaseHoldMs);
    }
    QCOMPARE(keys_seen(h), QStringList({"keydown 37", "keyup 37", "keydown 39", "keyup 39"}));

    h.events.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(h.window.get(), &press);
    QTRY_VERIFY(keys_seen(h).count("keydown 17") >= 3);
    QApplication::sendEvent(h.window.get(), &release);
    QTRY_COMPARE(keys_seen(h).count("keyup 17"), 1);
  }

  // P, Pause and M are the window's: each press acts once, held or not, and never reaches the device.
  void theWindowsOwnKeysActOnceAndNeverPlay() {
    Harness h;
    QSignalSpy pause(h.window.get(), &GameWindow::pauseKey);
    QSignalSpy mute(h.window.get(), &GameWindow::muteKey);
    for (const Qt::Key key : {Qt::Key_P, Qt::Key_Pause, Qt::Key_M}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
      for (QKeyEvent* e : {&press, &repeat, &repeat, &release}) QApplication::sendEvent(h.window.get(), e);
      QTest::qWait(2 * kReleaseHoldMs);
    }
    QCOMPARE(pause.count(), 2);
    QCOMPARE(mute.count(), 1);
    QCOMPARE(keys_seen(h), QStringList());
  }

  // L cycles the LCD's look, once per press, and says each new one to be kept.
  void thePanelKeyCyclesOffGhostsAndResponse() {
    Harness h;
    h.window->set_panel({0, 0});
    std::vector<std::pair<int, int>> told;
    h.window->on_panel_changed = [&told](PanelValues v) { told.emplace_back(v.ghost_percent, v.response); };
    for (int n = 0; n < 3; ++n) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_L, Qt::NoModifier, "l");
      QKeyEvent repeat(QEvent::KeyPress, Qt::Key_L, Qt::NoModifier, "l", true);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_L, Qt::NoModifier, "l");
      for (QKeyEvent* e : {&press, &repeat, &release}) QApplication::sendEvent(h.window.get(), e);
      QTest::qWait(2 * kReleaseHoldMs);
    }
    const std::vector<std::pair<int, int>> want = {{kPanelGhostPercent, 0}, {kPanelGhostPercent, 1}, {0, 0}};
    QCOMPARE(told, want);
    QCOMPARE(h.window->panel().ghost_percent, 0);
    QCOMPARE(keys_seen(h), QStringList());
  }
};

QTEST_MAIN(GameWindowTest)
#include "game_window_test.moc"
