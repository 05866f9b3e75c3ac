// The program's timer host on the real clock, held to the timer schedule's
// cases: the same ticks in the same order, none before its time (give or
// take how late the case's own actions came). A busy loop
// is a stretch in which the test sleeps without running the event loop.
// Its times are stretched, twice at least, E2E_TIME_SCALE times for a slow build.
#include "qt_timer_host.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <cstdlib>

#include "timer_cases.h"

using namespace zampo;

namespace {

// Twice the case's times at least: the host shares the machine with the other
// tests, and a case's margins are tens of milliseconds.
std::uint64_t time_scale() {
  const char* text = std::getenv("E2E_TIME_SCALE");
  const int scale = text ? std::atoi(text) : 1;
  return scale > 2 ? static_cast<std::uint64_t>(scale) : 2;
}

// The case's intervals stretched as its times are.
class StretchedHost : public PausableTimerHost {
 public:
  StretchedHost(PausableTimerHost& host, unsigned scale) : host_(host), scale_(scale) {}
  int add_timer(Tick tick) override { return host_.add_timer(std::move(tick)); }
  void arm(int id, unsigned interval_ms) override { host_.arm(id, interval_ms * scale_); }
  void disarm(int id) override { host_.disarm(id); }
  void pause() override { host_.pause(); }
  void resume() override { host_.resume(); }
  bool paused() const override { return host_.paused(); }

 private:
  PausableTimerHost& host_;
  unsigned scale_;
};

class RealTimePlayer {
 public:
  explicit RealTimePlayer(const TimerCase& c) : c(c) {}

  std::uint64_t now() const { return static_cast<std::uint64_t>(clock.nsecsElapsed() / 1000); }
  std::uint64_t real_us(std::uint64_t case_ms) const { return case_ms * scale * 1000; }

  // Runs the event loop until the case's time t.
  void run_loop_until(std::uint64_t t) const {
    for (std::uint64_t left; now() < real_us(t);) {
      left = real_us(t) - now();
      QEventLoop loop;
      QTimer::singleShot(std::max<int>(1, static_cast<int>(left / 1000)), Qt::PreciseTimer, &loop, &QEventLoop::quit);
      loop.exec();
    }
  }
  void sleep_until(std::uint64_t t) const {
    if (now() < real_us(t)) QThread::usleep(real_us(t) - now());
  }
  const TimerCase::Busy* busy_at(std::uint64_t t) const {
    for (const TimerCase::Busy& b : c.busy)
      if (t >= b.from && t < b.to) return &b;
    return nullptr;
  }
  // Gets to the case's time t, the loop running but where the case is busy.
  void go_to(std::uint64_t from, std::uint64_t t) const {
    for (std::uint64_t at = from; at < t;) {
      if (const TimerCase::Busy* b = busy_at(at)) {
        const std::uint64_t end = std::min(t, b->to);
        sleep_until(end);
        at = end;
        continue;
      }
      std::uint64_t end = t;
      for (const TimerCase::Busy& b : c.busy)
        if (b.from >= at && b.from < end) end = b.from;
      run_loop_until(end);
      at = end;
    }
  }

  std::vector<TimerCase::Tick> play();
  // How late, at most, an action came; a pause that comes late leaves less time to a tick.
  std::uint64_t action_lateness_ms() const { return (action_lateness + 999) / 1000 / scale + 1; }

 private:
  const TimerCase& c;
  std::uint64_t scale = time_scale();
  QElapsedTimer clock;
  std::uint64_t action_lateness = 0;
};

std::vector<TimerCase::Tick> RealTimePlayer::play() {
  QtTimerHost real;
  StretchedHost host(real, static_cast<unsigned>(scale));
  std::vector<TimerCase::Tick> ticks;
  for (int id = 0; id < c.timers(); ++id) {
    host.add_timer([&, id] {
      ticks.push_back({id, now() / 1000 / scale});
      c.react(id, host);
    });
  }
  clock.start();
  std::uint64_t at = 0;
  for (const TimerCase::Action& a : c.actions) {
    go_to(at, a.at);
    at = a.at;
    action_lateness = std::max(action_lateness, now() - real_us(a.at));
    apply(a, host);
  }
  go_to(at, c.run);
  run_loop_until(c.run);
  return ticks;
}

std::string ids(const std::vector<TimerCase::Tick>& ticks) {
  std::string out;
  for (const TimerCase::Tick& t : ticks) out += std::to_string(t.id) + " ";
  return out;
}

}  // namespace

class QtTimerHostTest : public QObject {
  Q_OBJECT

 private slots:
  void theScheduleCases_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < static_cast<int>(timer_cases().size()); ++i)
      QTest::newRow(timer_cases()[static_cast<std::size_t>(i)].name.c_str()) << i;
  }

  void theScheduleCases() {
    QFETCH(int, index);
    const TimerCase& c = timer_cases()[static_cast<std::size_t>(index)];
    RealTimePlayer player(c);
    const std::vector<TimerCase::Tick> got = player.play();
    QVERIFY2(ids(got) == ids(c.expect),
             qPrintable(QString::fromStdString("ticks " + describe(got) + ", expected " + describe(c.expect))));
    for (std::size_t i = 0; i < got.size(); ++i) {
      QVERIFY2(got[i].at + player.action_lateness_ms() >= c.expect[i].at,
               qPrintable(
                   QString("tick %1 came at %2 ms, before its time %3 ms").arg(i).arg(got[i].at).arg(c.expect[i].at)));
    }
  }

  // What a handler raises reaches the program's guard, which every tick runs through.
  void everyTickRunsThroughTheGuard() {
    int guarded = 0;
    int ticks = 0;
    QtTimerHost host([&](const std::function<void()>& tick) {
      ++guarded;
      tick();
    });
    const int id = host.add_timer([&] { ++ticks; });
    host.arm(id, 5);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, 2000);
    host.disarm(id);
    QCOMPARE(guarded, ticks);
  }
};

QTEST_MAIN(QtTimerHostTest)
#include "qt_timer_host_test.moc"
