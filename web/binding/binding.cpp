// The engine as the page sees it: one WebDevice owning the Device and its
// ports and recording every game as the desktop program does, the element
// table as data, the records' rules (verify and its report, the names, which
// records a store keeps), and every entry point run through one guard that
// keeps what a handler raises for the page's error box.

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "browser_ports.h"
#include "device/device.h"
#include "input/input_layer.h"
#include "input/touch_targets.h"
#include "keys/key_map.h"
#include "keys/key_names.h"
#include "keys/window_keys.h"
#include "panel/panel_model.h"
#include "product/product.h"
#include "product/state_label.h"
#include "replay/player.h"
#include "replay/record_names.h"
#include "replay/replayer.h"
#include "replay/summary_texts.h"
#include "replay/verify_report.h"
#include "session/session.h"
#include "settings/hall_values.h"
#include "settings/setting_specs.h"
#include "view/fit.h"
#include "view/outline.h"
#include "view/sharp_scale.h"

namespace zampo::web {

using emscripten::val;

namespace {

// The rectangles as a new Int32Array, copied in one call: one call into
// JavaScript per number was most of a tick's time.
val take_rects(std::vector<int>& rects) {
  val out = val(emscripten::typed_memory_view(rects.size(), rects.data())).call<val>("slice");
  rects.clear();
  return out;
}

const char* cursor_name(CursorShape c) {
  switch (c) {
    case CursorShape::Hand: return "hand";
    case CursorShape::Help: return "help";
    default: return "arrow";
  }
}

const char* mouse_name(MouseGroup g) {
  switch (g) {
    case MouseGroup::Drag: return "drag";
    case MouseGroup::GameA: return "gameA";
    case MouseGroup::GameB: return "gameB";
    case MouseGroup::Time: return "time";
    case MouseGroup::Open: return "open";
    case MouseGroup::Acl: return "acl";
    default: return "none";
  }
}

const char* picture_name(PictureKind k) {
  switch (k) {
    case PictureKind::Jpeg: return "jpeg";
    case PictureKind::Bits1: return "bits1";
    case PictureKind::Bits4: return "bits4";
    case PictureKind::Copy: return "copy";
    case PictureKind::None: return "none";
    default: return "area";
  }
}

// Records the paths the sound service asks for, so that the page can fetch
// and decode every sample before the engine's synchronous loads.
class PathRecorder : public SoundLibrary {
 public:
  std::vector<std::string> paths;
  void SetOutput(int) override {}
  bool Init(int, int, unsigned) override { return true; }
  SampleHandle SampleLoad(int, const std::string& path, unsigned, int, int) override {
    paths.push_back(path);
    return paths.size();
  }
  int PlaySound(int, SampleHandle) override { return -1; }
  bool StopSound(int) override { return false; }
  void SampleFree(SampleHandle) override {}
  void Close() override {}
};

constexpr MouseButton to_button(int b) {
  return b == 2 ? MouseButton::Right : b == 1 ? MouseButton::Middle : MouseButton::Left;
}

// Bits of a mouse event's shift state: 1 left, 2 right, 4 middle, 8 shift, 16 ctrl, 32 alt.
constexpr ShiftState to_shift(int bits) {
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0, (bits & 32) != 0};
}

bool valid(int id) { return id >= 0 && id < ElementCount; }

}  // namespace

// The device's shown size (see view/fit.h): {width, height, zoom}.
val shown_size_value(const ShownSize& size) {
  val out = val::object();
  out.set("width", size.width);
  out.set("height", size.height);
  out.set("zoom", size.zoom);
  return out;
}
val fitted_size_value(int width, int height) { return shown_size_value(fitted_size(width, height)); }
val whole_zoom_size_value(int zoom) { return shown_size_value(whole_zoom_size(zoom)); }

