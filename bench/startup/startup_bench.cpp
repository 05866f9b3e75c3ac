// Start-up figures, on an X server (see run.sh):
//  - process start to the launcher on screen: the real program is started and
//    the screen is watched until the launcher's title is drawn;
//  - PLAY to the game window on screen: the launcher and the game window are
//    built here as the program builds them, "Windows MM" is chosen so that the
//    samples load (SDL_AUDIODRIVER=dummy), PLAY is clicked (which also has
//    the game's pictures decoded) and the clock stops at the game window's
//    first paint at its new place. (A click sent
//    from outside cannot be timed: xdotool takes 100 to 250 ms to send one.)
// Usage: startup_bench <run folder> [runs]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../screen_watch.h"
#include "device_controller.h"
#include "file_settings.h"
#include "game_window.h"
#include "launcher/launcher_photos.h"
#include "launcher/splash_form.h"
#include "picture_loading.h"
#include "qt_timer_host.h"
#include "sdl_sound_library.h"
#include "system_services.h"
#include "window_host.h"

using namespace zampo;

namespace {

// Polls until the area lights up; returns the elapsed milliseconds, or -1 after 10 s.
double wait_lit(QScreen* screen, const QRect& area, const QElapsedTimer& clock) {
  while (clock.elapsed() < 10000) {
    if (has_bright_pixel(screen, area)) return clock.nsecsElapsed() / 1e6;
    QThread::usleep(500);
  }
  return -1;
}

// Stops the clock at the first paint of the game window after it was moved.
class PaintWatch : public QObject {
 public:
  QElapsedTimer clock;
  double painted_ms = -1;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && clock.isValid() && painted_ms < 0) painted_ms = clock.nsecsElapsed() / 1e6;
    return false;
  }
};

void write_sound_mode_0(const QString& config_dir) {
  QDir().mkpath(config_dir + "/Tramonto");
  QFile settings(config_dir + "/Tramonto/ZampoVistalunga.reg");
  settings.open(QIODevice::WriteOnly);
  settings.write("[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n\"SoundMode\"=\"0\"\n");
}

// PLAY with "Windows MM" in this process; returns the milliseconds to the game
// window's paint. As in the program, PLAY also has the game's pictures decoded.
double measure_play(const QString& run_dir, const LauncherPhotos& photos) {
  QTemporaryDir config;
  PictureSet pictures;
  PictureLoading loading(
      run_dir + "/pictures", pictures, [] {}, [](const std::exception& e) { std::fprintf(stderr, "%s\n", e.what()); });
  write_sound_mode_0(config.path());
  SystemClock clock;
  SystemRandom random;
  SdlSoundLibrary library;
  FileSettings settings((config.path() + "/Tramonto/ZampoVistalunga.reg").toStdString());
  GameWindow Form1(pictures);
  WidgetWindowHost window_host(Form1);
  DeviceController controller({clock, random, library, settings, window_host});
  Form1.attach(controller);
  controller.form_create();
  LauncherContext context{controller, Form1, [] {}};
  context.error_message = [](QWidget*, const QString&, const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
  };
  context.show_game_window = [&Form1](QWidget&) { Form1.show_for_play(); };
  context.when_game_ready = [&loading](std::function<void()> play) { loading.when_ready(std::move(play)); };
  SplashForm splash(context, photos.Im_Piccina);
  splash.show();
  Form1.show();
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 300) QApplication::processEvents();

  QDir::setCurrent(run_dir);  // SOUND is found from the working directory
  PaintWatch watch;
  Form1.installEventFilter(&watch);
  watch.clock.start();
  splash.Puls_Play->click();
  while (watch.painted_ms < 0 && watch.clock.elapsed() < 5000) QApplication::processEvents();
  SoundService& sound = controller.sound();
  const bool loaded = sound.SampleChance != 0 && sound.NoteSamples.back() != 0;
  sound.release();
  return loaded ? watch.painted_ms : -1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const auto n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("SDL_AUDIODRIVER", "dummy");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <run folder> [runs]\n", argv[0]);
    return 2;
  }
  const QString run_dir = QDir(argv[1]).absolutePath();
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen->size();
  const QRect launcher((size.width() - kLauncherW) / 2, (size.height() - kLauncherH) / 2, kLauncherW, kLauncherH);
  const QRect launcher_title(launcher.x() + 10, launcher.y() + 16, 249, 15);
  std::printf("screen %dx%d, %d runs, samples in SOUND: %d\n", size.width(), size.height(), runs,
              static_cast<int>(QDir(run_dir + "/SOUND").entryList({"*.wav"}, QDir::Files).size()));

  std::vector<double> to_launcher, to_device;
  for (int i = 0; i < runs; ++i) {
    QTemporaryDir config;
    write_sound_mode_0(config.path());

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("SDL_AUDIODRIVER", "dummy");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(run_dir);
    program.setProgram(run_dir + "/zampo");

    QElapsedTimer clock;
    clock.start();
    program.start();
    const double launcher_ms = wait_lit(screen, launcher_title, clock);

    program.terminate();
    program.waitForFinished(3000);
    std::printf("run %d: process start to launcher on screen %.1f ms\n", i + 1, launcher_ms);
    if (launcher_ms < 0) return 1;
    to_launcher.push_back(launcher_ms);
  }

  const LauncherPhotos photos = LauncherPhotos::load(run_dir + "/pictures");
  for (int i = 0; i < runs; ++i) {
    const double device_ms = measure_play(run_dir, photos);
    std::printf("run %d: PLAY (%d samples loaded) to game window painted %.1f ms\n", i + 1, SoundService::kSampleCount,
                device_ms);
    if (device_ms < 0) return 1;
    to_device.push_back(device_ms);
  }
  std::printf("median of %d: process start to launcher on screen %.1f ms; PLAY to game window on screen %.1f ms\n",
              runs, median(to_launcher), median(to_device));
  return 0;
}
