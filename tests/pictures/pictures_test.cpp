// Loading the picture set: every picture is checked, and a missing or broken
// one is reported by its file name.
#include "pictures.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

using namespace zampo;

namespace {

QImage make_picture(const ElementSpec& s, QImage::Format format, int colours) {
  QImage img(s.width, s.height, format);
  if (format == QImage::Format_RGB32) {
    img.fill(QColor(30, 120, 200));
    return img;
  }
  QVector<QRgb> table;
  for (int i = 0; i < colours; ++i) table << qRgb(i * 16, 255 - i * 16, 100);
  table[0] = qRgb(0, 0, 0);
  img.setColorTable(table);
  img.fill(0);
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
      case PictureKind::Bits4: make_picture(s, QImage::Format_Indexed8, 16).save(path, "BMP"); break;
      default: break;
    }
  }
}

// While it lives, this thread and those it starts obey file modes as any user
// does: root's overriding of them is switched off, and back on at the end.
class FileModesObeyed {
 public:
  FileModesObeyed() {
    syscall(SYS_capget, &header_, saved_);
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) lowered[cap / 32].effective &= ~(1u << (cap % 32));
    syscall(SYS_capset, &header_, lowered);
  }
  ~FileModesObeyed() { syscall(SYS_capset, &header_, saved_); }
  FileModesObeyed(const FileModesObeyed&) = delete;
  FileModesObeyed& operator=(const FileModesObeyed&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
};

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
    QCOMPARE(set.pixmap(Im_Base).size(), QSize(380, 580));
    const QImage keyed = set.pixmap(Im_Cincio1u).toImage();
    QCOMPARE(qAlpha(keyed.pixel(1, 1)), 0);    // black, the bottom-left colour: left out
    QCOMPARE(qAlpha(keyed.pixel(0, 0)), 255);  // the drawing itself stays
    const QImage photo = decode_jpeg(dir.path() + "/Im_Base.jpg");
    QCOMPARE(photo.size(), QSize(380, 580));
    QVERIFY(qAbs(qBlue(photo.pixel(100, 100)) - 200) < 8);
  }

  // One form per picture: keyed where an element draws it transparent, as it
  // is elsewhere; drawn opaque, a keyed one still covers its whole rectangle.
  void eachPictureIsKeptInTheOneFormItsElementsDraw() {
    QTemporaryDir dir;
    write_valid_set(dir.path());
    const PictureSet set = PictureSet::load(dir.path());
    QVERIFY(!set.pixmap(Im_Base).hasAlphaChannel());
    QVERIFY(!set.pixmap(Im_Cincio1d).hasAlphaChannel());
    QVERIFY(set.pixmap(Im_Cincio1u).hasAlphaChannel());
    QVERIFY(set.pixmap(Im_Cincio1u).toImage().format() == QImage::Format_ARGB32_Premultiplied);
    const auto drawn = [&](PictureRef picture, bool transparent) {
      QImage canvas(set.pixmap(picture).size(), QImage::Format_RGB32);
      canvas.fill(Qt::white);
      QPainter painter(&canvas);
      set.draw(painter, QPoint(0, 0), picture, transparent);
      return canvas;
    };
    QCOMPARE(drawn(Im_Cincio1u, true).pixel(1, 1), qRgb(255, 255, 255));  // the key colour left out
    QCOMPARE(drawn(Im_Cincio1u, false).pixel(1, 1), qRgb(0, 0, 0));       // the key colour beneath
    QCOMPARE(drawn(Im_Cincio1u, false).pixel(0, 0), drawn(Im_Cincio1u, true).pixel(0, 0));
    QCOMPARE(drawn(Im_Cincio1d, false).pixel(1, 1), qRgb(0, 0, 0));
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
    QTest::newRow("truncated bitmap") << "Im_Piano1.bmp"
                                      << "truncate";
    QTest::newRow("not a bitmap") << "Im_Albero.bmp"
                                  << "text";
    QTest::newRow("wrong size") << "Im_Plat2.bmp"
                                << "resize";
    QTest::newRow("1-bit where 4-bit belongs") << "Im_Piano1.bmp"
                                               << "mono";
    // Each of these once hung the program, or ate memory without limit.
    QTest::newRow("a FIFO for a photograph") << "Im_Base.jpg"
                                             << "fifo";
    QTest::newRow("a FIFO for a bitmap") << "Im_Crash.bmp"
                                         << "fifo";
    QTest::newRow("a link to /dev/zero") << "Im_BaseTop.jpg"
                                         << "zero";
    QTest::newRow("a JPEG header claiming 65500 x 65500") << "Im_Base.jpg"
                                                          << "huge header";
    QTest::newRow("a bitmap header claiming 60000 x 60000") << "Im_Albero.bmp"
                                                            << "huge header";
  }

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
      // A bitmap loses only its last row's end: the reader alone would take that.
      QVERIFY(f.resize(file.endsWith(".bmp") ? f.size() - 4 : 200));
    } else if (damage == "resize") {
      QImage img(16, 3, QImage::Format_Mono);
      img.fill(0);
      QVERIFY(img.save(path, "BMP"));
    } else if (damage == "mono") {
      QImage img(35, 11, QImage::Format_Mono);
      img.fill(0);
      QVERIFY(img.save(path, "BMP"));
    } else if (damage == "fifo") {
      QFile::remove(path);
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (damage == "zero") {
      QFile::remove(path);
      QVERIFY(QFile::link("/dev/zero", path));
    } else if (damage == "huge header") {
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadWrite));
      QByteArray bytes = f.readAll();
      if (file.endsWith(".jpg")) {
        // The frame header: marker, length, precision, then height and width.
        const qsizetype sof = bytes.indexOf("\xFF\xC0");
        QVERIFY(sof > 0);
        for (int k : {5, 7}) {
          bytes[sof + k] = char(0xFF);
          bytes[sof + k + 1] = char(0xDC);
        }
      } else {
        // Width and height of the bitmap's information header.
        for (int k : {18, 22}) {
          bytes[k] = char(0x60);
          bytes[k + 1] = char(0xEA);
          bytes[k + 2] = 0;
          bytes[k + 3] = 0;
        }
      }
      QVERIFY(f.seek(0));
      QCOMPARE(f.write(bytes), bytes.size());
    }
    try {
      PictureSet::load(dir.path());
      QFAIL("no error");
    } catch (const PictureError& e) {
      QVERIFY2(QString(e.what()).contains(file), e.what());
      // A size the header claims is refused as such, before any decoding.
      // A photograph's claimed size is refused as such, before any decoding (the
      // bitmap reader already refuses a header that large as unreadable).
      if (damage == "huge header" && file.endsWith(".jpg")) {
        QVERIFY2(QString(e.what()).contains("65500 x 65500"), e.what());
      }
    }
  }

  // A folder or a file that may not be read is said to be so, not called missing.
  void anUnreadableFolderOrPictureIsReportedAsSuch_data() {
    QTest::addColumn<QString>("locked");  // relative to the pictures folder
    QTest::addColumn<QString>("named");
    QTest::newRow("the folder") << "."
                                << "Im_Base.jpg";
    QTest::newRow("a bitmap") << "Im_Crash.bmp"
                              << "Im_Crash.bmp";
    QTest::newRow("a photograph") << "Puls_Time.jpg"
                                  << "Puls_Time.jpg";
  }

  void anUnreadableFolderOrPictureIsReportedAsSuch() {
    QFETCH(QString, locked);
    QFETCH(QString, named);
    QTemporaryDir dir;
    write_valid_set(dir.path());
    const QByteArray target = QFile::encodeName(dir.path() + "/" + locked);
    QCOMPARE(::chmod(target.constData(), 0), 0);
    QString message;
    {
      const FileModesObeyed obeyed;
      // Without this the case would prove nothing.
      QFile probe(dir.path() + "/" + named);
      QVERIFY(!probe.open(QIODevice::ReadOnly));
      try {
        PictureSet::load(dir.path());
      } catch (const PictureError& e) {
        message = e.what();
      }
    }
    QCOMPARE(::chmod(target.constData(), locked == "." ? 0700 : 0600), 0);
    QVERIFY2(message.contains(named + " cannot be read: Permission denied"), qPrintable(message));
    QVERIFY2(!message.contains("Missing"), qPrintable(message));
  }

  // Every header is checked before any picture decodes, and the decoding runs
  // beside the program; with two broken files the earlier in the table is
  // still the one named, whether its fault shows in its header (missing) or
  // only in decoding (a photograph cut short) and the later one's in its header.
  void ofTwoBrokenPicturesTheEarlierInTheTableIsNamed_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("damage");
    QTest::newRow("photograph cut short, then a bitmap broken") << int{Im_Base} << int{Im_Albero} << "truncate";
    QTest::newRow("lid cut short, then a button broken") << int{Im_BaseTop} << int{Puls_Hit} << "truncate";
    std::vector<int> own;
    for (int i = 0; i < ElementCount; ++i) {
      if (kElements[i].has_own_asset()) own.push_back(i);
    }
    bool even_first = false, odd_first = false;
    for (std::size_t k = 0; k + 1 < own.size(); ++k) {
      const int a = own[k], b = own[k + 1];
      if (a % 2 == b % 2) continue;
      bool& taken = a % 2 == 0 ? even_first : odd_first;
      if (taken) continue;
      taken = true;
      QTest::newRow(kElements[a].name) << a << b << "delete";
    }
    QVERIFY(even_first && odd_first);
  }

  void ofTwoBrokenPicturesTheEarlierInTheTableIsNamed() {
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, damage);
    QTemporaryDir dir;
    write_valid_set(dir.path());
    const auto file = [&](int i) { return QString(kElements[i].name) + asset_extension(kElements[i].picture); };
    // The later one broken so that it fails quickly, the earlier one missing or cut short.
    QFile broken(dir.path() + "/" + file(second));
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("hello");
    broken.close();
    if (damage == "delete") {
      QVERIFY(QFile::remove(dir.path() + "/" + file(first)));
    } else {
      QFile cut(dir.path() + "/" + file(first));
      QVERIFY(cut.resize(cut.size() / 2));
    }
    try {
      PictureSet::load(dir.path());
      QFAIL("no error");
    } catch (const PictureError& e) {
      QVERIFY2(QString(e.what()).contains(file(first)), e.what());
      QVERIFY2(!QString(e.what()).contains(file(second)), e.what());
    }
  }
};

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