// The sharp scale of the page's fitted canvas (view/sharp_scale.h): the page
// copies the device pixels that sourceOf names into input(), then takes the
// shown pixels from scale(). Each view is over the engine's memory and holds
// until the next call.
class WebScaler {
 public:
  WebScaler(int width, int height, int zoom) : scaler_(kDeviceWidth, kDeviceHeight, ShownSize{width, height, zoom}) {}
  // The device pixels that shown pixels [left, right) x [top, bottom) read, as [left, top, right, bottom]; null for
  // none.
  val sourceOf(int left, int top, int right, int bottom) const {
    const PixelArea from = scaler_.source_of({left, top, right, bottom});
    if (from.empty()) return val::null();
    val out = val::array();
    for (const int v : {from.left, from.top, from.right, from.bottom}) out.call<void>("push", v);
    return out;
  }
  // Room for this many bytes of RGBA, as a Uint8Array.
  val input(int bytes) {
    input_.resize(static_cast<std::size_t>(std::max(0, bytes)));
    return val(emscripten::typed_memory_view(input_.size(), input_.data()));
  }
  // The shown pixels [left, right) x [top, bottom), clipped, as RGBA in a Uint8ClampedArray; null when the
  // area is empty or input() holds fewer than its device pixels.
  val scale(int left, int top, int right, int bottom) {
    const PixelArea area = scaler_.clipped({left, top, right, bottom});
    const PixelArea from = scaler_.source_of(area);
    const std::size_t row = static_cast<std::size_t>(from.width()) * 4;
    if (area.empty() || input_.size() < row * static_cast<std::size_t>(from.height())) return val::null();
    output_.resize(static_cast<std::size_t>(area.width()) * area.height() * 4);
    scaler_.scale(input_.data(), row, area, output_.data(), static_cast<std::size_t>(area.width()) * 4);
    const val bytes(emscripten::typed_memory_view(output_.size(), output_.data()));
    return val::global("Uint8ClampedArray").new_(bytes["buffer"], bytes["byteOffset"], bytes["length"]);
  }

 private:
  SharpScaler scaler_;
  std::vector<std::uint8_t> input_;
  std::vector<std::uint8_t> output_;
};

// Which pixels of the photograph lie outside the device (view/outline.h): a
// Uint8Array of 1 outside, 0 on the device, from the photograph's RGBA bytes.
val outside_device_value(val rgba, int width, int height) {
  const std::vector<std::uint8_t> bytes = emscripten::convertJSArrayToNumberVector<std::uint8_t>(rgba);
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * height, 0);
  for (std::size_t i = 0; i < grey.size() && i * 4 + 2 < bytes.size(); ++i)
    grey[i] = static_cast<std::uint8_t>(grey_level(bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2]));
  const std::vector<std::uint8_t> outside = outside_device(grey, width, height);
  val out = val::global("Uint8Array").new_(outside.size());
  out.call<void>("set", val(emscripten::typed_memory_view(outside.size(), outside.data())));
  return out;
}

// The label on the device's case (product/state_label.h); empty when it says nothing.
std::string state_label_value(bool paused, bool muted, bool replay, double elapsed_ms, double total_ms) {
  const auto ms = [](double v) { return v > 0 ? static_cast<std::uint64_t>(v) : std::uint64_t{0}; };
  return state_label_text({paused, muted, replay, ms(elapsed_ms), ms(total_ms)});
}

// The element table: one plain object per element, in drawing order.
val element_table() {
  val table = val::array();
  for (int i = 0; i < ElementCount; ++i) {
    const ElementSpec& s = kElements[static_cast<std::size_t>(i)];
    val e = val::object();
    e.set("id", i);
    e.set("name", std::string(s.name));
    e.set("left", s.left);
    e.set("top", s.top);
    e.set("width", s.width);
    e.set("height", s.height);
    e.set("visible", s.visible);
    e.set("transparent", s.transparent);
    e.set("picture", std::string(picture_name(s.picture)));
    e.set("copyOf", static_cast<int>(s.copy_of));
    e.set("cursor", std::string(cursor_name(s.cursor)));
    e.set("hint", std::string(s.hint));
    e.set("mouse", std::string(mouse_name(s.mouse)));
    e.set("file", s.has_own_asset() ? std::string(s.name) + asset_extension(s.picture) : std::string());
    table.call<void>("push", e);
  }
  return table;
}

// The sample files in the order the sound service loads them, relative to the site.
val sample_paths() {
  PathRecorder recorder;
  SoundService service(recorder);
  service.start(sound_constants::kOutputMultimedia);
  val list = val::array();
  for (const std::string& p : recorder.paths) list.call<void>("push", p);
  return list;
}

// The random port's seed rule, as a JavaScript number (exact below 2^53).
double microseconds_of_day_number(double epoch_ms, int zone_offset_minutes) {
  return static_cast<double>(microseconds_of_day(epoch_ms, zone_offset_minutes));
}

// The game's timers by id, in the order the device creates them.
val timer_names() {
  val list = val::array();
  for (const TimerRow& row : kTimerRows) list.call<void>("push", std::string(row.name));
  return list;
}

