#include "replay_session.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "deferred_sound_library.h"
#include "device_controller.h"
#include "file_settings.h"
#include "game_window.h"
#include "record_files.h"
#include "replay/replayer.h"
#include "replay/verify_report.h"
#include "settings_values.h"
#include "system_services.h"
#include "window_outline.h"
#include "window_system.h"

namespace zampo {

std::optional<replay::Record> read_record_or_say(const QString& file, std::FILE* err) {
  try {
    return read_record_file(file.toStdString());
  } catch (const replay::RecordError& e) {
    std::fprintf(err, "%s: %s\n", qPrintable(file), e.what());
  } catch (const std::exception& e) {
    std::fprintf(err, "%s\n", e.what());
  }
  return std::nullopt;
}

int run_verify(const QString& file, std::FILE* out, std::FILE* err) {
  const std::optional<replay::Record> record = read_record_or_say(file, err);
  if (!record) return 2;
  const auto begun = std::chrono::steady_clock::now();
  const replay::Verdict v = replay::verify(*record);
  const double took_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
  for (const std::string& line : replay::verify_report(*record, v, took_ms)) std::fprintf(out, "%s\n", line.c_str());
  return v.verified(*record) ? 0 : 1;
}

int run_replay(const replay::Record& record, const PictureSet& pictures) {
  SystemClock clock;
  DeferredSoundLibrary sound_library((QCoreApplication::applicationDirPath() + "/" + kSoundModule).toStdString());
  // The player's stored choices are read, never written: a replay changes nothing of theirs.
  FileSettings stored(FileSettings::default_path());
  int zoom = setting::kZoom.fallback, sound_mode = setting::kSoundMode.fallback;
  bool fullscreen = false, muted = false;
  try {
    zoom = read_setting(stored, setting::kZoom);
    fullscreen = read_setting(stored, setting::kFullscreen) == 1;
    sound_mode = read_setting(stored, setting::kSoundMode);
    muted = read_setting(stored, setting::kMuted) == 1;
  } catch (const SettingsError& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }

  GameWindow Form1(pictures);
  Form1.fit_zoom(zoom);
  Form1.set_outline(device_outline(pictures.pixmap(Im_Base).toImage()));
  Form1.set_fullscreen(fullscreen);

  replay::Replayer replayer(record);
  // The replayed game's high score is kept in memory only.
  replay::MemoryStore memory;
  StillWindow still;
  DeviceController controller({clock, replayer.random(), sound_library, memory, still, &replayer.timers(),
                               [&](bool m) { sound_library.set_muted(m); }});
  Form1.attach_display(controller);
  controller.form_create();
  sound_library.set_muted(muted);
  controller.run([&] { replayer.prepare(controller.device()); });
  if (sound_mode >= 0 && setting::kSoundChoices[sound_mode].sound_enabled) {
    controller.set_sound_enabled(true);
    if (!controller.start_sound(setting::kSoundChoices[sound_mode].output_kind)) {
      controller.set_sound_enabled(false);
      std::fprintf(stderr, "The sound did not start; the replay goes on without it.\n");
    }
  }

  QAction end_it(&Form1);
  end_it.setShortcut(QKeySequence(Qt::Key_Escape));
  QObject::connect(&end_it, &QAction::triggered, &Form1, &QWidget::close);
  Form1.addAction(&end_it);
  Form1.on_close = [&controller] {
    controller.release_sound();
    QCoreApplication::quit();
  };
  if (!on_wayland()) Form1.move(Form1.screen()->availableGeometry().center() - Form1.rect().center());
  Form1.show_for_play();
  Form1.activateWindow();

  // Each handler runs when its recorded time comes; the screen stays as the last one left it.
  QElapsedTimer since;
  QTimer driver;
  driver.setSingleShot(true);
  driver.setTimerType(Qt::PreciseTimer);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    const auto now = static_cast<std::uint64_t>(since.elapsed());
    while (!replayer.finished() && replayer.next_ms() <= now) controller.run([&] { replayer.step(); });
    // A wait as long as a hand-edited time asks for, a minute at a time.
    if (!replayer.finished())
      return driver.start(static_cast<int>(std::min<std::uint64_t>(replayer.next_ms() - now, 60000)));
    if (const auto m = replayer.end_mismatch()) {
      std::fprintf(stderr, "The replay stopped: line %d: %s\n", m->line, m->what.c_str());
    } else {
      std::printf("The replay has ended: score %d.\n", controller.device().Score);
      std::fflush(stdout);
    }
  });
  since.start();
  driver.start(0);
  return QCoreApplication::exec();
}

}  // namespace zampo
