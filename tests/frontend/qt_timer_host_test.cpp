// The Qt program's timer host: one tick for however many periods the loop
// missed, nothing after a stop, a new interval counted from its write, and a
// pause that keeps each timer's remaining time.
#include "qt_timer_host.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

using namespace zampo;

class QtTimerHostTest : public QObject {
  Q_OBJECT

 private slots:
  void periodsMissedWhileTheLoopWasBusyMakeOneTick() {
    QtTimerHost host;
    int ticks = 0;
    const int id = host.add_timer([&] { ++ticks; });
    host.arm(id, 2);
    QThread::msleep(30);
    QCoreApplication::processEvents();
    QCOMPARE(ticks, 1);
    host.disarm(id);
  }

  // A tick already due when the timer is stopped, or re-armed, is not delivered.
  void aDueTickIsDroppedByAStopOrARearm() {
    for (const bool rearm : {false, true}) {
      QtTimerHost host;
      int ticks = 0;
      const int id = host.add_timer([&] { ++ticks; });
      host.arm(id, 2);
      QThread::msleep(10);
      host.disarm(id);
      if (rearm) host.arm(id, 1000);
      QCoreApplication::processEvents();
      QTest::qWait(20);
      QCOMPARE(ticks, 0);
    }
  }

  void aRearmCountsTheNewIntervalFromItsWrite() {
    QtTimerHost host;
    QElapsedTimer since_rearm;
    qint64 first_tick_ms = -1;
    const int id = host.add_timer([&] {
      if (first_tick_ms < 0) first_tick_ms = since_rearm.elapsed();
    });
    host.arm(id, 40);
    QThread::msleep(30);
    host.disarm(id);
    since_rearm.start();
    host.arm(id, 40);
    QTRY_VERIFY_WITH_TIMEOUT(first_tick_ms >= 0, 2000);
    QVERIFY2(first_tick_ms >= 40, qPrintable(QString("first tick %1 ms after the re-arm").arg(first_tick_ms)));
    host.disarm(id);
  }

  // The tick left 100 ms before it at the pause comes 100 ms after the
  // resume; a full interval would be 400 ms.
  void aPausedTimerRunsOnWithItsRemainingTime() {
    QtTimerHost host;
    QElapsedTimer since_resume;
    QList<qint64> ticks;
    const int id = host.add_timer([&] { ticks << since_resume.elapsed(); });
    host.arm(id, 400);
    QThread::msleep(300);
    host.pause();
    QTest::qWait(500);
    QVERIFY(ticks.isEmpty());
    since_resume.start();
    host.resume();
    QTRY_VERIFY_WITH_TIMEOUT(!ticks.isEmpty(), 2000);
    QVERIFY2(ticks[0] >= 90 && ticks[0] < 350, qPrintable(QString("first tick %1 ms after the resume").arg(ticks[0])));
    host.disarm(id);
  }

  // A tick due but not delivered when the pause came is delivered at the resume.
  void aTickDueAtThePauseComesAtTheResume() {
    QtTimerHost host;
    int ticks = 0;
    const int id = host.add_timer([&] { ++ticks; });
    host.arm(id, 1000);
    host.disarm(id);
    host.arm(id, 2);
    QThread::msleep(10);
    host.pause();
    QTest::qWait(50);
    QCOMPARE(ticks, 0);
    host.resume();
    QTRY_COMPARE_WITH_TIMEOUT(ticks, 1, 1000);
    host.disarm(id);
  }
};

QTEST_MAIN(QtTimerHostTest)
#include "qt_timer_host_test.moc"