// The table of stored values: {name, type ('integer' or 'text'), fallback
// (a number or a text), min and max (integers), desktop, page}.
val setting_specs() {
  val list = val::array();
  for (const SettingSpec& entry : kSettingSpecs) {
    const bool integer = entry.type == SettingType::Integer;
    val s = val::object();
    s.set("name", std::string(entry.name));
    s.set("type", std::string(integer ? "integer" : "text"));
    if (integer) {
      s.set("fallback", entry.fallback);
      s.set("min", entry.min);
      s.set("max", entry.max);
    } else {
      s.set("fallback", std::string(entry.text_fallback));
    }
    s.set("desktop", entry.kept_by(kDesktop));
    s.set("page", entry.kept_by(kPage));
    list.call<void>("push", s);
  }
  return list;
}

// The hall's forms of a name and of a key (settings/hall_values.h); anything
// but a string is neither.
bool hall_name_is_ok(const val& name) { return name.isString() && hall_name_ok(name.as<std::string>()); }
bool hall_key_is_ok(const val& key) { return key.isString() && hall_key_ok(key.as<std::string>()); }

// Every spelling of every key the stored values may name, as {name, code}, a key's name first.
val key_name_table() {
  val list = val::array();
  for (const KeyName& k : key_names()) {
    val e = val::object();
    e.set("name", std::string(k.name));
    e.set("code", k.code);
    list.call<void>("push", e);
  }
  return list;
}

namespace {
// A stored text as the page hands it over: a string, or null for none.
std::optional<std::string> stored_text(const val& text) {
  if (!text.isString()) return std::nullopt;
  return text.as<std::string>();
}
}  // namespace

// The stores' reading rule: the integer a stored text (null: none) holds, else def (any value).
val read_integer_text_value(val text, val def) {
  const auto stored = stored_text(text);
  const auto value = stored ? stored_integer(*stored) : std::nullopt;
  return value ? val(*value) : def;
}

// What an integer value of the table reads as from its stored text (null:
// none): the integer it holds within the value's range, else the value's
// default; null when the table has no integer value of that name.
val read_setting_text(const std::string& name, val text) {
  const SettingSpec* entry = find_setting(name);
  if (!entry || entry->type != SettingType::Integer) return val::null();
  const auto stored = stored_text(text);
  return val(entry->reads_as_text(stored ? std::optional<std::string_view>(*stored) : std::nullopt));
}

// The window's own keys, as {code, action, page}: page says whether the page acts on the key
// (every one of them is kept from the game's keys all the same).
val window_key_table() {
  val list = val::array();
  for (const WindowKey& k : window_keys()) {
    const WindowActionInfo& info = window_action_info(k.action);
    val e = val::object();
    e.set("code", k.code);
    e.set("action", std::string(info.name));
    e.set("page", info.on_page);
    list.call<void>("push", e);
  }
  return list;
}

// The keys that play by the stored values: stored(setting) answers {ok: true, value} (value null
// when there is none) or {ok: false, error}. Returns {keys: [[code, sent code], ...], complaints}.
val key_map_from(val stored) {
  std::vector<std::string> complaints;
  const KeyMap map = KeyMap::from(
      [&stored](const char* setting) {
        const val answer = stored(std::string(setting));
        if (!answer["ok"].as<bool>()) return StoredKeys::unreadable(answer["error"].as<std::string>());
        const val value = answer["value"];
        return value.isNull() || value.isUndefined() ? StoredKeys::missing() : StoredKeys::of(value.as<std::string>());
      },
      kPagesOwnKey, complaints);
  val keys = val::array();
  for (const KeyBinding& b : kKeyBindings) {
    for (int key : map.keys(b.action)) {
      val pair = val::array();
      pair.call<void>("push", key);
      pair.call<void>("push", b.action);
      keys.call<void>("push", pair);
    }
  }
  val said = val::array();
  for (const std::string& line : complaints) said.call<void>("push", line);
  val result = val::object();
  result.set("keys", keys);
  result.set("complaints", said);
  return result;
}

// The pad's buttons by their index in the browser's standard gamepad layout,
// each with the control it is: {index, control}.
val pad_buttons() {
  val list = val::array();
  for (const PadButton& b : kPadButtons) {
    val e = val::object();
    e.set("index", b.standard_index);
    e.set("control", static_cast<int>(b.control));
    list.call<void>("push", e);
  }
  return list;
}

// What the page's list shows of a record, and its text.
val record_summary(const replay::Record& r) {
  val o = val::object();
  o.set("name", replay::record_file_name(r));
  o.set("variant", std::string(1, r.variant));
  o.set("score", r.score);
  o.set("started", r.started);
  o.set("durationMs", static_cast<double>(r.duration_ms));
  o.set("ending", std::string(replay::ending_name(r.ending)));
  return o;
}

