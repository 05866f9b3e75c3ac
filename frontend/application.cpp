#include "application.h"

#include <QApplication>
#include <QScreen>

#include "deferred_sound_library.h"
#include "device_controller.h"
#include "error_box.h"
#include "file_settings.h"
#include "game_window.h"
#include "launcher/about_form.h"
#include "launcher/game_window_menu.h"
#include "launcher/launcher_photos.h"
#include "launcher/splash_form.h"
#include "system_services.h"
#include "window_host.h"

namespace zampo {

void prepare_qt_environment() {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  qunsetenv("QT_SCALE_FACTOR");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

int run_simulator(int argc, char** argv) {
  prepare_qt_environment();
  QApplication app(argc, argv);
  // The application name, not the display name: Qt appends a display name to every window title.
  QApplication::setApplicationName(kApplicationTitle);
  // Only the game window's close ends the program; the launcher and About box just hide.
  QApplication::setQuitOnLastWindowClosed(false);

  PictureSet pictures;
  LauncherPhotos photos;
  try {
    const QString picture_dir = QCoreApplication::applicationDirPath() + "/pictures";
    pictures = PictureSet::load(picture_dir);
    photos = LauncherPhotos::load(picture_dir);
  } catch (const std::exception& e) {
    show_error_box(nullptr, QString::fromUtf8(e.what()));
    return 1;
  }

  SystemClock clock;
  TimeSeededRandom random;
  DeferredSoundLibrary sound_library((QCoreApplication::applicationDirPath() + "/" + kSoundModule).toStdString());
  FileSettings settings(FileSettings::default_path());

  GameWindow Form1(pictures);
  WidgetWindowHost window_host(Form1);
  DeviceController controller({clock, random, sound_library, settings, window_host});
  Form1.attach(controller);
  controller.form_create();

  LauncherContext launcher{controller, Form1, [] { QCoreApplication::exit(0); }};
  SplashForm splash(launcher, photos.Im_Piccina);
  splash.move(splash.screen()->geometry().center() - splash.rect().center());
  splash.show();
  AboutForm about(photos.Im_Foto);
  splash.set_about(about);
  attach_launcher(Form1, splash);

  Form1.on_close = [&controller] {
    controller.release_sound();
    QCoreApplication::quit();
  };

  Form1.show();
  Form1.activateWindow();
  return app.exec();
}

}  // namespace zampo
