// Start-up time and resident memory of the simulator beside a bare Qt program,
// on an X server (see run.sh). Both programs are started in turn, the same
// number of times; the clock runs from process start until the launcher's
// title area (the bare window's same area) lights up on the screen, and the
// resident memory is read one second later.
// Usage: footprint_bench <run folder> <bare program> [runs]
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../screen_watch.h"

namespace {

// Resident memory of a process in MiB, from /proc.
double rss_mib(qint64 pid) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  }
  return -1;
}

struct Figures {
  double start_ms = -1, rss = -1;
};

Figures measure(QScreen* screen, const QRect& area, const QString& program, const QString& dir) {
  QTemporaryDir config;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", config.path());
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("SDL_AUDIODRIVER", "dummy");
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(dir);
  p.setProgram(program);
  QElapsedTimer clock;
  clock.start();
  p.start();
  Figures f;
  while (clock.elapsed() < 10000) {
    if (has_bright_pixel(screen, area)) {
      f.start_ms = clock.nsecsElapsed() / 1e6;
      break;
    }
    QThread::usleep(500);
  }
  QThread::msleep(1000);
  f.rss = rss_mib(p.processId());
  p.terminate();
  p.waitForFinished(3000);
  // Wait for the screen to go dark again before the next start.
  QElapsedTimer dark;
  dark.start();
  while (has_bright_pixel(screen, area) && dark.elapsed() < 3000) QThread::msleep(10);
  return f;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const auto n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <run folder> <bare program> [runs]\n", argv[0]);
    return 2;
  }
  const QString run_dir = QDir(argv[1]).absolutePath();
  const QString bare = QFileInfo(argv[2]).absoluteFilePath();
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
  QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen->size();
  const QRect title((size.width() - kLauncherW) / 2 + 10, (size.height() - kLauncherH) / 2 + 16, 249, 15);

  std::vector<double> sim_ms, sim_rss, bare_ms, bare_rss;
  for (int i = 0; i < runs; ++i) {
    const Figures s = measure(screen, title, run_dir + "/zampo", run_dir);
    const Figures b = measure(screen, title, bare, run_dir);
    std::printf("run %d: simulator %.1f ms %.1f MiB   bare %.1f ms %.1f MiB\n", i + 1, s.start_ms, s.rss, b.start_ms,
                b.rss);
    if (s.start_ms < 0 || b.start_ms < 0) return 1;
    sim_ms.push_back(s.start_ms);
    sim_rss.push_back(s.rss);
    bare_ms.push_back(b.start_ms);
    bare_rss.push_back(b.rss);
  }
  const double sm = median(sim_ms), bm = median(bare_ms), sr = median(sim_rss), br = median(bare_rss);
  std::printf("median of %d          simulator    bare Qt    ratio\n", runs);
  std::printf("start to first paint   %7.1f ms %7.1f ms   %.2f\n", sm, bm, sm / bm);
  std::printf("resident after start   %7.1f MiB %6.1f MiB  %.2f\n", sr, br, sr / br);
  return 0;
}