// A record's text checked as --verify checks a file: {readable: false, error}
// when it cannot be read (the error names the line), else {readable: true,
// verified, lines: the report's lines, record: its summary}.
val verify_record(const std::string& text) {
  val out = val::object();
  replay::Record record;
  try {
    record = replay::parse_record(text);
  } catch (const std::exception& e) {
    out.set("readable", false);
    out.set("error", std::string(e.what()));
    return out;
  }
  const double begun = emscripten_get_now();
  const replay::Verdict verdict = replay::verify(record);
  const double took_ms = emscripten_get_now() - begun;
  val lines = val::array();
  for (const std::string& line : replay::verify_report(record, verdict, took_ms)) lines.call<void>("push", line);
  out.set("readable", true);
  out.set("verified", verdict.verified(record));
  out.set("lines", lines);
  out.set("record", record_summary(record));
  return out;
}

// For each of the records' names, whether a store keeps it: the desktop folder's rule.
val kept_records(val names) {
  const auto list = emscripten::vecFromJSArray<std::string>(names);
  val kept = val::array();
  for (const bool k : replay::kept_records(list)) kept.call<void>("push", k);
  return kept;
}

std::string moment_text(double ms) { return replay::moment_text(static_cast<std::uint64_t>(ms > 0 ? ms : 0)); }

double kept_records_count() { return static_cast<double>(replay::kKeptRecords); }

// The LCD panel's look for the page's drawing: the engine's model over a
// device's display, on the page's clock (ms).
class WebPanel {
 public:
  void setValues(int ghost_percent, int response) {
    model_.set_parameters(panel_parameters({ghost_percent, response}));
  }
  double ghost() const { return model_.parameters().ghost; }
  // The display after a handler, the live device's or a replay's: each change starts its fade at now.
  void follow(const Display& display, double now) { model_.follow(display, now); }
  // What every element draws at now, by element id: its picture (-1 for
  // none) and its opacity, in a row. One call a frame.
  val drawing(double now) {
    drawing_.resize(2 * ElementCount);
    for (int i = 0; i < ElementCount; ++i) {
      const PanelDrawing d = model_.drawing(ElementId(i), now);
      drawing_[2 * i] = d.picture;
      drawing_[2 * i + 1] = d.alpha;
    }
    return val(emscripten::typed_memory_view(drawing_.size(), drawing_.data())).call<val>("slice");
  }
  // The elements that fade now.
  val fadingIds(double now) const {
    val out = val::array();
    for (int i = 0; i < ElementCount; ++i) {
      if (model_.fading(ElementId(i), now)) out.call<void>("push", i);
    }
    return out;
  }
  bool anyFading(double now) const { return model_.any_fading(now); }

 private:
  PanelModel model_;
  std::vector<double> drawing_;
};

// host: {timers: <the page's timer waker>, inputTimers: <another, for the held keys' repeats>, sound: <sound
// library, with setMuted(muted)>, settings: <settings adapter>, takesClicks: <optional function: whether the page
// would take a click on the device now>, program: <the page's version>, records: {finished(summary, text),
// dropped(why)}}. The engine's session over the page's ports: its input layer, pause gate, mute, recorder and
// PLAY's sound choice, as on the desktop; every entry point runs through one guard.
class WebDevice {
 public:
  explicit WebDevice(val host)
      : timers_(host["timers"], [this](const std::function<void()>& tick) { guard(tick); }),
        sound_port_(host["sound"]),
        sound_library_(sound_port_),
        settings_(host["settings"]),
        records_(host["records"]),
        input_timers_(host["inputTimers"], [this](const std::function<void()>& tick) { guard(tick); }),
        session_({.timers = timers_,
                  .clock = clock_,
                  .random = random_,
                  .sound_library = sound_library_,
                  .settings = settings_,
                  .window = window_,
                  .guard = [this](const std::function<void()>& handler) { guard(handler); },
                  .mute_output =
                      [this](bool muted) {
                        if (sound_port_["setMuted"].typeOf().as<std::string>() == "function")
                          sound_port_.call<void>("setMuted", muted);
                      },
                  .recorded_random = &random_,
                  .recording = recording_hooks(host["program"]),
                  .input_timers = &input_timers_,
                  .play_on_unstored_choice = true}) {
    const val takes_clicks = host["takesClicks"];
    if (takes_clicks.typeOf().as<std::string>() == "function")
      input().set_takes_clicks([takes_clicks] { return takes_clicks().as<bool>(); });
    session_.set_state_listener([this](bool, bool) { state_changed_ = true; });
    session_.display().set_dirty_listener([this](const Rect& r) {
      dirty_.insert(dirty_.end(), {r.left, r.top, r.width, r.height});
    });
  }

