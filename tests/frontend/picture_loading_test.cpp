// The game window's pictures decoded beside the event loop once PLAY waits
// for them: the set and the failures arrive from the event loop, and PLAY's
// wait is kept until then.

#include "picture_loading.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace zampo {
namespace {

// A copy of the program's pictures that a test may damage.
std::unique_ptr<QTemporaryDir> picture_copy() {
  auto dir = std::make_unique<QTemporaryDir>();
  const QDir from(QStringLiteral(ZAMPO_PICTURES));
  for (const QString& name : from.entryList(QDir::Files)) {
    if (!QFile::copy(from.filePath(name), dir->filePath(name))) return nullptr;
  }
  return dir;
}

// What the loading reported, in order.
struct Reports {
  PictureSet pictures;
  QStringList events;
  std::unique_ptr<PictureLoading> loading;

  void start(const QString& dir) {
    loading = std::make_unique<PictureLoading>(
        dir, pictures, [this] { events << "loaded"; },
        [this](const std::exception& e) { events << QString("failed: ") + e.what(); });
  }
};

}  // namespace

class PictureLoadingTest : public QObject {
  Q_OBJECT

 private slots:
  // Nothing arrives before the event loop runs, whatever the decoding's pace;
  // then the set, and of the actions given meanwhile only the last runs.
  void theSetAndTheLastWaitingActionArriveFromTheEventLoop() {
    const auto dir = picture_copy();
    QVERIFY(dir);
    Reports r;
    r.start(dir->path());
    r.loading->when_ready([&] { r.events << "first play"; });
    r.loading->when_ready([&] { r.events << "second play"; });
    QThread::msleep(200);  // the decoding is long over; its end still waits for the event loop

    QVERIFY(!r.loading->ready());
    QVERIFY(!r.pictures.has(Im_Base));
    QCOMPARE(r.events, QStringList{});

    QTRY_VERIFY_WITH_TIMEOUT(r.loading->ready(), 10000);
    QCOMPARE(r.events, (QStringList{"loaded", "second play"}));
    QCOMPARE(r.pictures.pixmap(Im_Base).size(), QSize(380, 580));
    // Once ready, an action runs at once.
    r.loading->when_ready([&] { r.events << "later"; });
    QCOMPARE(r.events.last(), QString("later"));
  }

  // Nothing is decoded until something waits for the pictures: a photograph
  // damaged past its header is not found while nobody asks.
  void nothingIsDecodedUntilSomethingWaits() {
    const auto dir = picture_copy();
    QVERIFY(dir);
    QFile lid(dir->filePath("Im_BaseTop.jpg"));
    QVERIFY(lid.open(QIODevice::ReadWrite));
    QVERIFY(lid.resize(lid.size() / 2));
    lid.close();
    Reports r;
    r.start(dir->path());
    QTest::qWait(300);
    QCOMPARE(r.events, QStringList{});
    QVERIFY(!r.loading->ready());

    r.loading->when_ready([&] { r.events << "play"; });
    QTRY_COMPARE_WITH_TIMEOUT(r.events.size(), 1, 10000);
    QVERIFY2(r.events[0].contains("/Im_BaseTop.jpg"), qPrintable(r.events[0]));
  }

  // A fault the header shows stops the start at once; one that only decoding
  // finds arrives from the event loop, and the waiting action never runs.
  void aDamagedPictureIsReportedByName_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<bool>("atOnce");
    QTest::newRow("photograph cut short") << "Im_Base.jpg" << false << false;
    QTest::newRow("lid cut short") << "Im_BaseTop.jpg" << false << false;
    QTest::newRow("bitmap cut short") << "Im_Albero.bmp" << false << true;
    QTest::newRow("photograph missing") << "Im_Base.jpg" << true << true;
  }
  void aDamagedPictureIsReportedByName() {
    QFETCH(QString, file);
    QFETCH(bool, missing);
    QFETCH(bool, atOnce);
    const auto dir = picture_copy();
    QVERIFY(dir);
    QFile f(dir->filePath(file));
    if (missing) {
      QVERIFY(f.remove());
    } else {
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.resize(f.size() / 2));
      f.close();
    }
    Reports r;
    try {
      r.start(dir->path());
    } catch (const PictureError& e) {
      QVERIFY(atOnce);
      QVERIFY2(QString(e.what()).contains("/" + file), e.what());
      return;
    }
    QVERIFY(!atOnce);
    r.loading->when_ready([&] { r.events << "play"; });
    QCOMPARE(r.events, QStringList{});

    QTRY_COMPARE_WITH_TIMEOUT(r.events.size(), 1, 10000);
    QVERIFY2(r.events[0].startsWith("failed: ") && r.events[0].contains("/" + file), qPrintable(r.events[0]));
    QTest::qWait(50);
    QCOMPARE(r.events.size(), 1);
    QVERIFY(!r.loading->ready());
  }
};

}  // namespace zampo

QTEST_MAIN(zampo::PictureLoadingTest)
#include "picture_loading_test.moc"
