// Plays an input script through the desktop program's own windows and
// handlers: the game window (offscreen) gets the script's keys, mouse and
// focus as Qt events, a controller's buttons come through its link as from
// SDL, and the game's timers run on a clock that moves only from one handler
// to the next. After every handler, each event and each tick, one line says
// what the device shows; the record the game makes is written at the end.
// The page's driver (web/tests/e2e/proof.test.mjs) plays the same script
// through the page and must give the same lines and the same record.
//
//   desktop_proof SCRIPT OUTDIR START_EPOCH_MS
//
// writes OUTDIR/states.txt, OUTDIR/record.replay and OUTDIR/final.txt (the
// line of the handler that ended the record). START_EPOCH_MS is the wall
// clock's time, in UTC, at the script's time 0: the record's start and its
// seeds come from it.

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QtTest>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "device_controller.h"
#include "fakes.h"
#include "game_window.h"
#include "input/input_script.h"
#include "key_map.h"
#include "pad_events.h"
#include "pad_link.h"
#include "product/product.h"
#include "replay/record.h"
#include "window_host.h"

using namespace zampo;

namespace {

constexpr std::int64_t kDayMs = 86400000;

// The clock every timer, seed and start time of the run reads: script time in ms.
struct ScriptClock : ScheduledTimerHost::Platform {
  ScheduledTimerHost::Micros now() override { return now_ms * 1000; }
  void wake_at(std::optional<ScheduledTimerHost::Micros>) override {}
  std::uint64_t now_ms = 0;
  std::int64_t start_epoch_ms = 0;
  std::int64_t epoch_ms() const { return start_epoch_ms + static_cast<std::int64_t>(now_ms); }
};

// The wall clock as the page's is moved: UTC, the local zone of the run.
struct ScriptDayClock : Clock {
  explicit ScriptDayClock(const ScriptClock& c) : clock(c) {}
  LocalTime now() override {
    const std::int64_t of_day = clock.epoch_ms() % kDayMs;
    return {static_cast<int>(of_day / 3600000), static_cast<int>(of_day / 60000 % 60)};
  }
  const ScriptClock& clock;
};

// A lane for the next round is drawn again and again, reseeded from the clock
// each time, until it differs from the last one: on a clock that stands still
// while a handler runs that never ends. A real clock moves on within
// microseconds; here the script's times give every seed, so a script whose
// draw would repeat is refused rather than left to hang.
struct ScriptRandom : TimeSeededRandom {
  explicit ScriptRandom(const ScriptClock& c) : clock(c) {}
  long long microseconds_of_day() override {
    const std::int64_t now = clock.epoch_ms();
    repeats = now == last ? repeats + 1 : 0;
    last = now;
    if (repeats > 1000) {
      std::fprintf(stderr, "at %llu ms the device reseeds in a loop on the standing clock: change the script\n",
                   static_cast<unsigned long long>(clock.now_ms));
      std::exit(3);
    }
    return now % kDayMs * 1000;
  }
  const ScriptClock& clock;
  std::int64_t last = -1;
  int repeats = 0;
};

std::string start_text(std::int64_t epoch_ms) {
  const std::time_t seconds = static_cast<std::time_t>(epoch_ms / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(epoch_ms % 1000));
  return text;
}

// What the device shows (after the window's title, which says paused and
// muted): its state values that both front ends can read, then every visible
// element, with the picture it shows where that is not its own.
std::string shown(const Device& d) {
  std::string line;
  for (const int v : {d.GameMode, int(d.GameRunning), int(d.LidOpen), int(d.ControlsEnabled), int(d.HitArmed), d.Score,
                      d.MissCount, d.ZampoPos, d.HiscoreA, d.HiscoreB})
    line += ' ' + std::to_string(v);
  line += " |";
  const Device& device = d;
  for (int id = 0; id < ElementCount; ++id) {
    if (!device.visible(ElementId(id))) continue;
    const int picture = device.display().picture(ElementId(id));
    line += ' ' + std::to_string(id);
    if (picture != id) line += ':' + std::to_string(picture);
  }
  return line;
}

// The controller's events as the SDL source would hand them over.
struct ScriptPads : PadEventSource {
  std::vector<PadEvent> poll() override { return std::exchange(pending, {}); }
  int attached() const override { return 1; }
  std::vector<PadEvent> pending;
};

std::string event_text(const input_script::Step& s) {
  std::string text = std::to_string(s.at_ms) + ' ' + std::string(input_script::kind_name(s.kind));
  switch (s.kind) {
    case input_script::Kind::KeyDown:
    case input_script::Kind::KeyUp: text += ' ' + std::to_string(s.key); break;
    case input_script::Kind::PadDown:
    case input_script::Kind::PadUp: text += ' ' + std::string(input_script::control_name(s.control)); break;
    case input_script::Kind::PointerMove: text += ' ' + std::to_string(s.x) + ' ' + std::to_string(s.y); break;
    case input_script::Kind::PointerDown:
    case input_script::Kind::PointerUp:
      text += ' ' + std::to_string(s.x) + ' ' + std::to_string(s.y) +
              (s.button == MouseButton::Left    ? " left"
               : s.button == MouseButton::Right ? " right"
                                                : " middle");
      break;
    default: break;
  }
  return text;
}

Qt::MouseButton qt_button(MouseButton b) {
  return b == MouseButton::Left ? Qt::LeftButton : b == MouseButton::Right ? Qt::RightButton : Qt::MiddleButton;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: desktop_proof SCRIPT OUTDIR START_EPOCH_MS\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<input_script::Step> steps;
  try {
    steps = input_script::parse(text);
  } catch (const input_script::ScriptError& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    return 2;
  }
  const std::string out = argv[2];

  ScriptClock clock;
  clock.start_epoch_ms = std::stoll(argv[3]);
  ScriptDayClock day_clock(clock);
  ScriptRandom random(clock);
  testing::MemorySettings settings;
  testing::RecordingSoundLibrary sound;
  std::vector<std::string> lines;
  std::string record_text;
  std::string final_line;
  bool record_finished = false;

  DeviceController* controller_ptr = nullptr;
  const GameWindow* window_ptr = nullptr;
  const auto dump = [&](const std::string& what) {
    lines.push_back(what + " | " + window_ptr->windowTitle().toStdString() + " |" + shown(controller_ptr->device()));
    if (record_finished && final_line.empty()) final_line = lines.back();
  };
  ScheduledTimerHost timers(clock, [&](const ScheduledTimerHost::Delivery& d, const TimerHost::Tick& tick) {
    controller_ptr->run(tick);
    dump(std::to_string(clock.now_ms) + " tick " + std::to_string(d.id));
  });

  std::array<QImage, ElementCount> no_images{};
  const PictureSet pictures = PictureSet::from_images(no_images);
  GameWindow window(pictures);
  window_ptr = &window;
  WidgetWindowHost window_host(window, [&window] { return window.zoom(); });
  replay::RecorderHooks hooks{[&clock] { return clock.now_ms * 1000; },
                              [&clock] { return start_text(clock.epoch_ms()); }, kProgramVersion,
                              [&](replay::Record&& record) {
                                record_text = replay::to_text(record);
                                record_finished = true;
                              },
                              [](const std::string& why) { std::fprintf(stderr, "not recorded: %s\n", why.c_str()); }};
  DeviceController controller({day_clock, random, sound, settings, window_host, &timers, {}, &random, hooks});
  controller_ptr = &controller;
  // The page would show what a handler raises in a box; here it fails the run.
  bool raised = false;
  controller.report_error = [&raised](QWidget*, const QString& text) {
    std::fprintf(stderr, "a handler raised: %s\n", qPrintable(text));
    raised = true;
  };
  window.attach(controller);
  controller.form_create();
  // PLAY with "(no sound)", as the launcher does it.
  controller.set_sound_enabled(false);
  controller.store_sound_mode(2);
  window.show_for_play();
  window.activateWindow();
  ScriptPads pads;
  PadLink pad_link(pads, window);
  pads.pending.push_back({PadEvent::Kind::Added, 0});
  pad_link.poll();
  QCoreApplication::processEvents();

  for (const input_script::Step& s : steps) {
    // The ticks due before the event's time come first, each at its own time.
    for (auto due = timers.next_due(); due && *due < s.at_ms * 1000; due = timers.next_due()) {
      clock.now_ms = *due / 1000;
      timers.run_one();
    }
    clock.now_ms = s.at_ms;
    const QPoint at(s.x, s.y);
    switch (s.kind) {
      case input_script::Kind::KeyDown: QTest::keyPress(&window, Qt::Key(qt_key_of(s.key))); break;
      case input_script::Kind::KeyUp: QTest::keyRelease(&window, Qt::Key(qt_key_of(s.key))); break;
      case input_script::Kind::PadDown:
      case input_script::Kind::PadUp:
        pads.pending.push_back({PadEvent::Kind::Control, 0, s.control, s.kind == input_script::Kind::PadDown ? 1 : 0});
        pad_link.poll();
        break;
      case input_script::Kind::PointerDown:
      case input_script::Kind::PointerUp: {
        const bool down = s.kind == input_script::Kind::PointerDown;
        QMouseEvent e(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at, window.mapToGlobal(at),
                      qt_button(s.button), down ? qt_button(s.button) : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &e);
        break;
      }
      case input_script::Kind::PointerMove: {
        QMouseEvent e(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &e);
        break;
      }
      case input_script::Kind::FocusOut: {
        QFocusEvent e(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(&window, &e);
        break;
      }
      case input_script::Kind::FocusIn: {
        QFocusEvent e(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(&window, &e);
        break;
      }
      case input_script::Kind::Wait: break;
    }
    dump(event_text(s));
  }
  controller.end_recording();

  std::ofstream states(out + "/states.txt", std::ios::binary);
  for (const auto& l : lines) states << l << '\n';
  std::ofstream(out + "/record.replay", std::ios::binary) << record_text;
  std::ofstream(out + "/final.txt", std::ios::binary) << final_line << '\n';
  states.close();
  if (!states) {
    std::fprintf(stderr, "%s: cannot be written\n", out.c_str());
    return 1;
  }
  std::printf("%zu lines, a record of %zu bytes\n", lines.size(), record_text.size());
  // Every script plays a game: one that made no record has gone wrong.
  return record_text.empty() || raised ? 1 : 0;
}
