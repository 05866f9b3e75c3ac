// The wait for a game controller: a first look once the windows are up, then
// a look at each change among the device nodes; the controller is taken up
// once only.

#include "controller_watch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace zampo {
namespace {

constexpr int kFirstLookMs = 100;

// Makes an empty file, as a device node appearing.
bool add_node(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly);
}

}  // namespace

class ControllerWatchTest : public QObject {
  Q_OBJECT

 private slots:
  // A controller there at start is taken up at the first look, not before.
  void aControllerThereAtStartIsFoundAtTheFirstLook() {
    QTemporaryDir dev;
    int found = 0;
    ControllerWatch watch([] { return true; }, [&] { ++found; }, kFirstLookMs, dev.filePath("input"));
    QVERIFY(QDir(dev.path()).mkdir("input"));
    QTest::qWait(kFirstLookMs / 2);
    QCOMPARE(found, 0);

    QTRY_COMPARE_WITH_TIMEOUT(found, 1, 5000);
    QVERIFY(watch.found());
    QVERIFY(watch.watched().isEmpty());
  }

  // Without one, nothing is loaded; devices that are none (a keyboard) change
  // nothing; the first that is one is taken up, and only once.
  void aControllerPluggedInLaterIsFoundOnce_data() {
    QTest::addColumn<bool>("folderAtStart");
    QTest::newRow("device folder there") << true;
    QTest::newRow("device folder made later") << false;
  }
  void aControllerPluggedInLaterIsFoundOnce() {
    QFETCH(bool, folderAtStart);
    QTemporaryDir dev;
    const QString input = dev.filePath("input");
    if (folderAtStart) QVERIFY(QDir(dev.path()).mkdir("input"));
    bool pad = false;
    int looks = 0;
    int found = 0;
    ControllerWatch watch(
        [&] {
          ++looks;
          return pad;
        },
        [&] { ++found; }, 0, input);
    QTRY_COMPARE_WITH_TIMEOUT(looks, 1, 5000);
    QCOMPARE(watch.watched(), QStringList{folderAtStart ? input : dev.path()});

    if (!folderAtStart) {
      QVERIFY(QDir(dev.path()).mkdir("input"));
      QTRY_COMPARE_WITH_TIMEOUT(watch.watched(), QStringList{input}, 5000);
    }
    const int before = looks;
    QVERIFY(add_node(input + "/event0"));  // a keyboard
    QTRY_VERIFY_WITH_TIMEOUT(looks > before, 5000);
    QCOMPARE(found, 0);

    pad = true;
    QVERIFY(add_node(input + "/event1"));
    QTRY_COMPARE_WITH_TIMEOUT(found, 1, 5000);
    QVERIFY(add_node(input + "/event2"));
    QTest::qWait(100);
    QCOMPARE(found, 1);
    QVERIFY(watch.watched().isEmpty());
  }
};

}  // namespace zampo

QTEST_GUILESS_MAIN(zampo::ControllerWatchTest)
#include "controller_watch_test.moc"
