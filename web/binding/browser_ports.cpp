#include "browser_ports.h"

#include <cmath>

namespace zampo::web {

using emscripten::val;

int BrowserTimerHost::add_timer(Tick tick) {
  ticks_.push_back(std::move(tick));
  return static_cast<int>(ticks_.size()) - 1;
}

void BrowserTimerHost::arm(int id, unsigned interval_ms) { host_.call<void>("arm", id, interval_ms); }

void BrowserTimerHost::disarm(int id) { host_.call<void>("disarm", id); }

void BrowserTimerHost::pause() { host_.call<void>("pause"); }

void BrowserTimerHost::resume() { host_.call<void>("resume"); }

bool BrowserTimerHost::paused() const { return host_.call<bool>("paused"); }

const TimerHost::Tick* BrowserTimerHost::tick(int id) const {
  if (id < 0 || id >= static_cast<int>(ticks_.size())) return nullptr;
  return &ticks_[static_cast<std::size_t>(id)];
}

LocalTime BrowserClock::now() {
  const val date = val::global("Date").new_();
  return {date.call<int>("getHours"), date.call<int>("getMinutes")};
}

long long microseconds_of_day(double epoch_ms, int zone_offset_minutes) {
  constexpr double kDayMs = 86400000.0;
  const double local_ms = epoch_ms - zone_offset_minutes * 60000.0;
  double of_day = std::fmod(local_ms, kDayMs);
  if (of_day < 0) of_day += kDayMs;
  return static_cast<long long>(std::floor(of_day * 1000.0));
}

long long BrowserRandom::microseconds_of_day() {
  // performance.now() counts in fractions of a millisecond; Date.now() only in whole ones.
  const val performance = val::global("performance");
  const double epoch_ms = performance["timeOrigin"].as<double>() + performance.call<double>("now");
  const val date = val::global("Date").new_(epoch_ms);
  return web::microseconds_of_day(epoch_ms, date.call<int>("getTimezoneOffset"));
}

void BrowserSoundLibrary::SetOutput(int output_type) { lib_.call<void>("setOutput", output_type); }

bool BrowserSoundLibrary::Init(int mix_rate, int max_channels, unsigned flags) {
  return lib_.call<bool>("init", mix_rate, max_channels, flags);
}

SampleHandle BrowserSoundLibrary::SampleLoad(int index, const std::string& path, unsigned mode, int offset,
                                             int length) {
  return static_cast<SampleHandle>(lib_.call<double>("sampleLoad", index, path, mode, offset, length));
}

int BrowserSoundLibrary::PlaySound(int channel, SampleHandle sample) {
  return lib_.call<int>("playSound", channel, static_cast<double>(sample));
}

bool BrowserSoundLibrary::StopSound(int channel) { return lib_.call<bool>("stopSound", channel); }

void BrowserSoundLibrary::SampleFree(SampleHandle sample) {
  lib_.call<void>("sampleFree", static_cast<double>(sample));
}

void BrowserSoundLibrary::Close() { lib_.call<void>("close"); }

void BrowserSettingsStore::open_or_create_key() noexcept { store_.call<void>("openOrCreateKey"); }

namespace {
val checked(val result) {
  if (!result["ok"].as<bool>()) throw SettingsError(result["error"].as<std::string>());
  return result;
}
}  // namespace

int BrowserSettingsStore::ReadInteger(const std::string& section, const std::string& name, int def) {
  return checked(store_.call<val>("readInteger", section, name, def))["value"].as<int>();
}

void BrowserSettingsStore::WriteInteger(const std::string& section, const std::string& name, int value) {
  checked(store_.call<val>("writeInteger", section, name, value));
}

void BrowserSettingsStore::UpdateInteger(const std::string& section, const std::string& name, const Update& update) {
  const val stored = store_.call<val>("storedInteger", name)["value"];
  const bool found = stored.isNumber();
  if (const auto value = update(found ? std::optional<int>(stored.as<int>()) : std::nullopt)) {
    WriteInteger(section, name, *value);
  }
}

}  // namespace zampo::web