  // The device's creation and the page's own stored choices (pause when hidden, mute).
  void formCreate() { session_.form_create(); }
  // Both high scores to 0, stored; false when a write failed (takeError says why), which ends the handler there.
  bool resetHiscores() {
    bool done = false;
    guard([&] {
      session_.reset_hiscores();
      done = true;
    });
    return done;
  }
  // The mouse and a finger's press on the device, at device pixels (see PointerCapture). button: 0 left, 1 middle,
  // 2 right, as MouseEvent.button; shift: the bits of to_shift, with the buttons held after the change.
  void pointerDown(int x, int y, int button, int shift) {
    input().pointer().down(hit(x, y), to_button(button), to_shift(shift), x, y);
  }
  // A finger's press: the element its touch target gives (input/touch_targets.h), size device pixels across.
  void touchPointerDown(int x, int y, int shift, double size) {
    input().pointer().down(touch_target(session_.display(), x, y, size).element, MouseButton::Left, to_shift(shift), x,
                           y);
  }
  // The key a finger at x, y holds (the pad's halves, HIT), 0 for none.
  int touchKey(int x, int y, double size) const { return touch_target(session_.display(), x, y, size).key; }
  void pointerUp(int x, int y, int button, int shift) {
    input().pointer().up(to_button(button), to_shift(shift), x, y);
  }
  void pointerMove(int x, int y, int shift) { input().pointer().move(hit(x, y), to_shift(shift), x, y); }
  // The keyboard: key is the page's number for a physical key, code the virtual-key code it plays. A repeat is the
  // browser's own (KeyboardEvent.repeat): the layer takes it or leaves it.
  void keyPress(int key, int code) { input().key_press(key, code); }
  void keyRepeat(int key, int code) { input().key_repeat(key, code); }
  void keyRelease(int key) { input().key_release(key); }
  void focusLost() { input().focus_lost(); }
  // A finger on the touch pad holds code (0: lifted).
  void touch(int finger, int code) { input().touch(finger, code); }
  // A game controller: a button (a control of padButtons()) pressed or released, the stick's lean (-32768 ..
  // 32767), or the pad gone.
  void padButton(int pad, int control, bool pressed) {
    input().pad({PadEvent::Kind::Control, pad, static_cast<PadControl>(control), pressed ? 1 : 0});
  }
  void padStick(int pad, int value) { input().pad({PadEvent::Kind::Control, pad, PadControl::StickX, value}); }
  void padRemoved(int pad) { input().pad({PadEvent::Kind::Removed, pad, PadControl::South, 0}); }
  void runInputTimers() { input_timers_.run(); }
  // The page goes (Exit, a reload, the tab's close): a game being recorded ends its record here.
  void endRecording() {
    guard([this] { session_.end_recording(); });
  }
  bool recording() const { return session_.recording(); }
  // Pausing and resuming, the page's own pause when hidden, and mute.
  bool paused() const { return session_.paused(); }
  void setPaused(bool paused) { session_.set_paused(paused); }
  void windowInactive() { session_.window_inactive(); }
  void windowActive() { session_.window_active(); }
  bool muted() const { return session_.muted(); }
  void toggleMute() { session_.toggle_mute(); }
  // Whether the game was paused or resumed, muted or unmuted since the last call.
  bool takeStateChange() { return std::exchange(state_changed_, false); }
  // The page's timer waker calls this when the time it was given has come.
  void runTimers() { timers_.run(); }
  val timerSnapshot() const { return timers_.snapshot(); }

  // The launcher's stored sound choice, -1 when none was made (or it cannot be read: takeError says why).
  int storedSoundMode() {
    int mode = -1;
    guard([&] { mode = session_.stored_sound_mode(); });
    return mode;
  }
  // PLAY with the sound choice at position mode: the output the sound service is to start on (0: none), or -1
  // when there is no choice there. A write of the choice that fails is reported (takeError gives it) and PLAY goes on.
  int chooseSound(int mode) {
    std::optional<int> output;
    guard([&] { output = session_.choose_sound(mode); });
    return output.value_or(-1);
  }
  // PLAY's sound start: false when the first sample did not load, and "SoundMode" is then -1.
  bool startSound(int output) {
    bool started = false;
    guard([&] { started = session_.start_sound(output); });
    return started;
  }
  void releaseSound() { session_.release_sound(); }
  // Exit: the record of a game in progress ends (as closed), then the sound is released.
  void close() {
    guard([this] { session_.close(); });
  }

