#pragma once
// The engine's ports in the browser: each one calls a JavaScript object the
// page hands over. A port never lets a JavaScript exception run through the
// engine's frames; the page's adapters turn a throw into a result, and a
// failed settings call becomes the engine's own SettingsError here.

#include <emscripten/val.h>

#include <functional>
#include <optional>
#include <string>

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

// The page's clock of the day, in milliseconds since the epoch with their
// fractions: the steady performance clock, set against Date's clock at each
// game's start. A record's start time and every seed of its game read it, so
// they agree whatever Date's distance from the steady clock (which grows, in
// some browsers, over a long-lived page or a sleep of the machine), and the
// start time stays the wall clock's to the millisecond.
class PageDayClock {
 public:
  PageDayClock() { set(); }
  double epoch_ms() const;
  // Sets the steady clock against Date's afresh; the readings keep it until the next call.
  void set();
  // The record's start time, after setting the clock: "2026-12-16T13:03:13.123".
  std::string start_text();

 private:
  double offset_ms_ = 0;  // Date's time less the steady clock's
};

// The desktop program's rule: reseeded from the microseconds since local midnight, on the page's clock.
class BrowserRandom : public TimeSeededRandom {
 public:
  explicit BrowserRandom(const PageDayClock& clock) : clock_(clock) {}

 protected:
  long long microseconds_of_day() override;

 private:
  const PageDayClock& clock_;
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

// The local date and time of the same moment as a record's start time shows
// it, "2026-12-16T13:03:13.123": the millisecond cut as microseconds_of_day
// cuts the microsecond, so that a record's start and its seeds agree.
std::string local_start_text(double epoch_ms, int zone_offset_minutes);

// The local zone's offset from UTC at a moment, in minutes, as Date reports it.
int zone_offset_minutes_at(double epoch_ms);

}  // namespace zampo::web
