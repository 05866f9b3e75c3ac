// The device as large as it fits: the picture is the whole-zoom picture
// averaged down, a button clicked at that size is the button, and the state
// label sits on the case at the size the device is shown.
#include "view/fit.h"

#include <QtTest>
#include <cmath>

#include "elements/display.h"
#include "game_window.h"
#include "product/state_label.h"
#include "sharp_scale.h"
#include "window_host.h"

using namespace zampo;

namespace {

const PictureSet& device_pictures() {
  static const PictureSet pictures = PictureSet::load(QStringLiteral(ZAMPO_PICTURES));
  return pictures;
}

struct Shown {
  zampo::Display display;
  GameWindow window{device_pictures()};

  // The device on a screen whose available area is available, at zoom (kZoomFit: as large as it fits).
  Shown(int zoom, QSize available) {
    window.screen_area = [available] {
      return ScreenArea{QRect(QPoint(0, 0), available), QRect(QPoint(0, 0), available)};
    };
    window.fit_zoom(zoom);
    // The open device with every segment: the finest detail the screen has.
    display.hide(Im_BaseTop);
    display.hide(Sh_Open);
    for (int i = 0; i < ElementCount; ++i) {
      if (element_info(static_cast<ElementId>(i)).top >= 80 && element_info(static_cast<ElementId>(i)).top < 233)
        display.show(static_cast<ElementId>(i));
    }
    window.set_display(&display);
  }
  QImage shot() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

struct Difference {
  int largest = 0;
  double mean = 0;
};

Difference difference(const QImage& a, const QImage& b) {
  Difference d;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      for (const int c : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
        d.largest = std::max(d.largest, std::abs(c));
        sum += std::abs(c);
      }
    }
  }
  d.mean = sum / (3.0 * a.width() * a.height());
  return d;
}

}  // namespace

class FitTest : public QObject {
  Q_OBJECT

