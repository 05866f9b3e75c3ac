/*
 * Works out how far each LCD segment has lit or cleared at a given time, and turns the stored
 * ghost and response values into modes and parameters. set_shown records a turn as a start time, a
 * starting cover and an end time; cover_of computes the exponential from these, and cover, opacity
 * and drawing build on it. Nothing advances by ticks: the caller passes the time in milliseconds,
 * from one clock for all calls.
 */
#include "panel/panel_model.h"

#include <algorithm>
#include <cmath>

#include "settings/setting_specs.h"

namespace zampo {

namespace {

// An exponential covers 10 % to 90 % of its step in ln 9 time constants.
const double kLn9 = std::log(9.0);
// A fade is over once it is within one 8-bit level of its end.
constexpr double kInvisibleStep = 1.0 / 256;

constexpr Rect kScreen = rect_of(Sh_screen);

constexpr bool inside_screen(const ElementSpec& s) {
  return s.left >= kScreen.left && s.top >= kScreen.top && s.left + s.width <= kScreen.left + kScreen.width &&
         s.top + s.height <= kScreen.top + kScreen.height;
}

static_assert(setting::kPanelGhost.fallback == kPanelGhostPercent && setting::kPanelGhost.max == kPanelGhostMaxPercent,
              "the stored ghost is the model's");
static_assert(setting::kPanelResponse.fallback == 1, "a player who never chooses sees the panel as it is");

}  // namespace

// Response decides first, so values with response on and a ghost of 0 still count as Real.
PanelMode panel_mode(PanelValues values) {
  if (values.response != 0) return PanelMode::Real;
  return values.ghost_percent > 0 ? PanelMode::Ghost : PanelMode::Off;
}

PanelValues panel_values(PanelMode mode) {
  switch (mode) {
    case PanelMode::Off: return {0, 0};
    case PanelMode::Ghost: return {kPanelGhostPercent, 0};
    case PanelMode::Real: break;
  }
  return {kPanelGhostPercent, 1};
}

PanelMode next_panel_mode(PanelMode mode) {
  switch (mode) {
    case PanelMode::Off: return PanelMode::Ghost;
    case PanelMode::Ghost: return PanelMode::Real;
    case PanelMode::Real: break;
  }
  return PanelMode::Off;
}

PanelValues next_panel_values(PanelValues values) {
  const PanelMode next = next_panel_mode(panel_mode(values));
  PanelValues out = panel_values(next);
  // The player's own ghost survives the step from Ghost to Real: 30 with response 0 becomes 30
  // with response 1. Stepping to Off sets it to 0, so the next Ghost starts from
  // kPanelGhostPercent.
  if (next != PanelMode::Off && values.ghost_percent > 0) out.ghost_percent = values.ghost_percent;
  return out;
}

std::string_view panel_mode_name(PanelMode mode) {
  switch (mode) {
    case PanelMode::Off: return "off";
    case PanelMode::Ghost: return "ghost";
    case PanelMode::Real: break;
  }
  return "real";
}

std::optional<PanelMode> panel_mode_named(std::string_view name) {
  for (PanelMode mode : {PanelMode::Off, PanelMode::Ghost, PanelMode::Real}) {
    if (panel_mode_name(mode) == name) return mode;
  }
  return std::nullopt;
}

PanelParameters panel_parameters(PanelValues values) {
  PanelParameters p;
  p.ghost = std::clamp(values.ghost_percent, 0, kPanelGhostMaxPercent) / 100.0;
  if (values.response != 0) {
    p.on_ms = kPanelOnMs;
    p.off_ms = kPanelOffMs;
  }
  return p;
}

bool is_panel_segment(ElementId id) {
  if (id < 0 || id >= ElementCount) return false;
  const ElementSpec& s = element_info(id);
  return !s.is_click_area() && s.picture != PictureKind::Jpeg && inside_screen(s);
}

PictureRef panel_ghost_picture(ElementId id) {
  if (!is_panel_segment(id)) return NoElement;
  const ElementSpec& s = element_info(id);
  switch (s.picture) {
    case PictureKind::Copy: return s.copy_of;
    case PictureKind::None: return Im_Num8;
    default: return id;
  }
}

ElementId first_panel_segment() {
  for (int i = 0; i < ElementCount; ++i) {
    if (is_panel_segment(static_cast<ElementId>(i))) return static_cast<ElementId>(i);
  }
  return NoElement;
}

void PanelModel::set_parameters(const PanelParameters& parameters) {
  parameters_ = parameters;
  // A new choice shows at once: every fade ends where it was going.
  for (State& s : state_) s.end_ms = -1e300;
}

void PanelModel::take(ElementId id, bool shown, PictureRef picture) {
  state_[id] = State{};
  state_[id].shown = shown;
  state_[id].picture = picture;
}

void PanelModel::set_shown(ElementId id, bool shown, PictureRef picture, double now_ms) {
  State& s = state_[id];
  // Taken before shown changes, because cover_of reads its target from there; a segment turned
  // back in mid-fade starts from the cover it has reached.
  const double from = cover_of(s, now_ms);
  // A picture that changes while shown (a digit) changes at once; only lighting and clearing take time.
  const bool turned = shown != s.shown;
  s.shown = shown;
  // A cleared segment keeps its last picture, which drawing() needs while it fades out.
  if (shown) s.picture = picture;
  if (!turned) return;
  const double ms = shown ? parameters_.on_ms : parameters_.off_ms;
  const double step = std::abs((shown ? 1.0 : 0.0) - from);
  // A step of kInvisibleStep or less would also give a logarithm of zero or less for the end time.
  if (!is_panel_segment(id) || ms <= 0 || step <= kInvisibleStep) {
    s.end_ms = -1e300;
    return;
  }
  s.start_ms = now_ms;
  s.start_cover = from;
  const double tau = ms / kLn9;
  // Solves step * exp(-t / tau) = 1/256 for t. A full step with ms = 100 has a tau of about 45.5
  // and takes 45.5 * ln 256, about 252 ms; the lead comes off because cover_of adds it to the
  // elapsed time.
  s.end_ms = now_ms - kPanelFrameLeadMs + tau * std::log(step / kInvisibleStep);
}

double PanelModel::cover_of(const State& s, double now_ms) const {
  const double target = s.shown ? 1.0 : 0.0;
  if (now_ms >= s.end_ms) return target;
  // set_shown starts a fade only when its time is above 0, and set_parameters ends running fades
  // as it changes the times, so such a fade never divides by a tau of 0.
  const double tau = (s.shown ? parameters_.on_ms : parameters_.off_ms) / kLn9;
  // A time before the start counts as the start itself.
  const double t = std::max(0.0, now_ms - s.start_ms) + kPanelFrameLeadMs;
  return target + (s.start_cover - target) * std::exp(-t / tau);
}

double PanelModel::cover(ElementId id, double now_ms) const { return cover_of(state_[id], now_ms); }

double PanelModel::opacity(ElementId id, double now_ms) const {
  const double c = cover(id, now_ms);
  if (!is_panel_segment(id)) return c;
  // Maps a cover of 0 to 1 onto ghost to 1: with a ghost of 0.2, half cover gives 0.6.
  return parameters_.ghost + (1 - parameters_.ghost) * c;
}

PanelDrawing PanelModel::drawing(ElementId id, double now_ms) const {
  const State& s = state_[id];
  if (s.picture == NoElement) return {};
  if (!fading(id, now_ms)) return s.shown ? PanelDrawing{s.picture, 1} : PanelDrawing{};
  const double c = cover_of(s, now_ms);
  if (c <= 0) return {};
  return {s.picture, std::min(1.0, c)};
}

bool PanelModel::any_fading(double now_ms) const {
  return std::any_of(state_.begin(), state_.end(), [now_ms](const State& s) { return now_ms < s.end_ms; });
}

}  // namespace zampo