  int hitTest(int x, int y) const { return hit(x, y); }
  bool keyDown(int code) const { return session_.input()->down(code); }
  void followPanel(WebPanel& panel, double now) const { panel.follow(session_.display(), now); }
  bool visible(int id) const { return valid(id) && session_.device().visible(ElementId(id)); }
  int picture(int id) const { return valid(id) ? session_.display().picture(ElementId(id)) : NoElement; }

  // The rectangles changed since the last call, as left, top, width, height in a row.
  val takeDirty() { return take_rects(dirty_); }
  // The oldest error a handler raised and nobody has taken yet; empty when none.
  std::string takeError() {
    if (errors_.empty()) return {};
    std::string e = std::move(errors_.front());
    errors_.pop_front();
    return e;
  }

  // The state values a page or a test may want to see.
  val state() const {
    const Device& d = session_.device();
    val s = val::object();
    s.set("gameMode", d.GameMode);
    s.set("gameRunning", d.GameRunning);
    s.set("lidOpen", d.LidOpen);
    s.set("controlsEnabled", d.ControlsEnabled);
    s.set("hitArmed", d.HitArmed);
    s.set("score", d.Score);
    s.set("missCount", d.MissCount);
    s.set("zampoPos", d.ZampoPos);
    s.set("hiscoreA", d.HiscoreA);
    s.set("hiscoreB", d.HiscoreB);
    s.set("soundEnabled", session_.sound().SoundEnabled);
    return s;
  }

 private:
  InputLayer& input() { return *session_.input(); }
  ElementId hit(int x, int y) const { return session_.display().hit_test(x, y); }
  // The recorder's hooks: the steady clock and the start time on the page's one clock, and the page's records.
  replay::RecorderHooks recording_hooks(val program) {
    const bool has_sink = !records_.isUndefined() && !records_.isNull();
    // The steady clock is the one under the page's clock of the day, so that the times and the seeds agree.
    return {[] { return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0); },
            [this] { return day_clock_.start_text(); },
            program.isString() ? program.as<std::string>() : std::string("-"),
            [this, has_sink](replay::Record&& record) {
              if (has_sink) records_.call<void>("finished", record_summary(record), replay::to_text(record));
            },
            [this, has_sink](const std::string& why) {
              if (has_sink) records_.call<void>("dropped", why);
            }};
  }

  void guard(const std::function<void()>& handler) {
    try {
      handler();
    } catch (const std::exception& e) {
      errors_.emplace_back(e.what());
    }
  }

  BrowserTimerHost timers_;
  BrowserClock clock_;
  PageDayClock day_clock_;
  BrowserRandom random_{day_clock_};
  val sound_port_;
  BrowserSoundLibrary sound_library_;
  BrowserSettingsStore settings_;
  StillWindow window_;
  val records_;
  BrowserTimerHost input_timers_;
  Session session_;
  std::vector<int> dirty_;
  std::deque<std::string> errors_;
  bool state_changed_ = false;
};

// The page's timer host on its own, with timers whose ticks call onTick(id):
// what the tests of the timer schedule drive in the browser.
class WebTimers {
 public:
  WebTimers(val waker, int count, val on_tick) : host_(std::move(waker), {}) {
    for (int id = 0; id < count; ++id) host_.add_timer([on_tick, id] { on_tick(id); });
  }
  void arm(int id, unsigned ms) { host_.arm(id, ms); }
  void disarm(int id) { host_.disarm(id); }
  void pause() { host_.pause(); }
  void resume() { host_.resume(); }
  void run() { host_.run(); }

 private:
  BrowserTimerHost host_;
};

// A record watched on a device of its own: the engine's player, told the
// page's time in ms. A record that cannot be read leaves error() saying why,
// and the player out. host: {sound: <sound library>}.
class WebPlayer {
 public:
  WebPlayer(const std::string& text, val host, double now) : sound_library_(host["sound"]), sound_(sound_library_) {
    try {
      player_.emplace(replay::parse_record(text), replay::PlayerPorts{clock_, sound_, window_}, at(now));
    } catch (const std::exception& e) {
      error_ = e.what();
      return;
    }
    player_->display().set_dirty_listener([this](const Rect& r) {
      dirty_.insert(dirty_.end(), {r.left, r.top, r.width, r.height});
    });
  }

