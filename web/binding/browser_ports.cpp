/*
 * Forwards the engine's calls for timers, time, sound and settings to JavaScript objects,
 * converting units and types on the way. Timer values are whole microseconds in the engine and
 * fractional milliseconds in the page. Record start texts and random seeds both start from
 * PageDayClock's reading and take the zone offset for that same moment, so they depend on when the
 * clock was last set. Settings reads and writes come back as result objects, and a failed one is
 * turned into a C++ exception here.
 */
#include "browser_ports.h"

#include <cmath>
#include <cstdio>

namespace zampo::web {

using emscripten::val;

namespace {

double to_ms(ScheduledTimerHost::Micros us) { return static_cast<double>(us) / 1000.0; }

}  // namespace

// Rounds down to a whole microsecond, so 1.2345 ms gives 1234. A zero, negative or NaN reading
// gives 0.
ScheduledTimerHost::Micros BrowserWaker::now() {
  const double ms = waker_.call<double>("now");
  return ms > 0 ? static_cast<ScheduledTimerHost::Micros>(std::floor(ms * 1000.0)) : 0;
}

// An empty due is sent as -1, which keeps it distinct from a due time of 0.
void BrowserWaker::wake_at(std::optional<ScheduledTimerHost::Micros> due) {
  waker_.call<void>("wakeAt", due ? to_ms(*due) : -1.0);
}

// BrowserWaker is the first base, so waker_ exists before the schedule receives its reference. The
// callback holds this, so the host must stay at its address.
BrowserTimerHost::BrowserTimerHost(val waker, Guard guard)
    : BrowserWaker(std::move(waker)),
      ScheduledTimerHost(static_cast<BrowserWaker&>(*this),
                         [this, guard = std::move(guard)](const Delivery& d, const Tick& tick) {
                           // Looked up at each delivery, so the page may set, replace or remove
                           // the observer while timers run.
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
  // Ids run from 0 without gaps, so a timer's place in the array is its id.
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
  // One Date serves both fields: separate ones on either side of 13:00 could pair hour 12 with
  // minute 0.
  const val date = val::global("Date").new_();
  return {date.call<int>("getHours"), date.call<int>("getMinutes")};
}

long long microseconds_of_day(double epoch_ms, int zone_offset_minutes) {
  constexpr double kDayMs = 86400000.0;
  const double local_ms = epoch_ms - zone_offset_minutes * 60000.0;
  double of_day = std::fmod(local_ms, kDayMs);
  // fmod keeps the sign of its dividend. Epoch 0 with offset 300 gives -18000000 ms, which becomes
  // 68400000, or 19:00 the day before.
  if (of_day < 0) of_day += kDayMs;
  return static_cast<long long>(std::floor(of_day * 1000.0));
}

namespace {

// The year, month and day of a count of days since 1970-01-01, in the proleptic Gregorian calendar.
void civil_from_days(long long days, long long& year, int& month, int& day) {
  // Moves day 0 to 0000-03-01. Years then begin in March and the leap day falls last, so month
  // lengths follow one formula. For 1970-01-01, of_year is 306 and shifted_month 10, giving
  // January 1 and the carry into the next year.
  days += 719468;
  // Division truncates toward zero, so negative days are lowered first to land in the era before:
  // -1 gives era -1, not 0.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long of_era = days - era * 146097;
  const long long year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
  const long long of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const long long shifted_month = (5 * of_year + 2) / 153;
  day = static_cast<int>(of_year - (153 * shifted_month + 2) / 5 + 1);
  month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

std::string local_start_text(double epoch_ms, int zone_offset_minutes) {
  constexpr long long kDayMs = 86400000;
  const auto local_ms = static_cast<long long>(std::floor(epoch_ms - zone_offset_minutes * 60000.0));
  long long days = local_ms / kDayMs;
  long long of_day = local_ms % kDayMs;
  // Borrows a day for times before the epoch: -1 ms becomes 23:59:59.999 on 1969-12-31.
  if (of_day < 0) of_day += kDayMs, --days;
  long long year = 0;
  int month = 0, day = 0;
  civil_from_days(days, year, month, day);
  char text[48];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02lld:%02lld:%02lld.%03lld", year, month, day, of_day / 3600000,
                of_day / 60000 % 60, of_day / 1000 % 60, of_day % 1000);
  return text;
}

namespace {

double steady_ms() { return val::global("performance").call<double>("now"); }

}  // namespace

double PageDayClock::epoch_ms() const { return steady_ms() + offset_ms_; }

void PageDayClock::set() {
  // Date counts whole milliseconds: the offset is good to one, the readings between two settings never step.
  offset_ms_ = val::global("Date").call<double>("now") - steady_ms();
}

std::string PageDayClock::start_text() {
  set();
  // One reading supplies both the text and its zone offset, so the two cannot straddle a clock
  // change.
  const double now = epoch_ms();
  return local_start_text(now, zone_offset_minutes_at(now));
}

int zone_offset_minutes_at(double epoch_ms) {
  // Asks for the offset at the given moment, not the present one, so daylight saving follows the
  // date passed in.
  return val::global("Date").new_(epoch_ms).call<int>("getTimezoneOffset");
}

long long BrowserRandom::microseconds_of_day() {
  const double epoch_ms = clock_.epoch_ms();
  // The web:: qualifier is needed: the member of the same name hides the free function.
  return web::microseconds_of_day(epoch_ms, zone_offset_minutes_at(epoch_ms));
}

void BrowserSoundLibrary::SetOutput(int output_type) { lib_.call<void>("setOutput", output_type); }

bool BrowserSoundLibrary::Init(int mix_rate, int max_channels, unsigned flags) {
  return lib_.call<bool>("init", mix_rate, max_channels, flags);
}

SampleHandle BrowserSoundLibrary::SampleLoad(int index, const std::string& path, unsigned mode, int offset,
                                             int length) {
  // Handles cross to the page as doubles, here and in PlaySound and SampleFree; whole numbers stay
  // exact up to 2^53.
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

// The store's answer is not passed through checked, whose exception would end the program if it
// left a noexcept function.
void BrowserSettingsStore::open_or_create_key() noexcept { store_.call<void>("openOrCreateKey"); }

namespace {
// Hands back the whole result, so a caller can go on to read its value; on failure it throws
// before that value is touched.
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
  // An absent number reaches update as nullopt, distinct from a stored 0. An empty return writes
  // nothing, while a returned 0 is written.
  if (const auto value = update(found ? std::optional<int>(stored.as<int>()) : std::nullopt)) {
    WriteInteger(section, name, *value);
  }
}

}  // namespace zampo::web
