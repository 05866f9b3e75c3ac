#include "application.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QScreen>
#include <QUrl>
#include <cstdio>
#include <memory>
#include <optional>

#include "controller_watch.h"
#include "deferred_sound_library.h"
#include "device_controller.h"
#include "error_box.h"
#include "file_settings.h"
#include "game_window.h"
#include "hall_submit.h"
#include "input_devices.h"
#include "key_map.h"
#include "launcher/about_form.h"
#include "launcher/game_window_menu.h"
#include "launcher/launcher_photos.h"
#include "launcher/records_window.h"
#include "launcher/splash_form.h"
#include "options.h"
#include "pad_link.h"
#include "pad_module.h"
#include "picture_loading.h"
#include "product/product.h"
#include "record_files.h"
#include "record_keeping.h"
#include "replay_session.h"
#include "settings_values.h"
#include "system_services.h"
#include "window_host.h"
#include "window_outline.h"
#include "window_system.h"

namespace zampo {

void prepare_qt_environment() {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  qunsetenv("QT_SCALE_FACTOR");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

int run_simulator(int argc, char** argv) {
  const CommandLine command_line = parse_command_line(arguments_of(argc, argv));
  if (command_line.exit_code) {
    std::fputs(qPrintable(command_line.output), *command_line.exit_code == 0 ? stdout : stderr);
    return *command_line.exit_code;
  }
  const ProgramOptions& options = command_line.options;
  // A record is checked, or found unreadable, before any display is reached.
  if (!options.verify_file.isEmpty()) return run_verify(options.verify_file, stdout, stderr);
  if (!options.submit_file.isEmpty()) {
    return run_submit({options.submit_file, options.submit_server, options.submit_name}, argc, argv, stdout, stderr);
  }
  std::optional<replay::Record> replayed;
  if (!options.replay_file.isEmpty() && !(replayed = read_record_or_say(options.replay_file, stderr))) return 2;

  prepare_qt_environment();
  choose_platform(argc, argv);
  QApplication app(argc, argv);
  forget_platform_choice();
  // The application id the desktop matches against its entries: the desktop file's name.
  QGuiApplication::setDesktopFileName(ZAMPO_DESKTOP_FILE_NAME);
  // The application name, not the display name: Qt appends a display name to every window title.
  QApplication::setApplicationName(kApplicationTitle);
  // Only the game window's close ends the program; the launcher and About box just hide.
  QApplication::setQuitOnLastWindowClosed(false);

  const auto picture_failure = [](const std::exception& e) {
    // Also on the error stream, for whoever started the program from a terminal or a script.
    std::fprintf(stderr, "%s\n", e.what());
    show_error_box(nullptr, QString::fromUtf8(e.what()));
    return 1;
  };
  // Every picture's header is checked now; the game window's pictures decode
  // when PLAY asks for them, which keeps the launcher light. A picture that
  // fails to decode ends the program before the game window appears.
  PictureSet pictures;
  std::optional<PictureLoading> loading;
  // Set as the windows come up; an error box before then may already run the event loop.
  QWidget* shown_launcher = nullptr;
  std::function<void()> pictures_loaded = [] {};
  std::optional<int> picture_exit;
  LauncherPhotos photos;
  try {
    const QString picture_dir = QCoreApplication::applicationDirPath() + "/pictures";
    loading.emplace(
        picture_dir, pictures, [&] { pictures_loaded(); },
        [&](const std::exception& e) {
          if (shown_launcher) shown_launcher->hide();
          picture_exit = picture_failure(e);
          QCoreApplication::exit(*picture_exit);
        });
    photos = LauncherPhotos::load(picture_dir);
  } catch (const std::exception& e) {
    return picture_failure(e);
  }

  if (replayed) {
    // A replay has no launcher: it waits for the pictures at once, or for the
    // error box of one that fails to decode.
    QEventLoop wait;
    loading->when_ready([&wait] { wait.quit(); });
    if (!loading->ready()) {
      wait.exec();
      if (picture_exit) return *picture_exit;
    }
    return run_replay(*replayed, pictures);
  }

  SystemClock clock;
  SystemRandom random;
  RecordKeeping records(default_records_folder());
  DeferredSoundLibrary sound_library((QCoreApplication::applicationDirPath() + "/" + kSoundModule).toStdString());
  FileSettings settings(FileSettings::default_path());

  // A zoom or fullscreen given on the command line is kept for the next start;
  // a settings file that cannot be read or written costs them, not the game.
  int zoom = options.zoom.value_or(setting::kZoom.fallback);
  bool fullscreen = options.fullscreen;
  try {
    if (options.zoom) write_setting(settings, setting::kZoom, *options.zoom);
    if (options.fullscreen) write_setting(settings, setting::kFullscreen, 1);
    zoom = options.zoom ? *options.zoom : read_setting(settings, setting::kZoom);
    fullscreen = read_setting(settings, setting::kFullscreen) == 1;
  } catch (const SettingsError& e) {
    show_error_box(nullptr, QString::fromUtf8(e.what()));
  }

  GameWindow Form1(pictures);
  // The zoom asked for stays stored; the window takes what fits the screen.
  Form1.fit_zoom(zoom);
  Form1.set_fullscreen(fullscreen);
  Form1.on_fullscreen_toggled = [&settings, &Form1](bool on) {
    run_guarded(&Form1, [&] { write_setting(settings, setting::kFullscreen, on ? 1 : 0); });
  };
  WidgetWindowHost window_host(Form1, [&Form1] { return Form1.shown_size().width(); });
  DeviceController controller({clock, random, sound_library, settings, window_host, nullptr,
                               [&](bool muted) { sound_library.set_muted(muted); }, &random, records.hooks()});
  Form1.set_key_map(read_key_map(settings));
  Form1.attach(controller);
  controller.form_create();

  DesktopOpener records_opener;
  LauncherContext launcher{controller, Form1, [] { QCoreApplication::exit(0); }};
  launcher.show_game_window = [&Form1](QWidget&) { Form1.show_for_play(); };
  launcher.when_game_ready = [&loading](std::function<void()> play) { loading->when_ready(std::move(play)); };
  SplashForm splash(launcher, photos.Im_Piccina);
  // A Wayland compositor places the launcher itself, as a dialog.
  if (!on_wayland()) splash.move(splash.screen()->geometry().center() - splash.rect().center());
  splash.show();
  AboutForm about(photos.Im_Foto);
  splash.set_about(about);
  attach_launcher(Form1, splash);
  // A record is watched in a program of its own: the game here, its timers,
  // sound and record keep going as they were.
  RecordsWindow records_window(
      default_records_folder(),
      {[](const QString& file) {
         if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), {"--replay", file}))
           std::fprintf(stderr, "The replay of %s could not be started.\n", qPrintable(file));
       },
       verify_text, launcher.show_text,
       [&](const QString& folder) {
         const QString path = QDir(folder).absolutePath();
         if (!QDir(path).exists()) {
           launcher.error_message(&Form1, kApplicationTitle, QString("There are no records yet in %1.").arg(path));
           return;
         }
         records_opener.open(QUrl::fromLocalFile(path), [&launcher, &Form1, path](bool opened) {
           if (!opened)
             launcher.error_message(&Form1, kApplicationTitle, QString("No program could open %1.").arg(path));
         });
       }});
  splash.set_records([&records_window] { records_window.bring_up(); });

  shown_launcher = &splash;
  pictures_loaded = [&] {
    // Outside the device's edge the desktop shows through, and takes the clicks.
    Form1.set_outline(device_outline(pictures.pixmap(Im_Base).toImage()));
    Form1.update();
  };

  // Game controllers, when their module loads and SDL's controller layer starts; the
  // program runs as well without. The module, and SDL with it, is loaded only once an
  // input device that may be a controller is there, and never on the path to the first paint.
  std::unique_ptr<PadEventSource> pads;
  std::optional<PadLink> pad_link;
  ControllerWatch controllers(
      [] { return controller_present(); },
      [&] {
        pads = load_pad_source((QCoreApplication::applicationDirPath() + "/" + kPadModule).toStdString());
        if (!pads) return;
        pad_link.emplace(*pads, Form1);
        pad_link->start();
      },
      kPadIdlePollMs);

  Form1.on_close = [&controller, &records] {
    records.closing();
    controller.close();
    QCoreApplication::quit();
  };

  // Where the program cannot place its windows, the game window cannot wait off
  // the screen: it stays hidden, and PLAY shows it.
  if (!on_wayland()) {
    Form1.show();
    Form1.activateWindow();
  }
  if (picture_exit) return *picture_exit;
  return app.exec();
}

}  // namespace zampo
