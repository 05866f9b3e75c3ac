// The game window's shape, taken from the device photograph: the device's
// rounded body is in, the backdrop and the shadow around it are out; a
// translucent window draws nothing outside it.
#include "window_outline.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <QtTest>
#include <cmath>

#include "pictures.h"

using namespace zampo;

namespace {

// The body in the photograph: a rounded rectangle.
const QRectF kBody(12, 3, 356, 571);
constexpr double kRadius = 22;

QPainterPath body(double grow) {
  QPainterPath p;
  p.addRoundedRect(kBody.adjusted(-grow, -grow, grow, grow), kRadius + grow, kRadius + grow);
  return p;
}

qint64 area(const QRegion& region) {
  qint64 a = 0;
  for (const QRect& r : region) a += qint64(r.width()) * r.height();
  return a;
}

// The photograph as the program loads it.
QImage photograph() { return PictureSet::load(QStringLiteral(ZAMPO_PICTURES)).pixmap(Im_Base).toImage(); }

}  // namespace

class WindowOutlineTest : public QObject {
  Q_OBJECT

 private slots:
  void theOutlineIsTheDeviceBody() {
    const QRegion outline = device_outline(photograph());
    const double expected = kBody.width() * kBody.height() - (4 - M_PI) * kRadius * kRadius;
    QVERIFY2(std::abs(area(outline) - expected) < expected * 0.005,
             qPrintable(QString("area %1, body %2").arg(area(outline)).arg(expected)));
    // Within two pixels of the body's edge, every pixel is on its own side.
    const QPainterPath inner = body(-2), outer = body(2);
    for (int y = 0; y < 580; ++y) {
      for (int x = 0; x < 380; ++x) {
        const QPointF centre(x + 0.5, y + 0.5);
        if (inner.contains(centre))
          QVERIFY2(outline.contains(QPoint(x, y)), qPrintable(QString("%1,%2 out").arg(x).arg(y)));
        if (!outer.contains(centre))
          QVERIFY2(!outline.contains(QPoint(x, y)), qPrintable(QString("%1,%2 in").arg(x).arg(y)));
      }
    }
  }

  // Dark parts inside the device (the screen, the keys) are not taken for the backdrop.
  void darkPartsInsideStayIn() {
    QImage photo(60, 40, QImage::Format_RGB32);
    photo.fill(QColor(90, 85, 80));
    for (int y = 5; y < 35; ++y) {
      for (int x = 5; x < 55; ++x) photo.setPixel(x, y, qRgb(230, 222, 205));
    }
    for (int y = 15; y < 25; ++y) {
      for (int x = 20; x < 40; ++x) photo.setPixel(x, y, qRgb(20, 20, 20));
    }
    const QRegion outline = device_outline(photo);
    QVERIFY((outline ^ QRegion(5, 5, 50, 30)).isEmpty());
  }

  void zoomedOutlineHasWholeBlocks() {
    const QRegion outline = device_outline(photograph());
    for (int zoom : {2, 3}) {
      const QRegion big = zoomed(outline, zoom);
      QCOMPARE(area(big), area(outline) * zoom * zoom);
      for (const QPoint p : {QPoint(12, 40), QPoint(13, 8), QPoint(30, 5), QPoint(367, 573), QPoint(190, 290)}) {
        for (const QPoint corner : {QPoint(0, 0), QPoint(zoom - 1, zoom - 1)})
          QCOMPARE(big.contains(p * zoom + corner), outline.contains(p));
      }
    }
  }

  // Where the window system has no shaped windows the window is translucent,
  // and its paint starts by keeping inside the outline: what lies outside is
  // cleared, whatever the buffer held, and nothing drawn afterwards lands there.
  void aTranslucentWindowPaintsNothingOutsideItsOutline_data() {
    QTest::addColumn<bool>("translucent");
    QTest::addColumn<QRect>("area");  // the part being painted
    QTest::newRow("translucent, whole") << true << QRect(0, 0, 60, 40);
    QTest::newRow("translucent, a part across the edge") << true << QRect(0, 10, 30, 20);
    QTest::newRow("opaque: shaped by the window system") << false << QRect(0, 0, 60, 40);
  }
  void aTranslucentWindowPaintsNothingOutsideItsOutline() {
    QFETCH(bool, translucent);
    QFETCH(QRect, area);
    QWidget window;
    window.resize(60, 40);
    window.setAttribute(Qt::WA_TranslucentBackground, translucent);
    const QRegion outline = QRegion(5, 5, 50, 30, QRegion::Ellipse);
    window.setMask(outline);
    QImage buffer(window.size(), QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::green);  // what the buffer held before
    {
      QPainter painter(&buffer);
      painter.setClipRect(area);
      keep_inside_outline(painter, window, area);
      painter.fillRect(buffer.rect(), Qt::red);
    }
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 60; ++x) {
        const QPoint p(x, y);
        const QRgb expected = !area.contains(p)     ? qRgb(0, 255, 0)
                              : outline.contains(p) ? qRgb(255, 0, 0)
                              : translucent         ? qRgba(0, 0, 0, 0)
                                                    : qRgb(255, 0, 0);
        QVERIFY2(buffer.pixel(p) == expected,
                 qPrintable(QString("%1,%2: %3").arg(x).arg(y).arg(buffer.pixel(p), 8, 16)));
      }
    }
  }
};

QTEST_MAIN(WindowOutlineTest)
#include "window_outline_test.moc"
