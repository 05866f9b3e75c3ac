#include "browser_ports.h"

#include <cmath>

namespace zampo::web {

using emscripten::val;

namespace {

double to_ms(ScheduledTimerHost::Micros us) { return static_cast<double>(us) / 1000.0; }

}  // namespace

ScheduledTimerHost::Micros BrowserWaker::now() {
  const double ms = waker_.call<double>("now");
  return ms > 0 ? static_cast<ScheduledTimerHost::Micros>(std::floor(ms * 1000.0)) : 0;
}

void BrowserWaker::wake_at(std::optional<ScheduledTimerHost::Micros> due) {
  waker_.call<void>("wakeAt", due ? to_ms(*due) : -1.0);
}

BrowserTimerHost::BrowserTimerHost(val waker, Guard guard)
    : BrowserWaker(std::move(waker)),
      ScheduledTimerHost(static_cast<BrowserWaker&>(*this),
                         [this, guard = std::move(guard)](const Delivery& d, const Tick& tick) {
                           const val observe = waker_["observe"];
                           if (!observe.isNull() && !observe.isUndefined()) observe(d.id, to_ms(d.due), to_ms(d.now));
                           if (guard) {
                             guard(tick);
                           } else {
                             tick();
                           }
                         }) {}

val BrowserTimerHost::snapshot() const {
  val list = val::array();
  const TimerSchedule& s = schedule();
  for (int id = 0; id < s.size(); ++id) {
    const TimerSchedule::Timer& t = s.timer(id);
    val entry = val::object();
    entry.set("armed", t.armed);
    entry.set("interval", to_ms(t.interval));
    entry.set("due", to_ms(t.due));
    entry.set("left", to_ms(t.left));
    list.call<void>("push", entry);
  }
  return list;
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
