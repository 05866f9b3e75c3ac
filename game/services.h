#pragma once
// Small interfaces through which the engine reaches the outside world:
// local time, random draws, settings and the window's position.

#include <stdexcept>
#include <string>

namespace zampo {

struct LocalTime {
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() = 0;
};

class Random {
 public:
  virtual ~Random() = default;
  // Reseeds the generator from the time of day.
  virtual void reseed() = 0;
  // A uniform integer in [0, n).
  virtual int draw(int n) = 0;
};

// Raised when the settings store cannot do what it was asked.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The per-user settings key: integers kept as decimal text under
// case-insensitive value names.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Creates the key if it is missing; a key that cannot be created is not an error.
  virtual void open_or_create_key() noexcept = 0;
  // The stored integer, or def when the value is missing or not a 32-bit decimal
  // text; throws SettingsError when the value exists with another type.
  virtual int ReadInteger(const std::string& section, const std::string& name, int def) = 0;
  // Stores value at once; throws SettingsError when it cannot.
  virtual void WriteInteger(const std::string& section, const std::string& name, int value) = 0;
};

// The game window's place on the desktop.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual int left() const = 0;
  virtual int top() const = 0;
  virtual void set_left(int left) = 0;
  virtual void set_top(int top) = 0;
};

}  // namespace zampo
