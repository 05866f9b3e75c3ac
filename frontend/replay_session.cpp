/*
 * Checks a recorded game without a window, or plays it in one. Verifying reads the file, reruns
 * the record and turns the verdict into report lines and an exit code; verify_text runs the same
 * path into memory. Playing sets up window, sound and player, then runs on one cycle: a timer
 * advances the player, and refresh shows the state and arms the timer for the next moment. Keys
 * and bar change the player and then call refresh as well.
 */
#include "replay_session.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>

#include "deferred_sound_library.h"
#include "device_controller.h"
#include "file_settings.h"
#include "game_window.h"
#include "product/state_label.h"
#include "record_files.h"
#include "replay/player.h"
#include "replay/replayer.h"
#include "replay/summary_texts.h"
#include "replay/verify_report.h"
#include "replay_bar.h"
#include "session/session.h"
#include "settings_values.h"
#include "system_services.h"
#include "window_outline.h"
#include "window_system.h"

namespace zampo {

// A RecordError is printed after the file's name; other exceptions are printed with their own text
// alone.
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
  // Only the rerun is timed, not the reading of the file.
  const auto begun = std::chrono::steady_clock::now();
  const replay::Verdict v = replay::verify(*record);
  const double took_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
  for (const std::string& line : replay::verify_report(*record, v, took_ms)) std::fprintf(out, "%s\n", line.c_str());
  return v.verified(*record) ? 0 : 1;
}

// A memory stream's text and size are dependable only after a flush or close, so both streams are
// closed before the text is taken. The buffers belong to the caller and are freed on both paths;
// one that was not opened is still null, which free accepts.
QString verify_text(const QString& file) {
  char* out_text = nullptr;
  char* err_text = nullptr;
  std::size_t out_size = 0, err_size = 0;
  std::FILE* out = open_memstream(&out_text, &out_size);
  std::FILE* err = open_memstream(&err_text, &err_size);
  QString text;
  if (out && err) {
    run_verify(file, out, err);
    std::fclose(out);
    std::fclose(err);
    text = QString::fromUtf8(out_text, static_cast<qsizetype>(out_size)) +
           QString::fromUtf8(err_text, static_cast<qsizetype>(err_size));
  } else {
    if (out) std::fclose(out);
    if (err) std::fclose(err);
    text = "The record could not be verified: no memory for its text.";
  }
  std::free(out_text);
  std::free(err_text);
  return text;
}

// The three texts go in with one arg call, so a percent sign inside one is not taken for a marker;
// the speed then fills the one left. The states add up: a title can end in " - Ended - Paused -
// Muted".
QString replay_title(const ReplayState& s) {
  const auto clock = [](std::uint64_t ms) { return QString::fromStdString(replay::moment_text(ms)); };
  QString title =
      QString("%1 - Replay %2 / %3 - %4x").arg(kGameWindowTitle, clock(s.elapsed_ms), clock(s.total_ms)).arg(s.speed);
  if (s.ended) title += " - Ended";
  if (s.paused) title += " - Paused";
  if (s.muted) title += " - Muted";
  return title;
}

namespace {

// Under the device window; in fullscreen at the foot of the screen, over the black.
void place_bar(ReplayBar& bar, const QWidget& device_window) {
  // Placed first, since this also sets the height that the test against the screen's foot needs.
  bar.place_under(device_window);
  const QRect screen = device_window.screen()->availableGeometry();
  if (bar.geometry().bottom() > screen.bottom()) bar.move(bar.x(), screen.bottom() - bar.height());
}

}  // namespace

