// The replay's bar: its buttons and its slider act as the replay's keys, and
// what it shows follows the player, except while the player drags it.
#include "replay_bar.h"

#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <optional>
#include <vector>

using namespace zampo;

class ReplayBarTest : public QObject {
  Q_OBJECT

  int toggles_ = 0;
  // Every call is kept in order, so a test can tell one seek from several as well as check its
  // value.
  std::vector<int> speeds_;
  std::vector<std::uint64_t> seeks_;
  // The order is pause toggle, speed, seek in milliseconds. The lambdas hold this, so a bar must
  // not outlive the test object; here each bar is a local of its test.
  ReplayBar::Acts acts() {
    return {[this] { ++toggles_; }, [this](int s) { speeds_.push_back(s); },
            [this](std::uint64_t ms) { seeks_.push_back(ms); }};
  }

 private slots:
  // Qt Test calls init before each test function. All of them share one object, so without this
  // the counts of one test would carry over into the next.
  void init() {
    toggles_ = 0;
    speeds_.clear();
    seeks_.clear();
  }

  void showsTheMomentTheSpeedAndThePause() {
    QWidget device;
    ReplayBar bar(&device, acts());
    // The slider counts tenths of a second: 12345 ms gives 123 of 450, while the text drops the
    // fraction and shows 0:12.
    bar.show_state(12345, 45000, 2, false, false);
    QCOMPARE(bar.moment_text(), QString("0:12 / 0:45"));
    QCOMPARE(bar.slider().maximum(), 450);
    QCOMPARE(bar.slider().value(), 123);
    QVERIFY(bar.speed_button(2).isChecked());
    QVERIFY(!bar.speed_button(1).isChecked() && !bar.speed_button(4).isChecked());
    QCOMPARE(bar.pause_button().text(), QString("Pause"));
    bar.show_state(45000, 45000, 4, true, true);
    QCOMPARE(bar.moment_text(), QString("0:45 / 0:45"));
    QCOMPARE(bar.pause_button().text(), QString("Play"));
    QVERIFY(bar.speed_button(4).isChecked());
  }

  void buttonsActAsTheKeys() {
    QWidget device;
    ReplayBar bar(&device, acts());
    bar.show_state(0, 45000, 1, false, false);
    bar.show();
    QTest::mouseClick(&bar.pause_button(), Qt::LeftButton);
    QTest::mouseClick(&bar.speed_button(4), Qt::LeftButton);
    QTest::mouseClick(&bar.speed_button(1), Qt::LeftButton);
    QCOMPARE(toggles_, 1);
    QCOMPARE(speeds_, (std::vector<int>{4, 1}));
    QVERIFY(seeks_.empty());
  }

  void aDragSeeksOnItsReleaseAndIsNotPulledBackMeanwhile() {
    QWidget device;
    ReplayBar bar(&device, acts());
    bar.show_state(1000, 60000, 1, false, false);
    QSlider& s = bar.slider();
    // Setting the slider down stands in for a held mouse button, so no pixel positions are needed.
    s.setSliderDown(true);
    s.setSliderPosition(300);  // 30 s
    QCOMPARE(bar.moment_text(), QString("0:30 / 1:00"));
    bar.show_state(2000, 60000, 1, false, false);  // the replay goes on meanwhile
    QCOMPARE(s.sliderPosition(), 300);
    QVERIFY(seeks_.empty());
    // Letting go is what seeks, once, to the dragged position: 300 tenths are 30000 ms, not the
    // 2000 ms last shown.
    s.setSliderDown(false);
    QCOMPARE(seeks_, (std::vector<std::uint64_t>{30000}));
  }

  void aPageStepOnTheBarSeeksFiveSeconds() {
    QWidget device;
    ReplayBar bar(&device, acts());
    bar.show_state(10000, 60000, 1, false, false);
    // No button is held here, so the step seeks at once: 100 tenths plus 50 make 150, or 15000 ms.
    bar.slider().triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(seeks_, (std::vector<std::uint64_t>{15000}));
  }
};

QTEST_MAIN(ReplayBarTest)
#include "replay_bar_test.moc"
