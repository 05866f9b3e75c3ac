// Loading the picture set: every picture is checked, and a missing or broken
// one is reported by its file name.
#include "pictures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace zampo;

namespace {

// For Format_RGB32 the picture is one flat colour and colours is not used, so callers pass 0.
// Otherwise it fills the picture with palette index 0 and sets one pixel to the last index.
// colours must be at least 1, since table[0] is written, and at most 16, where i * 16 reaches 240.
QImage make_picture(const ElementSpec& s, QImage::Format format, int colours) {
  QImage img(s.width, s.height, format);
  if (format == QImage::Format_RGB32) {
    img.fill(QColor(30, 120, 200));
    return img;
  }
  QVector<QRgb> table;
  for (int i = 0; i < colours; ++i) table << qRgb(i * 16, 255 - i * 16, 100);
  // The loop gives entry 0 the colour (0, 255, 100). It becomes black here because the keyed copy
  // is tested against a black background.
  table[0] = qRgb(0, 0, 0);
  img.setColorTable(table);
  img.fill(0);
  // One pixel differs from the background, so a keyed copy has something left to show. It lies in
  // the top-left corner, away from the bottom-left pixel that gives the transparent colour.
  img.setPixel(0, 0, colours - 1);
  return img;
}

// Writes a complete, valid set for every element with an asset of its own.
void write_valid_set(const QString& dir) {
  for (const auto& s : kElements) {
    const QString path = dir + "/" + s.name + asset_extension(s.picture);
    switch (s.picture) {
      case PictureKind::Jpeg: make_picture(s, QImage::Format_RGB32, 0).save(path, "JPG", 90); break;
      case PictureKind::Bits1: make_picture(s, QImage::Format_Mono, 2).save(path, "BMP"); break;
      // QImage has no 4-bit format. Qt's BMP writer stores an 8-bit indexed image with at most 16
      // colours as 4 bits per pixel, so the table must not grow past 16.
      case PictureKind::Bits4: make_picture(s, QImage::Format_Indexed8, 16).save(path, "BMP"); break;
      default: break;
    }
  }
}

}  // namespace

class PicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void aValidSetLoadsWithKeyedCopiesOfTransparentPictures() {
    QTemporaryDir dir;
    write_valid_set(dir.path());
    const PictureSet set = PictureSet::load(dir.path());
    QVERIFY(set.has(Im_Base));
    QVERIFY(!set.has(Im_Cincio2d));  // copies have no asset of their own
    QCOMPARE(set.pixmap(Im_Base, false).size(), QSize(380, 580));
    const QImage keyed = set.pixmap(Im_Cincio1u, true).toImage();
    QCOMPARE(qAlpha(keyed.pixel(1, 1)), 0);    // black, the bottom-left colour: left out
    QCOMPARE(qAlpha(keyed.pixel(0, 0)), 255);  // the drawing itself stays
    const QImage photo = decode_jpeg(dir.path() + "/Im_Base.jpg");
    QCOMPARE(photo.size(), QSize(380, 580));
    // JPEG is lossy, so the blue of 200 is only expected to come back within 7 steps.
    QVERIFY(qAbs(qBlue(photo.pixel(100, 100)) - 200) < 8);
  }

  void aMissingOrBrokenPictureIsReportedByName_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("damage");
    QTest::newRow("missing photograph") << "Im_BaseTop.jpg"
                                        << "delete";
    QTest::newRow("missing bitmap") << "Im_Crash.bmp"
                                    << "delete";
    QTest::newRow("not a JPEG") << "Puls_Hit.jpg"
                                << "text";
    QTest::newRow("truncated JPEG") << "Im_Base.jpg"
                                    << "truncate";
    QTest::newRow("not a bitmap") << "Im_Albero.bmp"
                                  << "text";
    QTest::newRow("wrong size") << "Im_Plat2.bmp"
                                << "resize";
    QTest::newRow("1-bit where 4-bit belongs") << "Im_Piano1.bmp"
                                               << "mono";
  }

  // Each row starts from a full valid set in a fresh folder and damages one file, so the error can
  // only be about that file.
  void aMissingOrBrokenPictureIsReportedByName() {
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QTemporaryDir dir;
    write_valid_set(dir.path());
    const QString path = dir.path() + "/" + file;
    if (damage == "delete") {
      QFile::remove(path);
    } else if (damage == "text") {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write("hello");
    } else if (damage == "truncate") {
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadWrite));
      // The first 200 bytes stay, so the file still begins as a JPEG, unlike the one holding plain
      // text.
      QVERIFY(f.resize(200));
    } else if (damage == "resize") {
      QImage img(16, 3, QImage::Format_Mono);
      img.fill(0);
      QVERIFY(img.save(path, "BMP"));
    } else if (damage == "mono") {
      QImage img(35, 11, QImage::Format_Mono);
      img.fill(0);
      QVERIFY(img.save(path, "BMP"));
    }
    try {
      PictureSet::load(dir.path());
      // QFAIL returns from the test, so this line is reached only when load accepted the damaged
      // set.
      QFAIL("no error");
    } catch (const PictureError& e) {
      QVERIFY2(QString(e.what()).contains(file), e.what());
    }
  }
};

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