 private slots:
  // On 1920 x 1080 (the panel aside) and 1280 x 1024 zoom 2 does not fit; the
  // fit is the zoom-2 picture averaged down, whole and when only a part is
  // painted again.
  void theFitIsTheWholeZoomAveragedDown_data() {
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("1920x1080 less a 30 px panel") << QSize(1920, 1050) << QSize(687, 1050);
    QTest::newRow("1280x1024") << QSize(1280, 1024) << QSize(670, 1024);
    QTest::newRow("a screen lower than the device") << QSize(800, 500) << QSize(327, 500);
  }
  void theFitIsTheWholeZoomAveragedDown() {
    QFETCH(QSize, available);
    QFETCH(QSize, shown);
    Shown fit(kZoomFit, available);
    QCOMPARE(fit.window.size(), shown);
    const int through = fitted_size(shown.width(), shown.height()).zoom;
    Shown whole(through, QSize(4000, 4000));
    QCOMPARE(whole.window.size(), QSize(380, 580) * through);
    // The reference: the whole-zoom screenshot averaged down by Qt's own smooth scale.
    const QImage reference = whole.shot().scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage picture = fit.shot();
    const Difference all = difference(picture, reference);
    QVERIFY2(all.largest <= 8 && all.mean < 0.8,
             qPrintable(QString("largest %1, mean %2").arg(all.largest).arg(all.mean)));
    // Not merely close to anything: a plain enlargement of the device is far from it.
    const QImage blocky = whole.shot().scaled(shown, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QVERIFY(difference(picture, blocky).mean > 4 * all.mean + 0.5);

    // A change painted alone leaves the same picture as a full paint.
    fit.display.hide(Im_Zampo1Hup);
    fit.display.hide(Im_Nota11);
    fit.window.display_changed(QRect(element_info(Im_Zampo1Hup).left, element_info(Im_Zampo1Hup).top,
                                     element_info(Im_Zampo1Hup).width, element_info(Im_Zampo1Hup).height));
    fit.window.display_changed(QRect(element_info(Im_Nota11).left, element_info(Im_Nota11).top,
                                     element_info(Im_Nota11).width, element_info(Im_Nota11).height));
    fit.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fit.window));
    fit.window.paint_changes();
    const QImage partly = fit.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    Shown again(kZoomFit, available);
    again.display.hide(Im_Zampo1Hup);
    again.display.hide(Im_Nota11);
    QCOMPARE(partly, again.shot());
  }

  // Sharp: an edge between two device pixels blends into at most one shown pixel.
  void edgesStaySharp() {
    QImage frame(380, 580, QImage::Format_RGB32);
    frame.fill(Qt::white);
    for (int y = 0; y < 580; ++y) {
      for (int x = 100; x < 380; ++x) frame.setPixel(x, y, qRgb(0, 0, 0));
    }
    const SharpScale scale(fitted_size(1920, 1080));
    const QImage out = scale.scaled(frame, QRect(QPoint(0, 0), scale.shown()));
    int grey = 0;
    for (int x = 0; x < out.width(); ++x) {
      const int v = qRed(out.pixel(x, 500));
      if (v != 0 && v != 255) ++grey;
    }
    QVERIFY2(grey <= 1, qPrintable(QString::number(grey)));
  }

  // A press at the fitted size meets the button under it, at its own device pixel.
  void aClickAtTheFitPressesTheButton() {
    Shown fit(kZoomFit, QSize(1920, 1050));
    ElementId pressed = NoElement, released = NoElement;
    QPoint at_device;
    QObject::connect(&fit.window, &GameWindow::mouseDown, [&](ElementId e, MouseButton, ShiftState, int x, int y) {
      pressed = e;
      at_device = {x, y};
    });
    QObject::connect(&fit.window, &GameWindow::mouseUp,
                     [&](ElementId e, MouseButton, ShiftState, int, int) { released = e; });
    const ElementSpec& a = element_info(Puls_GameA);
    const QSize shown = fit.window.shown_size();
    // The middle of the button's device pixel (5, 5), in window pixels.
    const QPoint at(static_cast<int>((a.left + 5.5) * shown.width() / 380),
                    static_cast<int>((a.top + 5.5) * shown.height() / 580));
    QTest::mouseClick(&fit.window, Qt::LeftButton, {}, at);
    QCOMPARE(int(pressed), int(Puls_GameA));
    QCOMPARE(int(released), int(Puls_GameA));
    QCOMPARE(at_device, QPoint(5, 5));
    // Just left of the button is the photograph.
    QTest::mouseClick(&fit.window, Qt::LeftButton, {}, QPoint(first_shown(a.left, 380, shown.width()) - 1, at.y()));
    QCOMPARE(int(pressed), int(Im_Base));
  }

  // At a fitted size the window is placed in device pixels too: a drag keeps the pointer on its device pixel.
  void theWindowMovesByDevicePixelsAtTheFit() {
    Shown fit(kZoomFit, QSize(1920, 1050));
    WidgetWindowHost host(fit.window, [&fit] { return fit.window.shown_size().width(); });
    const int width = fit.window.shown_size().width();
    for (const int left : {0, 1, 7, 100, 333, -5, -381}) {
      host.set_left(left);
      QCOMPARE(host.left(), left);
      // Within that device pixel's own screen pixels (one or two at this size).
      QVERIFY(fit.window.x() >= first_shown(left, 380, width));
      QVERIFY(fit.window.x() < first_shown(left + 1, 380, width));
    }
    host.set_top(50);
    QCOMPARE(host.top(), 50);
  }

  // The label sits in its place on the case at every size, and goes with nothing else drawn.
  void theStateLabelSitsOnTheCase_data() {
    QTest::addColumn<int>("zoom");
    QTest::newRow("zoom 1") << 1;
    QTest::newRow("zoom 2") << 2;
    QTest::newRow("fit") << kZoomFit;
  }
  void theStateLabelSitsOnTheCase() {
    QFETCH(int, zoom);
    Shown shown(zoom, QSize(1920, 1050));
    const QImage bare = shown.shot();
    shown.window.set_state_label(QString::fromStdString(state_label_text({true, true})));
    QCOMPARE(shown.window.state_label(), QString("PAUSED \u00b7 MUTED"));
    const QImage labelled = shown.shot();
    const QSize size = shown.window.shown_size();
    const Place& p = kStateLabelPlace;
    const QRect place(first_shown(p.left, 380, size.width()), first_shown(p.top, 580, size.height()),
                      first_shown(p.left + p.width, 380, size.width()) - first_shown(p.left, 380, size.width()),
                      first_shown(p.top + p.height, 580, size.height()) - first_shown(p.top, 580, size.height()));
    int changed_inside = 0, plate = 0;
    for (int y = 0; y < bare.height(); ++y) {
      for (int x = 0; x < bare.width(); ++x) {
        if (bare.pixel(x, y) == labelled.pixel(x, y)) continue;
        QVERIFY2(place.contains(x, y), qPrintable(QString("changed at %1,%2 outside %3,%4 %5x%6")
                                                      .arg(x)
                                                      .arg(y)
                                                      .arg(place.x())
                                                      .arg(place.y())
                                                      .arg(place.width())
                                                      .arg(place.height())));
        ++changed_inside;
        if ((labelled.pixel(x, y) & 0xffffff) == kStateLabelPlate) ++plate;
      }
    }
    QVERIFY(changed_inside > place.width() * place.height() / 4);
    QVERIFY(plate > 0);
    // Gone again, the case is as it was.
    shown.window.set_state_label({});
    QCOMPARE(shown.shot(), bare);
  }
};

QTEST_MAIN(FitTest)
#include "fit_test.moc"
