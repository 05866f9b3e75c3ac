#pragma once
// Test doubles for the engine's interfaces and a device wired to them.

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "decimal_text.h"
#include "device/device.h"
#include "ports.h"
#include "virtual_timer_host.h"

#ifdef ZAMPO_FAKES_GTEST
#include <gtest/gtest.h>
#else
#include <cstdio>
#include <cstdlib>
#endif

namespace zampo::testing {

// A fake asked for more than its test gave it: a gtest failure in the engine
// tests, an abort where no gtest runs (window tests, benches).
inline void fake_ran_out(const char* what) {
#ifdef ZAMPO_FAKES_GTEST
  ADD_FAILURE() << what;
#else
  std::fprintf(stderr, "%s\n", what);
  std::abort();
#endif
}

class FixedClock : public Clock {
 public:
  LocalTime time{12, 0};
  LocalTime now() override { return time; }
};

// Returns scripted draws in order and counts reseeds. Running out of draws is
// a fault of the test: it is reported, and the draws that follow walk 0, 1, 2, ...
// so that a redraw loop still ends.
class ScriptedRandom : public Random {
 public:
  std::deque<int> draws;
  int reseeds = 0;
  int overdrawn = 0;
  void reseed() override { ++reseeds; }
  int draw(int n) override {
    if (draws.empty()) {
      fake_ran_out("ScriptedRandom has no scripted draw left");
      return overdrawn++ % n;
    }
    int v = draws.front();
    draws.pop_front();
    return v % n;
  }
};

// A fixed-seed generator for long runs; reseeding from the clock is only
// counted, and so are the draws, with every bound asked for.
class SeededRandom : public Random {
 public:
  explicit SeededRandom(unsigned seed) : gen_(seed) {}
  int reseeds = 0;
  int draws = 0;
  std::set<int> bounds;
  void reseed() override { ++reseeds; }
  int draw(int n) override {
    ++draws;
    bounds.insert(n);
    return static_cast<int>(gen_() % static_cast<unsigned>(n));
  }

 private:
  std::mt19937 gen_;
};

// Settings in memory with the store's case and reading rules; a value can be marked as of another type.
class MemorySettings : public SettingsStore {
 public:
  std::map<std::string, std::string> text;  // lower-case name -> text
  std::map<std::string, bool> other_type;   // lower-case name -> true
  std::vector<std::string> writes;          // "Name=value" in order
  bool fail_writes = false;

  static std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  void open_or_create_key() noexcept override {}
  int ReadInteger(const std::string&, const std::string& name, int def) override {
    const auto key = lower(name);
    if (other_type.count(key)) throw SettingsError("Invalid data type for '" + name + "'");
    auto it = text.find(key);
    return it != text.end() ? read_integer_text(it->second, def) : def;
  }
  void WriteInteger(const std::string&, const std::string& name, int value) override {
    if (fail_writes) throw SettingsError("Failed to set data for '" + name + "'");
    other_type.erase(lower(name));
    text[lower(name)] = std::to_string(value);
    writes.push_back(name + "=" + std::to_string(value));
  }
  void UpdateInteger(const std::string& section, const std::string& name, const Update& update) override {
    const auto key = lower(name);
    const auto it = text.find(key);
    std::optional<int> stored;
    if (!other_type.count(key) && it != text.end()) stored = stored_integer(it->second);
    if (const auto changed = update(stored)) WriteInteger(section, name, *changed);
  }
};

// Records every call in order as text; loads succeed unless the file is listed as missing.
class RecordingSoundLibrary : public SoundLibrary {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> missing;  // file names whose load fails
  SampleHandle next = 100;

  void SetOutput(int t) override { calls.push_back("SetOutput " + std::to_string(t)); }
  bool Init(int rate, int ch, unsigned flags) override {
    calls.push_back("Init " + std::to_string(rate) + " " + std::to_string(ch) + " " + std::to_string(flags));
    return true;
  }
  SampleHandle SampleLoad(int index, const std::string& path, unsigned mode, int offset, int length) override {
    calls.push_back("Load " + std::to_string(index) + " " + path + " " + std::to_string(mode) + " " +
                    std::to_string(offset) + " " + std::to_string(length));
    for (const auto& m : missing) {
      if (path.size() >= m.size() && path.compare(path.size() - m.size(), m.size(), m) == 0) return 0;
    }
    return next++;
  }
  int PlaySound(int channel, SampleHandle s) override {
    calls.push_back("Play " + std::to_string(channel) + " " + std::to_string(s));
    return 0;
  }
  bool StopSound(int channel) override {
    calls.push_back("Stop " + std::to_string(channel));
    return true;
  }
  void SampleFree(SampleHandle s) override { calls.push_back("Free " + std::to_string(s)); }
  void Close() override { calls.push_back("Close"); }
};

class FakeWindow : public WindowHost {
 public:
  int x = -400, y = 0;
  int left() const override { return x; }
  int top() const override { return y; }
  void set_left(int l) override { x = l; }
  void set_top(int t) override { y = t; }
};

// A device on a virtual clock with every outside service faked. Its draws come
// from the script of `random`, or from `seeded` when asked for.
struct TestRig {
  enum class Draws { Scripted, Seeded };

  VirtualTimerHost timers;
  FixedClock clock;
  ScriptedRandom random;
  SeededRandom seeded;
  RecordingSoundLibrary sound_library;
  SoundService sound{sound_library};
  MemorySettings settings;
  FakeWindow window;
  std::unique_ptr<Device> device;

  explicit TestRig(Draws draws = Draws::Scripted, unsigned seed = 1) : seeded(seed) {
    Random& r = draws == Draws::Seeded ? static_cast<Random&>(seeded) : random;
    device = std::make_unique<Device>(DeviceServices{timers, clock, r, sound, settings, window});
  }
  // Builds the device and runs its creation handler.
  static std::unique_ptr<TestRig> created(Draws draws = Draws::Scripted, unsigned seed = 1) {
    auto rig = std::make_unique<TestRig>(draws, seed);
    rig->device->FormCreate();
    return rig;
  }
  Device& d() { return *device; }
};

}  // namespace zampo::testing
