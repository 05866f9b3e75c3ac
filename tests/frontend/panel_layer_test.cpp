// The device drawn through the LCD panel's model, with the program's own
// pictures: with every parameter at 0 exactly today's drawing, the ghosts of
// unlit segments beneath the lit ones and the lid, a fade that shows in the
// frame drawn at its change, and frames asked for only where and while
// something fades.
#include "panel_layer.h"

#include <QPainter>
#include <QtTest>
#include <random>

#include "game_window.h"
#include "product/product.h"

using namespace zampo;

namespace {

constexpr PanelParameters kReal{0.1, kPanelOnMs, kPanelOffMs};

QImage blank() {
  QImage image(kDeviceWidth, kDeviceHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Today's drawing of the device.
QImage reference(const zampo::Display& display, const PictureSet& pictures) {
  QImage image = blank();
  QPainter p(&image);
  draw_elements(p, display, pictures, image.rect());
  return image;
}

QImage drawn(PanelLayer& layer, const zampo::Display& display,
             const QRect& area = QRect(0, 0, kDeviceWidth, kDeviceHeight)) {
  QImage image = blank();
  QPainter p(&image);
  p.setClipRect(area);
  layer.draw(p, display, area);
  return image;
}

// The device open, as a game shows it: the lid up, some segments lit.
zampo::Display open_device() {
  zampo::Display display;
  display.copy_shared_pictures();
  display.hide(Im_BaseTop);
  display.show(Im_Albero);
  display.show(Im_Zampo2down);
  return display;
}

QRect qrect(ElementId id) {
  const Rect r = rect_of(id);
  return {r.left, r.top, r.width, r.height};
}

}  // namespace

class PanelLayerTest : public QObject {
  Q_OBJECT

  PictureSet pictures = PictureSet::load(ZAMPO_PICTURES);

 private slots:
  // A game's worth of random changes, each drawn at once and compared whole.
  void everyParameterZeroDrawsAsToday() {
    PanelLayer layer(pictures);
    layer.set_parameters({});
    zampo::Display display = open_device();
    std::mt19937 draws(7);
    for (int step = 0; step < 60; ++step) {
      for (int n = 0; n < 6; ++n) {
        const auto id = static_cast<ElementId>(draws() % ElementCount);
        display.set_visible(id, !display.visible(id));
      }
      display.set_picture(Im_NumPos2, static_cast<PictureRef>(Im_Num0 + draws() % 10));
      QCOMPARE(drawn(layer, display), reference(display, pictures));
    }
  }

  // The window's view, grabbed before and after the panel's hooks, at zooms 1 and 2.
  void theWindowWithThePanelOffShowsTodaysPixels() {
    for (int zoom : {1, 2}) {
      zampo::Display display = open_device();
      GameWindow window(pictures, zoom);
      window.set_display(&display);
      window.set_panel({0, 0});
      const QImage today =
          reference(display, pictures)
              .scaled(QSize(kDeviceWidth, kDeviceHeight) * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
      QCOMPARE(window.grab().toImage().convertToFormat(QImage::Format_RGB32), today);
    }
  }

  void unlitSegmentsShowFaintlyBeneathTheLitAndTheLid() {
    double now = 0;
    PanelLayer layer(pictures, [&now] { return now; });
    layer.set_parameters({0.1, 0, 0});
    zampo::Display display = open_device();
    const QImage ghosts = drawn(layer, display);
    const QImage today = reference(display, pictures);
    // An unlit note shows, faintly: not as the screen's black, not as when lit.
    const QRect note = qrect(Im_Nota11);
    QVERIFY(ghosts.copy(note) != today.copy(note));
    display.show(Im_Nota11);
    QVERIFY(ghosts.copy(note) != reference(display, pictures).copy(note));
    // A lit segment and everything off the screen are as ever.
    QCOMPARE(drawn(layer, display).copy(qrect(Im_Zampo2down)), reference(display, pictures).copy(qrect(Im_Zampo2down)));
    QCOMPARE(ghosts.copy(qrect(Puls_Hit)), today.copy(qrect(Puls_Hit)));
    // The closed lid hides the screen and its ghosts.
    display.show(Im_BaseTop);
    QCOMPARE(drawn(layer, display), reference(display, pictures));
  }

  void aFadeShowsInTheFrameDrawnAtItsChangeAndEndsLit() {
    for (const bool shown : {true, false}) {
      double now = 1000;
      PanelLayer layer(pictures, [&now] { return now; });
      layer.set_parameters(kReal);
      zampo::Display display = open_device();
      display.set_visible(Im_Nota24, !shown);
      const QRect note = qrect(Im_Nota24);
      const QImage before = drawn(layer, display).copy(note);
      display.set_visible(Im_Nota24, shown);
      const QImage at_tick = drawn(layer, display).copy(note);
      QVERIFY2(at_tick != before, shown ? "lights" : "clears");
      now += 1000;
      const QImage after = drawn(layer, display).copy(note);
      QVERIFY(at_tick != after);
      // At rest, as the ghosts alone draw it.
      PanelLayer still(pictures);
      still.set_parameters({kReal.ghost, 0, 0});
      QCOMPARE(after, drawn(still, display).copy(note));
    }
  }

  void framesOnlyForWhatFadesAndOnlyWhileItDoes() {
    PanelLayer layer(pictures);
    layer.set_parameters(kReal);
    QList<QRegion> frames;
    layer.repaint = [&frames](const QRegion& area) { frames << area; };
    zampo::Display display = open_device();
    drawn(layer, display);
    // Nothing fades: no frame.
    QTest::qWait(100);
    QVERIFY(frames.isEmpty());
    display.show(Im_Nota33);
    drawn(layer, display);
    QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 1000);
    for (const QRegion& area : frames) QCOMPARE(area, QRegion(qrect(Im_Nota33)));
    // Over within three on times, then quiet.
    QTest::qWait(static_cast<int>(3 * kPanelOnMs) + 50);
    const auto count = frames.size();
    QVERIFY(count >= 2);
    QTest::qWait(100);
    QCOMPARE(frames.size(), count);
  }
};

QTEST_MAIN(PanelLayerTest)
#include "panel_layer_test.moc"