// The locals are used by reference in the callbacks below, which holds because the function stays
// in exec() until the replay is over.
int run_replay(const replay::Record& record, const PictureSet& pictures) {
  SystemClock clock;
  DeferredSoundLibrary sound_library((QCoreApplication::applicationDirPath() + "/" + kSoundModule).toStdString());
  // The player's stored choices are read, never written: a replay changes nothing of theirs.
  FileSettings stored(FileSettings::default_path());
  // If a read throws, the settings read before it keep their stored values and the rest stay at
  // these fallbacks.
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

  QElapsedTimer since;
  since.start();
  // Milliseconds since the replay was set up. Every call to the player that takes a time uses this
  // one clock.
  const auto now = [&since] { return static_cast<std::uint64_t>(since.elapsed()); };
  SoundService sound(sound_library);
  StillWindow still;
  // The replayed game runs on a device of the player's own, with its high score in memory only.
  replay::Player player(record, {clock, sound, still}, now());
  player.display().set_dirty_listener(
      [&Form1](const Rect& r) { Form1.display_changed(QRect(r.left, r.top, r.width, r.height)); });
  Form1.set_display(&player.display());
  sound_library.set_muted(muted);
  // No output, or output 0, leaves the sound off. Muting does not: a muted replay still starts its
  // output.
  if (const auto output = chosen_output(sound_mode); output && *output != 0) {
    sound.SoundEnabled = true;
    if (!sound.start(*output)) {
      sound.SoundEnabled = false;
      std::fprintf(stderr, "The sound did not start; the replay goes on without it.\n");
    }
  }

  // Declared empty because the bar's acts need it, and filled in below, where the bar exists. No
  // act can call it before then, as clicks arrive only in the event loop.
  std::function<void()> refresh;
  ReplayBar bar(&Form1, {[&] {
                           player.set_paused(!player.paused(), now());
                           refresh();
                         },
                         [&](int speed) {
                           player.set_speed(speed, now());
                           refresh();
                         },
                         [&](std::uint64_t ms) {
                           player.seek(std::min(ms, player.total()), now());
                           refresh();
                         }});

  // Each handler runs when its moment comes at the replay's speed; the title
  // follows the moment reached a few times a second. The screen stays as the
  // last handler left it.
  QTimer driver;
  // One shot at a time: each refresh sets the next wait anew.
  driver.setSingleShot(true);
  driver.setTimerType(Qt::PreciseTimer);
  bool ended = false;
  // A position no window has, so the first refresh with the window visible places the bar.
  QPoint placed_at(INT_MIN, INT_MIN);
  // Has to follow each change to the player: it also replaces the driver's wait, which a new
  // speed, pause or position makes wrong.
  refresh = [&] {
    Form1.paint_changes();
    bar.show_state(player.elapsed(), player.total(), player.speed(), player.paused(), player.ended());
    // The bar follows the device window when it is dragged or made fullscreen.
    if (Form1.isVisible() && Form1.frameGeometry().topLeft() != placed_at) {
      placed_at = Form1.frameGeometry().topLeft();
      place_bar(bar, Form1);
    }
    Form1.setWindowTitle(
        replay_title({player.elapsed(), player.total(), player.speed(), player.paused(), muted, player.ended()}));
    Form1.set_state_label(
        QString::fromStdString(state_label_text({player.paused(), muted, true, player.elapsed(), player.total()})));
    // Said only on the step from running to ended. As ended is taken anew at each refresh, moving
    // back and playing to the end says it again.
    if (player.ended() && !ended) {
      if (const auto m = player.mismatch()) {
        std::fprintf(stderr, "The replay stopped: line %d: %s\n", m->line, m->what.c_str());
      } else {
        std::printf("The replay has ended: score %d.\n", player.score());
        std::fflush(stdout);
      }
    }
    ended = player.ended();
    const auto next = player.next_call();
    // With no call ahead the driver rests until a key or the bar calls refresh.
    if (!next) return driver.stop();
    // A wait as long as a hand-edited time asks for is taken a little at a time.
    const std::uint64_t at = now();
    // With at 10000, a next call at 10080 waits 80 ms, one at 12000 waits 250 and looks again, and
    // one at 9990 waits 0. The comparison comes before the subtraction because unsigned times
    // would wrap.
    driver.start(static_cast<int>(std::min<std::uint64_t>(*next > at ? *next - at : 0, kTitleRefreshMs)));
  };
  QObject::connect(&driver, &QTimer::timeout, [&] {
    player.advance(now());
    refresh();
  });

  // The replay's own keys; held, each acts once.
  const auto key = [&Form1](QKeySequence shortcut, std::function<void()> act) {
    // The window owns the action, and being added to the window is what makes its shortcut work
    // there.
    auto* a = new QAction(&Form1);
    a->setShortcut(shortcut);
    a->setAutoRepeat(false);
    QObject::connect(a, &QAction::triggered, &Form1, std::move(act));
    Form1.addAction(a);
  };
  key(Qt::Key_Escape, [&Form1] { Form1.close(); });
  key(Qt::Key_Space, [&] {
    player.set_paused(!player.paused(), now());
    refresh();
  });
  for (const int speed : replay::kPlayerSpeeds) {
    // The digit keys follow one another, so speed 4 gives Key_4; this holds for speeds of one
    // digit only.
    key(Qt::Key_0 + speed, [&, speed] {
      player.set_speed(speed, now());
      refresh();
    });
  }
  const auto seek_by = [&](std::int64_t ms) {
    // Signed, so that going back past the start can be seen: 3000 less 5000 gives -2000, which
    // becomes 0.
    const auto at = static_cast<std::int64_t>(player.elapsed()) + ms;
    player.seek(static_cast<std::uint64_t>(std::max<std::int64_t>(at, 0)), now());
    refresh();
  };
  key(Qt::Key_Left, [&] { seek_by(-kReplaySeekMs); });
  key(Qt::Key_Right, [&] { seek_by(kReplaySeekMs); });
  key(Qt::Key_Home, [&] {
    player.seek(0, now());
    refresh();
  });

  // The sound is released while its library and the player still exist; quit then lets exec()
  // return.
  Form1.on_close = [&sound] {
    sound.release();
    QCoreApplication::quit();
  };
  // Wayland does not let a program place its own windows.
  if (!on_wayland()) Form1.move(Form1.screen()->availableGeometry().center() - Form1.rect().center());
  Form1.show_for_play();
  Form1.activateWindow();
  bar.show();
  // After both windows are shown, so that the bar gets its place. This call also arms the driver
  // for the first time; without it nothing would move until a key or a click.
  refresh();
  return QCoreApplication::exec();
}

}  // namespace zampo
