// The enlarged game window: each device pixel a square block, the mouse
// meeting the same elements at the same device pixels, dragging that keeps
// the pointer on its device pixel, PLAY centring by the enlarged size, and
// the zoom's stored value, the zoom that fits the screen and fullscreen.
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <memory>
#include <random>

#include "fakes.h"
#include "game_window.h"
#include "launcher/splash_form.h"
#include "no_pictures.h"
#include "photo_assets.h"
#include "screen_fit.h"
#include "settings_values.h"
#include "view/fit.h"
#include "window_host.h"

using namespace zampo;

namespace {

// Pictures with grain in every pixel, so a smoothed or shifted enlargement shows.
std::array<QImage, ElementCount> grainy_pictures() {
  std::array<QImage, ElementCount> images{};
  std::mt19937 gen(7);
  for (ElementId id : {Im_Base, Im_BaseTop, Puls_GameA, Im_Zampo0up}) {
    const auto& s = element_info(id);
    QImage img(s.width, s.height, QImage::Format_RGB32);
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) img.setPixel(x, y, gen() | 0xff000000u);
    }
    if (id == Im_Zampo0up) {  // a transparent element: its bottom-left colour is left out
      const QRgb key = img.pixel(0, s.height - 1);
      for (int x = 0; x < s.width; x += 2) img.setPixel(x, s.height / 2, key);
    }
    images[id] = img;
  }
  return images;
}

using testing::no_pictures;

struct Pressed {
  ElementId target = NoElement;
  int x = -1, y = -1;
};

// The window under test over its own display, with the last press recorded.
struct Zoomed {
  PictureSet pictures;
  zampo::Display display;
  std::unique_ptr<GameWindow> window;
  Pressed pressed;

  explicit Zoomed(int zoom, const std::array<QImage, ElementCount>& images = {}) {
    pictures = PictureSet::from_images(images);
    window = std::make_unique<GameWindow>(pictures, zoom);
    QObject::connect(window.get(), &GameWindow::mouseDown, [this](ElementId e, MouseButton, ShiftState, int x, int y) {
      pressed = {e, x, y};
    });
    window->set_display(&display);
  }
};

}  // namespace

class ZoomTest : public QObject {
  Q_OBJECT