  std::string error() const { return error_; }
  void advance(double now) {
    if (player_) player_->advance(at(now));
  }
  // When advance next has something to do, in the page's ms; -1 for never (paused or ended).
  double nextCall() const {
    const auto next = player_ ? player_->next_call() : std::nullopt;
    return next ? static_cast<double>(*next) : -1;
  }
  double elapsed() const { return player_ ? static_cast<double>(player_->elapsed()) : 0; }
  double total() const { return player_ ? static_cast<double>(player_->total()) : 0; }
  bool ended() const { return !player_ || player_->ended(); }
  int score() const { return player_ ? player_->score() : 0; }
  std::string variant() const { return player_ ? std::string(1, player_->record().variant) : std::string(); }
  // Where the record and the game part ways, once the replay came there; empty when they do not.
  std::string mismatch() const {
    const auto m = player_ ? player_->mismatch() : std::nullopt;
    return m ? "line " + std::to_string(m->line) + ": " + m->what : std::string();
  }
  int speed() const { return player_ ? player_->speed() : 1; }
  void setSpeed(int speed, double now) {
    if (player_) player_->set_speed(speed, at(now));
  }
  bool paused() const { return player_ && player_->paused(); }
  void setPaused(bool paused, double now) {
    if (player_) player_->set_paused(paused, at(now));
  }
  void seek(double to_ms, double now) {
    if (player_) player_->seek(to_ms > 0 ? static_cast<std::uint64_t>(to_ms) : 0, at(now));
  }

  bool startSound(int output) {
    sound_.SoundEnabled = sound_.start(output);
    return sound_.SoundEnabled;
  }
  void releaseSound() {
    sound_.SoundEnabled = false;
    sound_.release();
  }

  void followPanel(WebPanel& panel, double now) const {
    if (player_) panel.follow(player_->display(), now);
  }
  bool visible(int id) const { return player_ && valid(id) && player_->display().visible(ElementId(id)); }
  int picture(int id) const { return player_ && valid(id) ? player_->display().picture(ElementId(id)) : NoElement; }
  val takeDirty() { return take_rects(dirty_); }

 private:
  static std::uint64_t at(double now) { return now > 0 ? static_cast<std::uint64_t>(now) : 0; }

  BrowserClock clock_;
  BrowserSoundLibrary sound_library_;
  SoundService sound_;
  StillWindow window_;
  std::optional<replay::Player> player_;
  std::string error_;
  std::vector<int> dirty_;
};

// What an unlit segment shows faintly, by element (-1: not a segment), and the first segment in drawing order.
val panel_ghost_pictures() {
  val out = val::array();
  for (int i = 0; i < ElementCount; ++i) out.call<void>("push", static_cast<int>(panel_ghost_picture(ElementId(i))));
  return out;
}
int first_panel_segment_id() { return first_panel_segment(); }
// How far apart a fade's frames come.
double panel_fade_frame_ms() { return kPanelFadeFrameMs; }
// The values the window key goes to from these, as [ghost, response].
val next_panel_values_of(int ghost_percent, int response) {
  const PanelValues next = next_panel_values({ghost_percent, response});
  val out = val::array();
  out.call<void>("push", next.ghost_percent);
  out.call<void>("push", next.response);
  return out;
}

}  // namespace zampo::web

