// Reading the bitmaps loads no image-format plugin: Qt's own bitmap reader
// does it alone. A process of its own, since any other image work (writing a
// JPEG, say) loads the plugins for good.

#include <QFile>
#include <QtTest>

#include "pictures.h"

namespace zampo {

class BitmapPluginsTest : public QObject {
  Q_OBJECT

 private slots:
  void bitmapsAreReadWithoutImageFormatPlugins() {
    const QString dir = QStringLiteral(ZAMPO_PICTURES);
    QCOMPARE(load_asset(dir + "/Im_Albero.bmp", PictureKind::Bits4).size(), QSize(266, 59));
    QVERIFY_THROWS_EXCEPTION(PictureError, load_asset(dir + "/Im_Base.jpg", PictureKind::Bits4));
    QFile maps("/proc/self/maps");
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY2(!mapped.contains("/imageformats/"), "an image-format plugin is loaded");
  }
};

}  // namespace zampo

QTEST_MAIN(zampo::BitmapPluginsTest)
#include "bitmap_plugins_test.moc"