 private slots:
  void hitTesting_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("device");  // a device pixel
    QTest::addColumn<bool>("lidOpen");
    QTest::addColumn<int>("element");
    for (int zoom : {2, 3}) {
      const auto row = [zoom](const char* what) -> QTestData& {
        return QTest::addRow("zoom %d, %s", zoom, what) << zoom;
      };
      row("Game A's first pixel") << QPoint(210, 499) << true << int(Puls_GameA);
      row("Game A's last pixel") << QPoint(228, 509) << true << int(Puls_GameA);
      row("left of Game A") << QPoint(209, 499) << true << int(Im_Base);
      row("below Game A") << QPoint(228, 510) << true << int(Im_Base);
      row("OPEN tab") << QPoint(152, 280) << false << int(Sh_Open);
      row("lid beside the tab") << QPoint(151, 280) << false << int(Im_BaseTop);
      row("screen under the open lid") << QPoint(100, 100) << true << int(Sh_screen);
      row("ACL hole") << QPoint(243, 551) << true << int(Sh_ACL);
      row("photograph's last pixel") << QPoint(379, 579) << true << int(Im_Base);
    }
  }
  // Every screen pixel of a device pixel's block meets that device pixel's element,
  // and the handler sees device pixels relative to the element.
  void hitTesting() {
    QFETCH(int, zoom);
    QFETCH(QPoint, device);
    QFETCH(bool, lidOpen);
    QFETCH(int, element);
    Zoomed z(zoom);
    if (lidOpen) {
      z.display.hide(Im_BaseTop);
      z.display.hide(Sh_Open);
    }
    const auto& s = element_info(static_cast<ElementId>(element));
    for (const QPoint corner : {QPoint(0, 0), QPoint(zoom - 1, zoom - 1), QPoint(zoom - 1, 0)}) {
      z.pressed = {};
      const QPoint at = device * zoom + corner;
      QTest::mousePress(z.window.get(), Qt::LeftButton, {}, at);
      QTest::mouseRelease(z.window.get(), Qt::LeftButton, {}, at);
      QCOMPARE(int(z.pressed.target), element);
      QCOMPARE(QPoint(z.pressed.x, z.pressed.y), device - QPoint(s.left, s.top));
    }
  }

  void sizeIsTheDeviceTimesTheZoom() {
    for (int zoom = kZoomFit + 1; zoom <= setting::kZoom.max; ++zoom) {
      Zoomed z(zoom);
      QCOMPARE(z.window->size(), QSize(380 * zoom, 580 * zoom));
      QCOMPARE(z.window->minimumSize(), z.window->maximumSize());
    }
  }

  // Until PLAY the window waits wholly off the desktop, however wide the zoom
  // makes it, also when a screen lies left of the primary one.
  void parkedWhollyOffTheDesktop_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<int>("left");
    const QRect one_screen(0, 0, 1024, 768), screen_on_the_left(-1920, 0, 1920 + 1024, 1080);
    for (int zoom = kZoomFit + 1; zoom <= setting::kZoom.max; ++zoom) {
      QTest::addRow("zoom %d, one screen", zoom) << zoom << one_screen << -400 * zoom;
      QTest::addRow("zoom %d, a screen on the left", zoom) << zoom << screen_on_the_left << -1920 - 400 * zoom;
    }
  }
  void parkedWhollyOffTheDesktop() {
    QFETCH(int, zoom);
    QFETCH(QRect, desktop);
    QFETCH(int, left);
    const QPoint parked = parked_position(zoom, desktop);
    QCOMPARE(parked, QPoint(left, 0));
    QVERIFY(!QRect(parked, QSize(380, 580) * zoom).intersects(desktop));

    // The window itself, shown, on the test's own screen.
    Zoomed z(zoom);
    z.window->show();
    QCoreApplication::processEvents();
    const QRect desktop_here = z.window->screen()->virtualGeometry();
    QCOMPARE(z.window->pos(), parked_position(zoom, desktop_here));
    QVERIFY2(!z.window->frameGeometry().intersects(desktop_here),
             qPrintable(QString("at %1,%2, %3 wide").arg(z.window->x()).arg(z.window->y()).arg(z.window->width())));
  }

  // The zoom-2 window is the zoom-1 window with every pixel doubled, whole
  // and when only part of it is painted again.
  void zoomTwoIsZoomOneWithEveryPixelDoubled() {
    const auto images = grainy_pictures();
    Zoomed one(1, images), two(2, images);
    for (auto* d : {&one.display, &two.display}) d->show(Im_Zampo0up);
    const QImage small = one.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto doubled = [&](const QImage& big, const QRect& area) {
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
          if (big.pixel(x, y) != small.pixel(x / 2, y / 2)) return QString("differs at %1,%2").arg(x).arg(y);
        }
      }
      return QString();
    };
    const QImage big = two.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(big.size(), QSize(760, 1160));
    QCOMPARE(doubled(big, big.rect()), QString());

    // An update whose edges cut device pixels in half still paints whole blocks correctly.
    const QRect part(101, 203, 31, 17);
    QImage partial(big.size(), QImage::Format_RGB32);
    partial.fill(Qt::magenta);
    two.window->render(&partial, part.topLeft(), QRegion(part));
    QCOMPARE(doubled(partial, part), QString());
  }

  void draggingKeepsThePointerOnItsDevicePixel_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("start");  // window position
    QTest::addColumn<QPoint>("step");   // one pointer move, repeated
    QTest::newRow("zoom 1") << 1 << QPoint(301, 100) << QPoint(7, -3);
    QTest::newRow("zoom 2, odd start") << 2 << QPoint(301, 101) << QPoint(7, -3);
    QTest::newRow("zoom 3, leftwards off the screen") << 3 << QPoint(20, 5) << QPoint(-11, -4);
  }
  void draggingKeepsThePointerOnItsDevicePixel() {
    QFETCH(int, zoom);
    QFETCH(QPoint, start);
    QFETCH(QPoint, step);
    auto rig = std::make_unique<testing::TestRig>();
    GameWindow window(no_pictures(), zoom);
    WidgetWindowHost host(window, zoom);
    window.move(start);
    // The engine's drag over a window placed through the zoomed host.
    Device device({rig->timers, rig->clock, rig->random, rig->sound, rig->settings, host});
    device.FormCreate();
    window.set_display(&device.display());
    QObject::connect(&window, &GameWindow::mouseDown,
                     [&](ElementId e, MouseButton b, ShiftState s, int x, int y) { device.mouse_down(e, b, s, x, y); });
    QObject::connect(&window, &GameWindow::mouseMove,
                     [&](ElementId e, ShiftState s, int x, int y) { device.mouse_move(e, s, x, y); });

    const QPoint grip(50 * zoom + zoom - 1, 450 * zoom);  // on the photograph below the lid
    QPoint pointer = start + grip;                        // on the desktop
    QTest::mousePress(&window, Qt::LeftButton, {}, grip);
    for (int i = 1; i <= 12; ++i) {
      pointer += step;
      QMouseEvent move(QEvent::MouseMove, QPointF(pointer - window.pos()), QPointF(pointer), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&window, &move);
      const QPoint offset = pointer - window.pos();
      QCOMPARE(QPoint(offset.x() / zoom, offset.y() / zoom), QPoint(grip.x() / zoom, grip.y() / zoom));
      // The part of the position finer than a device pixel stays as it was.
      QCOMPARE((window.x() - start.x()) % zoom, 0);
    }
    QTest::mouseRelease(&window, Qt::LeftButton, {}, pointer - window.pos());
    QVERIFY(window.pos() != start);
  }

  void playCentresTheZoomedWindow_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("zoom 1, 1024x768 as ever") << 1 << QSize(1024, 768) << QPoint(322, 94);
    QTest::newRow("zoom 1, 800x600 as ever") << 1 << QSize(800, 600) << QPoint(210, 0);
    QTest::newRow("zoom 2, 1920x1200") << 2 << QSize(1920, 1200) << QPoint(580, 20);
    QTest::newRow("zoom 2, 1920x1180: too low to centre down") << 2 << QSize(1920, 1180) << QPoint(580, 0);
    QTest::newRow("zoom 3, 2560x1801") << 3 << QSize(2560, 1801) << QPoint(710, 30);
    QTest::newRow("zoom 3, wider than 1024x768") << 3 << QSize(1024, 768) << QPoint(-58, 0);
  }
  void playCentresTheZoomedWindow() {
    QFETCH(int, zoom);
    QFETCH(QSize, screen);
    QFETCH(QPoint, place);
    auto rig = std::make_unique<testing::TestRig>();
    DeviceController controller{{rig->clock, rig->random, rig->sound_library, rig->settings, rig->window}};
    rig->settings.text["soundmode"] = "2";
    GameWindow window(no_pictures(), zoom);
    LauncherContext ctx{controller, window, [] {}};
    ctx.screen_size = [screen] { return screen; };
    QImage photo(photo_size(kPiccinaPhoto), QImage::Format_RGB32);
    photo.fill(Qt::black);
    SplashForm splash(ctx, photo);
    splash.show();
    QTest::mouseClick(splash.Puls_Play, Qt::LeftButton);
    QCOMPARE(window.pos(), place);
  }

  // The device is 380 x 580 at zoom 1; screens' available areas leave room for panels.
  void zoomFitsTheScreen_data() {
    QTest::addColumn<int>("wanted");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<int>("zoom");
    QTest::newRow("1 on a small screen") << 1 << QSize(800, 560) << 1;
    QTest::newRow("2 on 1280x1024 minus a panel") << 2 << QSize(1280, 992) << 1;
    QTest::newRow("2 on 1920x1200") << 2 << QSize(1920, 1170) << 2;
    QTest::newRow("2 exactly fitting") << 2 << QSize(760, 1160) << 2;
    QTest::newRow("2 one pixel short") << 2 << QSize(760, 1159) << 1;
    QTest::newRow("3 on 4K") << 3 << QSize(3840, 2100) << 3;
    QTest::newRow("4 on 4K") << 4 << QSize(3840, 2100) << 3;
    QTest::newRow("4 on a wide, low screen") << 4 << QSize(5120, 1400) << 2;
    QTest::newRow("4 on 8K") << 4 << QSize(7680, 4320) << 4;
  }
  void zoomFitsTheScreen() {
    QFETCH(int, wanted);
    QFETCH(QSize, available);
    QFETCH(int, zoom);
    QCOMPARE(fitting_zoom(wanted, QSize(380, 580), available), zoom);
  }

  // The window on a screen whose available area the test gives: the zoom asked
  // for when it fits, else the largest that does, said once; the stored choice
  // comes back on a larger screen.
  void windowTakesTheZoomThatFits_data() {
    QTest::addColumn<int>("wanted");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<int>("zoom");
    QTest::newRow("1 on 1024x768") << 1 << QSize(1024, 740) << 1;
    QTest::newRow("2 on 1280x1024 minus a panel") << 2 << QSize(1280, 992) << 1;
    QTest::newRow("3 on 1280x1024") << 3 << QSize(1280, 1024) << 1;
    QTest::newRow("2 on 1920x1200 minus a panel") << 2 << QSize(1920, 1170) << 2;
    QTest::newRow("4 on 4K") << 4 << QSize(3840, 2100) << 3;
    QTest::newRow("1 on a screen lower than the device") << 1 << QSize(800, 560) << 1;
  }
  void windowTakesTheZoomThatFits() {
    QFETCH(int, wanted);
    QFETCH(QSize, available);
    QFETCH(int, zoom);
    GameWindow window(no_pictures());
    QSize screen = available;
    window.screen_area = [&screen] { return ScreenArea{QRect(QPoint(0, 0), screen), QRect(QPoint(0, 0), screen)}; };
    QStringList notices;
    window.on_notice = [&notices](const QString& text) { notices << text; };
    window.fit_zoom(wanted);
    QCOMPARE(window.zoom(), zoom);
    QCOMPARE(window.size(), QSize(380, 580) * zoom);
    QCOMPARE(window.minimumSize(), window.maximumSize());
    // Until PLAY it still waits off the desktop.
    QVERIFY(!window.geometry().intersects(window.screen()->virtualGeometry()));
    if (zoom < wanted) {
      QCOMPARE(notices.size(), 1);
      QVERIFY2(notices[0].contains(QString("zoom %1 does not fit").arg(wanted)), qPrintable(notices[0]));
      QVERIFY2(notices[0].contains(QString("zoom %1 is used").arg(zoom)), qPrintable(notices[0]));
    } else {
      QCOMPARE(notices, QStringList());
    }

    // Moved to another screen, the same again: nothing more said; then a
    // screen large enough gives the zoom asked for back.
    window.show();
    QVERIFY(window.windowHandle());
    emit window.windowHandle()->screenChanged(window.screen());
    QCOMPARE(window.zoom(), zoom);
    QCOMPARE(notices.size(), zoom < wanted ? 1 : 0);
    screen = QSize(380, 580) * wanted;
    emit window.windowHandle()->screenChanged(window.screen());
    QCOMPARE(window.zoom(), wanted);
    QCOMPARE(window.size(), QSize(380, 580) * wanted);
  }

  // Fullscreen: the window covers the screen, the device is centred as large
  // as it fits, drawn on black; the mouse meets the device's elements at their
  // place there, nothing outside the device's edge, and no drag.
  void fullscreenPlacementAndHitTesting_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QPoint>("origin");
    QTest::newRow("1280x1024") << QSize(1280, 1024) << QSize(670, 1024) << QPoint(305, 0);
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(707, 1080) << QPoint(607, 0);
    QTest::newRow("2320x1160, exactly zoom 2") << QSize(2320, 1160) << QSize(760, 1160) << QPoint(780, 0);
    QTest::newRow("3840x2160") << QSize(3840, 2160) << QSize(1415, 2160) << QPoint(1213, 0);
    QTest::newRow("800x560, lower than the device") << QSize(800, 560) << QSize(366, 560) << QPoint(217, 0);
  }
  void fullscreenPlacementAndHitTesting() {
    QFETCH(QSize, screen);
    QFETCH(QSize, shown);
    QFETCH(QPoint, origin);
    Zoomed z(1);
    GameWindow& window = *z.window;
    window.screen_area = [screen] { return ScreenArea{QRect(QPoint(0, 0), screen), QRect(QPoint(0, 0), screen)}; };
    // The device's outline without its top-left 10 x 10 corner.
    window.set_outline(QRegion(0, 0, 380, 580) - QRegion(0, 0, 10, 10));
    window.fit_zoom(1);
    window.show();
    QCoreApplication::processEvents();
    const QPoint parked = window.pos();

    // Before PLAY only the wish is kept.
    window.set_fullscreen(true);
    QVERIFY(!window.is_fullscreen());
    QCOMPARE(window.size(), QSize(380, 580));
    QCOMPARE(window.pos(), parked);

    window.move(100, 50);  // where PLAY centred it
    window.show_for_play();
    QVERIFY(window.is_fullscreen());
    QTRY_COMPARE(window.size(), screen);
    QCOMPARE(window.shown_size(), shown);
    QCOMPARE(window.device_origin(), origin);
    QVERIFY(window.mask().isEmpty());

    // The first and the last window pixel of a device pixel.
    const auto first = [&](QPoint d) {
      return origin + QPoint(first_shown(d.x(), 380, shown.width()), first_shown(d.y(), 580, shown.height()));
    };
    const auto last = [&](QPoint d) { return first(d + QPoint(1, 1)) - QPoint(1, 1); };
    z.display.hide(Im_BaseTop);
    z.display.hide(Sh_Open);
    const auto press_at = [&](const QPoint& at) {
      z.pressed = {};
      QTest::mousePress(&window, Qt::LeftButton, {}, at);
      QTest::mouseRelease(&window, Qt::LeftButton, {}, at);
      return z.pressed;
    };
    for (const bool at_last : {false, true}) {
      const auto corner = [&](QPoint d) { return at_last ? last(d) : first(d); };
      const Pressed game_a = press_at(corner(QPoint(228, 509)));
      QCOMPARE(int(game_a.target), int(Puls_GameA));
      QCOMPARE(QPoint(game_a.x, game_a.y), QPoint(18, 10));
      const Pressed acl = press_at(corner(QPoint(232, 540)));
      QCOMPARE(int(acl.target), int(Sh_ACL));
      QCOMPARE(QPoint(acl.x, acl.y), QPoint(0, 0));
    }
    // The black around the device, and the corner outside its edge, take no press.
    QCOMPARE(int(press_at(origin + QPoint(-1, shown.height() / 2)).target), int(NoElement));
    QCOMPARE(int(press_at(origin + QPoint(shown.width(), shown.height() / 2)).target), int(NoElement));
    QCOMPARE(int(press_at(first(QPoint(5, 5))).target), int(NoElement));
    QCOMPARE(int(press_at(first(QPoint(10, 10))).target), int(Im_Base));

    // A drag on the photograph moves nothing.
    int moves = 0;
    QObject::connect(&window, &GameWindow::mouseMove, [&moves](ElementId, ShiftState, int, int) { ++moves; });
    const QPoint grip = first(QPoint(50, 450));
    QTest::mousePress(&window, Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(30, 20)),
                     window.mapToGlobal(QPointF(grip + QPoint(30, 20))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, grip + QPoint(30, 20));
    QCOMPARE(moves, 0);
    QCOMPARE(window.pos(), QPoint(0, 0));

    // Black around the device and outside its edge; the device itself as windowed (white here).
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto colour = [&shot](const QPoint& p) { return QColor(shot.pixel(p)); };
    if (origin.x() > 0) QCOMPARE(colour(QPoint(origin.x() - 1, 300)), QColor(Qt::black));
    QCOMPARE(colour(QPoint(shot.width() - 1, shot.height() - 1)), QColor(Qt::black));
    QCOMPARE(colour(first(QPoint(4, 4))), QColor(Qt::black));
    QCOMPARE(colour(first(QPoint(190, 300))), QColor(Qt::white));
    QCOMPARE(colour(last(QPoint(379, 579))), QColor(Qt::white));

    // Back from fullscreen: the device alone, at its zoom, where it was, with its outline.
    window.set_fullscreen(false);
    QVERIFY(!window.is_fullscreen());
    QTRY_COMPARE(window.size(), QSize(380, 580));
    QCOMPARE(window.pos(), QPoint(100, 50));
    QCOMPARE(window.device_origin(), QPoint(0, 0));
    QCOMPARE(window.mask(), QRegion(0, 0, 380, 580) - QRegion(0, 0, 10, 10));
  }

  // F11 toggles fullscreen and reports each choice to be kept.
  void f11TogglesFullscreen() {
    GameWindow window(no_pictures());
    window.screen_area = [] { return ScreenArea{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1024)}; };
    QList<bool> reported;
    window.on_fullscreen_toggled = [&reported](bool on) { reported << on; };
    window.show_for_play();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F11);
    QVERIFY(window.is_fullscreen());
    QTRY_COMPARE(window.size(), QSize(1280, 1024));
    QTest::keyClick(&window, Qt::Key_F11);
    QVERIFY(!window.is_fullscreen());
    const QList<bool> on_then_off{true, false};
    QCOMPARE(reported, on_then_off);
  }

  void storedZoom_data() {
    QTest::addColumn<QString>("stored");  // null: no value
    QTest::addColumn<int>("zoom");
    QTest::newRow("missing") << QString() << 1;
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("4") << "4" << 4;
    QTest::newRow("5: out of range") << "5" << 1;
    QTest::newRow("0: as large as it fits") << "0" << kZoomFit;
    QTest::newRow("-3: out of range") << "-3" << 1;
    QTest::newRow("not a number") << "two" << 1;
  }
  void storedZoom() {
    QFETCH(QString, stored);
    QFETCH(int, zoom);
    testing::MemorySettings settings;
    if (!stored.isNull()) settings.text["zoom"] = stored.toStdString();
    QCOMPARE(read_setting(settings, setting::kZoom), zoom);
  }

  void aZoomOfAnotherTypeIsAnError() {
    testing::MemorySettings settings;
    settings.other_type["zoom"] = true;
    QVERIFY_THROWS_EXCEPTION(SettingsError, read_setting(settings, setting::kZoom));
  }
};

QTEST_MAIN(ZoomTest)
#include "zoom_test.moc"