EMSCRIPTEN_BINDINGS(zampo_engine) {
  using namespace zampo::web;
  emscripten::function("elementTable", &element_table);
  emscripten::function("fittedSize", &fitted_size_value);
  emscripten::function("wholeZoomSize", &whole_zoom_size_value);
  emscripten::function("stateLabelText", &state_label_value);
  emscripten::function("outsideDevice", &outside_device_value);
  emscripten::function("samplePaths", &sample_paths);
  emscripten::function("timerNames", &timer_names);
  emscripten::function("microsecondsOfDay", &microseconds_of_day_number);
  emscripten::function("padButtons", &pad_buttons);
  emscripten::constant("stickFull", zampo::kStickFull);
  emscripten::function("settingSpecs", &setting_specs);
  emscripten::function("readIntegerText", &read_integer_text_value);
  emscripten::function("readSettingText", &read_setting_text);
  emscripten::function("hallNameOk", &hall_name_is_ok);
  emscripten::function("hallKeyOk", &hall_key_is_ok);
  emscripten::function("keyNames", &key_name_table);
  emscripten::function("windowKeys", &window_key_table);
  emscripten::function("keyMapFrom", &key_map_from);
  emscripten::function("verifyRecord", &verify_record);
  emscripten::function("keptRecords", &kept_records);
  emscripten::function("keptRecordsCount", &kept_records_count);
  emscripten::function("momentText", &moment_text);
  emscripten::function("localStartText", &local_start_text);
  emscripten::function("panelGhostPictures", &panel_ghost_pictures);
  emscripten::function("firstPanelSegment", &first_panel_segment_id);
  emscripten::function("panelFadeFrameMs", &panel_fade_frame_ms);
  emscripten::function("nextPanelValues", &next_panel_values_of);
  emscripten::class_<WebScaler>("WebScaler")
      .constructor<int, int, int>()
      .function("sourceOf", &WebScaler::sourceOf)
      .function("input", &WebScaler::input)
      .function("scale", &WebScaler::scale);
  emscripten::class_<WebPanel>("WebPanel")
      .constructor<>()
      .function("setValues", &WebPanel::setValues)
      .function("ghost", &WebPanel::ghost)
      .function("drawing", &WebPanel::drawing)
      .function("fadingIds", &WebPanel::fadingIds)
      .function("anyFading", &WebPanel::anyFading);
  emscripten::class_<WebTimers>("WebTimers")
      .constructor<emscripten::val, int, emscripten::val>()
      .function("arm", &WebTimers::arm)
      .function("disarm", &WebTimers::disarm)
      .function("pause", &WebTimers::pause)
      .function("resume", &WebTimers::resume)
      .function("run", &WebTimers::run);
  emscripten::class_<WebPlayer>("WebPlayer")
      .constructor<std::string, emscripten::val, double>()
      .function("error", &WebPlayer::error)
      .function("advance", &WebPlayer::advance)
      .function("nextCall", &WebPlayer::nextCall)
      .function("elapsed", &WebPlayer::elapsed)
      .function("total", &WebPlayer::total)
      .function("ended", &WebPlayer::ended)
      .function("score", &WebPlayer::score)
      .function("variant", &WebPlayer::variant)
      .function("mismatch", &WebPlayer::mismatch)
      .function("speed", &WebPlayer::speed)
      .function("setSpeed", &WebPlayer::setSpeed)
      .function("paused", &WebPlayer::paused)
      .function("setPaused", &WebPlayer::setPaused)
      .function("seek", &WebPlayer::seek)
      .function("startSound", &WebPlayer::startSound)
      .function("releaseSound", &WebPlayer::releaseSound)
      .function("visible", &WebPlayer::visible)
      .function("picture", &WebPlayer::picture)
      .function("followPanel", &WebPlayer::followPanel)
      .function("takeDirty", &WebPlayer::takeDirty);
  emscripten::class_<WebDevice>("WebDevice")
      .constructor<emscripten::val>()
      .function("formCreate", &WebDevice::formCreate)
      .function("resetHiscores", &WebDevice::resetHiscores)
      .function("pointerDown", &WebDevice::pointerDown)
      .function("pointerUp", &WebDevice::pointerUp)
      .function("touchPointerDown", &WebDevice::touchPointerDown)
      .function("touchKey", &WebDevice::touchKey)
      .function("pointerMove", &WebDevice::pointerMove)
      .function("keyPress", &WebDevice::keyPress)
      .function("keyRepeat", &WebDevice::keyRepeat)
      .function("keyRelease", &WebDevice::keyRelease)
      .function("focusLost", &WebDevice::focusLost)
      .function("touch", &WebDevice::touch)
      .function("padButton", &WebDevice::padButton)
      .function("padStick", &WebDevice::padStick)
      .function("padRemoved", &WebDevice::padRemoved)
      .function("runInputTimers", &WebDevice::runInputTimers)
      .function("keyDown", &WebDevice::keyDown)
      .function("followPanel", &WebDevice::followPanel)
      .function("endRecording", &WebDevice::endRecording)
      .function("recording", &WebDevice::recording)
      .function("runTimers", &WebDevice::runTimers)
      .function("timerSnapshot", &WebDevice::timerSnapshot)
      .function("storedSoundMode", &WebDevice::storedSoundMode)
      .function("chooseSound", &WebDevice::chooseSound)
      .function("startSound", &WebDevice::startSound)
      .function("releaseSound", &WebDevice::releaseSound)
      .function("close", &WebDevice::close)
      .function("paused", &WebDevice::paused)
      .function("muted", &WebDevice::muted)
      .function("toggleMute", &WebDevice::toggleMute)
      .function("takeStateChange", &WebDevice::takeStateChange)
      .function("setPaused", &WebDevice::setPaused)
      .function("windowInactive", &WebDevice::windowInactive)
      .function("windowActive", &WebDevice::windowActive)
      .function("hitTest", &WebDevice::hitTest)
      .function("visible", &WebDevice::visible)
      .function("picture", &WebDevice::picture)
      .function("takeDirty", &WebDevice::takeDirty)
      .function("takeError", &WebDevice::takeError)
      .function("state", &WebDevice::state);
}
