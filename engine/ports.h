#pragma once
// Everything the engine needs from outside it, in one place. The program
// implements these over the operating system, Qt and SDL; tests and benches
// use the fakes in testing/. Nothing else of the engine touches the system.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "settings/setting_specs.h"

namespace zampo {

// ---------------------------------------------------------------------------
// Timers. The engine's GameTimers run on a host that delivers ticks
// on the one UI thread, between other events, never more than one pending
// tick per timer. The program uses precise Qt timers; tests a virtual clock.
// ---------------------------------------------------------------------------
class TimerHost {
 public:
  using Tick = std::function<void()>;
  virtual ~TimerHost() = default;
  // Registers a timer; returns its id. The timer starts disarmed.
  virtual int add_timer(Tick tick) = 0;
  // (Re)arms a timer: the next tick comes one full interval from now.
  virtual void arm(int id, unsigned interval_ms) = 0;
  // Disarms a timer; a disarmed timer delivers no further tick.
  virtual void disarm(int id) = 0;
};

// A TimerHost that can hold every timer: each armed one keeps the time left to
// its next tick and delivers nothing until resume(), which counts that time
// from then.
class PausableTimerHost : public TimerHost {
 public:
  virtual void pause() = 0;
  virtual void resume() = 0;
  virtual bool paused() const = 0;
};

// ---------------------------------------------------------------------------
// Clock. The local time of day, read by the clock display.
// ---------------------------------------------------------------------------
struct LocalTime {
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() = 0;
};

// ---------------------------------------------------------------------------
// Random. A generator that the game reseeds from the time of day before each
// draw, so draws within one clock tick repeat.
// ---------------------------------------------------------------------------
class Random {
 public:
  virtual ~Random() = default;
  // Reseeds the generator from the time of day.
  virtual void reseed() = 0;
  // A uniform integer in [0, n).
  virtual int draw(int n) = 0;
};

// ---------------------------------------------------------------------------
// Sound library. The seven calls the sound service makes: choose an output,
// open it, load, play, stop and free samples, close. Implemented over
// SDL2_mixer; tests record the calls.
// ---------------------------------------------------------------------------
using SampleHandle = std::uintptr_t;  // 0: not loaded

namespace sound_constants {
inline constexpr int kOutputMultimedia = 1;
inline constexpr int kOutputDirect = 2;
inline constexpr int kMixRate = 22050;
inline constexpr int kChannels = 64;
inline constexpr int kFreeChannel = -1;  // play on any free channel
inline constexpr int kAllChannels = -3;  // stop every channel
inline constexpr int kFreeSlot = -1;     // let the library pick the sample slot
inline constexpr unsigned kMode2D = 0x2000;
}  // namespace sound_constants

class SoundLibrary {
 public:
  virtual ~SoundLibrary() = default;
  virtual void SetOutput(int output_type) = 0;
  virtual bool Init(int mix_rate, int max_channels, unsigned flags) = 0;
  virtual SampleHandle SampleLoad(int index, const std::string& path, unsigned mode, int offset, int length) = 0;
  virtual int PlaySound(int channel, SampleHandle sample) = 0;
  virtual bool StopSound(int channel) = 0;
  virtual void SampleFree(SampleHandle sample) = 0;
  virtual void Close() = 0;
};

// ---------------------------------------------------------------------------
// Settings. The per-user settings key: integers kept as decimal text under
// value names that match without regard to case. A failure is raised as
// SettingsError; the front end shows it in the error box.
// ---------------------------------------------------------------------------
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Creates the key if it is missing; a key that cannot be created is not an error.
  virtual void open_or_create_key() noexcept = 0;
  // The stored integer, or def when the value is missing or not a 32-bit decimal
  // text (read_integer_text in decimal_text.h); throws SettingsError when the value exists with another type.
  virtual int ReadInteger(const std::string& section, const std::string& name, int def) = 0;
  // Stores value at once; throws SettingsError when it cannot.
  virtual void WriteInteger(const std::string& section, const std::string& name, int value) = 0;

  // Gets the stored integer, or nothing when the value is missing, unusable or
  // of another type, and gives the value to store, or nothing to leave it.
  using Update = std::function<std::optional<int>(std::optional<int> stored)>;
  // Reads the value, lets update decide and stores what it gives as
  // WriteInteger does, in one step that no other writer of the key (another
  // program included) comes between: a value stored meanwhile elsewhere is the
  // one decided on, never overwritten unseen. Only a write it asks for can
  // fail: it throws SettingsError when it cannot be made.
  virtual void UpdateInteger(const std::string& section, const std::string& name, const Update& update) = 0;
};

// An integer value of the table in settings/setting_specs.h, under the
// store's reading rules; one outside the value's range reads as its default.
inline int read_setting(SettingsStore& store, const SettingSpec& setting) {
  return setting.reads_as(store.ReadInteger("", setting.name, setting.fallback));
}

inline void write_setting(SettingsStore& store, const SettingSpec& setting, int value) {
  store.WriteInteger("", setting.name, value);
}

// UpdateInteger on a described value; a stored value outside its range counts as none.
inline void update_setting(SettingsStore& store, const SettingSpec& setting, const SettingsStore::Update& update) {
  store.UpdateInteger("", setting.name, [&](std::optional<int> stored) {
    return update(stored && setting.holds(*stored) ? stored : std::nullopt);
  });
}

// ---------------------------------------------------------------------------
// Window. The game window's place on the desktop, which dragging moves.
// ---------------------------------------------------------------------------
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual int left() const = 0;
  virtual int top() const = 0;
  virtual void set_left(int left) = 0;
  virtual void set_top(int top) = 0;
};

// A window position that only remembers what it is given, for a device with
// no window to move: a replay (its drags move nothing) or the browser's page.
class StillWindow : public WindowHost {
 public:
  int left() const override { return left_; }
  int top() const override { return top_; }
  void set_left(int left) override { left_ = left; }
  void set_top(int top) override { top_ = top; }

 private:
  int left_ = 0, top_ = 0;
};

}  // namespace zampo
