// Prints the processor time the program spends in the clock screen: without
// controller polling, with polling and no controller, and with polling and a
// controller attached (SDL's virtual joystick, held still, and then with its
// stick swept so that events flow).
//
//   pad_cpu [seconds per run, default 20] [pictures-folder]
//
// Run it by hand on an idle machine with QT_QPA_PLATFORM=offscreen.
#include <SDL.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <memory>

#include "device_controller.h"
#include "game_window.h"
#include "pad_link.h"
#include "sdl_pad_source.h"
#include "system_services.h"
#include "virtual_pad.h"
#include "window_host.h"

using namespace zampo;

namespace {

struct NullSound : SoundLibrary {
  void SetOutput(int) override {}
  bool Init(int, int, unsigned) override { return true; }
  SampleHandle SampleLoad(int, const std::string&, unsigned, int, int) override { return 1; }
  int PlaySound(int, SampleHandle) override { return 0; }
  bool StopSound(int) override { return true; }
  void SampleFree(SampleHandle) override {}
  void Close() override {}
};

struct MemoryStore : SettingsStore {
  void open_or_create_key() noexcept override {}
  int ReadInteger(const std::string&, const std::string&, int def) override { return def; }
  void WriteInteger(const std::string&, const std::string&, int) override {}
  void UpdateInteger(const std::string&, const std::string&, const Update& update) override { update(std::nullopt); }
};

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

enum class Run { NoPolling, NoPad, PadStill, PadSwept };

double measure(Run run, int seconds, const PictureSet& pictures) {
  SystemClock clock;
  SystemRandom random;
  NullSound sound;
  MemoryStore settings;
  GameWindow window(pictures);
  WidgetWindowHost host(window);
  DeviceController controller({clock, random, sound, settings, host});
  window.attach(controller);
  controller.form_create();
  window.move(0, 0);
  window.show();
  // Lid open, then Time: the clock screen, refreshed every second.
  const auto click = [&](ElementId id) {
    ShiftState held;
    held.left = true;
    controller.mouse_down(id, MouseButton::Left, held, 1, 1);
    controller.mouse_up(id, MouseButton::Left, {}, 1, 1);
  };
  click(Sh_Open);
  click(Puls_Time);

  std::unique_ptr<SdlPadSource> pads;
  std::unique_ptr<PadLink> link;
  SDL_Joystick* stick = nullptr;
  if (run != Run::NoPolling) {
    pads = std::make_unique<SdlPadSource>();
    link = std::make_unique<PadLink>(*pads, window);
    link->start();
  }
  if (run == Run::PadStill || run == Run::PadSwept) {
    stick = SDL_JoystickOpen(attach_virtual_pad());
  }
  // A stick moved by a hand sends an event every few milliseconds; sweep the
  // right stick, which the game ignores, so only the event flow is measured.
  QTimer sweep;
  int phase = 0;
  if (run == Run::PadSwept) {
    QObject::connect(&sweep, &QTimer::timeout, [&] {
      SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, static_cast<Sint16>((phase++ % 64) * 1000 - 32000));
    });
    sweep.start(4);
  }

  QEventLoop settle;
  QTimer::singleShot(500, &settle, &QEventLoop::quit);
  settle.exec();
  const double cpu_before = cpu_seconds();
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  const double cpu = cpu_seconds() - cpu_before;
  if (stick) SDL_JoystickClose(stick);
  return 100.0 * cpu / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  PictureSet pictures;
  if (argc > 2) pictures = PictureSet::load(argv[2]);
  const struct {
    Run run;
    const char* what;
  } runs[] = {{Run::NoPolling, "clock screen, no controller polling"},
              {Run::NoPad, "clock screen, polling, no controller"},
              {Run::PadStill, "clock screen, controller attached, still"},
              {Run::PadSwept, "clock screen, controller attached, stick swept"}};
  for (const auto& r : runs)
    std::printf("%-48s %6.2f %% of one core over %d s\n", r.what, measure(r.run, seconds, pictures), seconds);
  return 0;
}
