#pragma once
// The engine's ports in the browser: each one calls a JavaScript object the
// page hands over. A port never lets a JavaScript exception run through the
// engine's frames; the page's adapters turn a throw into a result, and a
// failed settings call becomes the engine's own SettingsError here.

#include <emscripten/val.h>

#include <functional>
#include <optional>

#include "ports.h"
#include "time_seeded_draws.h"
#include "timer/scheduled_timer_host.h"

namespace zampo::web {

// The page's clock and wake-ups for the engine's timer schedule: the page's
// waker object {now(), wakeAt(ms)} (a negative time: no wake-up), and, when
// set, its observe(id, due, now), called before each tick (times in ms).
class BrowserWaker : public ScheduledTimerHost::Platform {
 public:
  explicit BrowserWaker(emscripten::val waker) : waker_(std::move(waker)) {}
  ScheduledTimerHost::Micros now() override;
  void wake_at(std::optional<ScheduledTimerHost::Micros> due) override;

 protected:
  emscripten::val waker_;
};

// The game's timers in the page: the engine's schedule, woken by the page.
class BrowserTimerHost : private BrowserWaker, public ScheduledTimerHost {
 public:
  using Guard = std::function<void(const std::function<void()>&)>;
  // Every tick runs through guard, which keeps what a handler raises.
  BrowserTimerHost(emscripten::val waker, Guard guard);
  // The timers as they stand, by id: {armed, interval, due, left} in ms.
  emscripten::val snapshot() const;
};

// The local time of day of the browser.
class BrowserClock : public Clock {
 public:
  LocalTime now() override;
};

// The desktop program's rule: reseeded from the microseconds since local midnight.
class BrowserRandom : public TimeSeededRandom {
 protected:
  long long microseconds_of_day() override;
};

// The page's sound library object, called one for one.
class BrowserSoundLibrary : public SoundLibrary {
 public:
  explicit BrowserSoundLibrary(emscripten::val library) : lib_(std::move(library)) {}
  void SetOutput(int output_type) override;
  bool Init(int mix_rate, int max_channels, unsigned flags) override;
  SampleHandle SampleLoad(int index, const std::string& path, unsigned mode, int offset, int length) override;
  int PlaySound(int channel, SampleHandle sample) override;
  bool StopSound(int channel) override;
  void SampleFree(SampleHandle sample) override;
  void Close() override;

 private:
  emscripten::val lib_;
};

// The page's settings store. Its adapter answers {ok, value} or {ok: false, error}.
class BrowserSettingsStore : public SettingsStore {
 public:
  explicit BrowserSettingsStore(emscripten::val store) : store_(std::move(store)) {}
  void open_or_create_key() noexcept override;
  int ReadInteger(const std::string& section, const std::string& name, int def) override;
  void WriteInteger(const std::string& section, const std::string& name, int value) override;
  // The read and the write in one synchronous call: nothing of the page comes
  // between them, and another page's change reaches this one only between
  // tasks. (localStorage has no lock across pages; this is the closest.)
  void UpdateInteger(const std::string& section, const std::string& name, const Update& update) override;

 private:
  emscripten::val store_;
};

// Microseconds since local midnight of a time given in milliseconds since the
// epoch and the local zone's offset from UTC in minutes (as Date reports it:
// positive west of Greenwich).
long long microseconds_of_day(double epoch_ms, int zone_offset_minutes);

}  // namespace zampo::web
