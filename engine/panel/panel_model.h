#pragma once
// How the LCD panel shows its segments: an unlit segment shows faintly (its
// ghost), and the liquid crystal takes time to darken and longer to clear.
// Only the drawing asks: the game's rules read the display's flags, and a
// hidden element is hidden to them at once.

#include <array>
#include <optional>
#include <string_view>

#include "elements/display.h"

namespace zampo {

// The response of a twisted-nematic segment panel at room temperature. The
// director relaxes exponentially after the field is switched (Jakeman and
// Raynes, "Electro-optic response times in liquid crystals", Physics Letters
// A 39, 69, 1972): the decay time is gamma d^2 / (K pi^2), the rise shorter as
// the drive voltage exceeds the threshold. Segment displays quote, at 25 C
// and as 10 % to 90 % of the optical change, a turn-on of 20 to 50 ms and a
// turn-off of 50 to 150 ms; these are the middle of those ranges.
inline constexpr double kPanelOnMs = 30;
inline constexpr double kPanelOffMs = 100;
// An unlit segment's opacity: a reflective panel's contrast of about 10:1.
inline constexpr int kPanelGhostPercent = 10;
inline constexpr int kPanelGhostMaxPercent = 30;

// A frame stays on screen until the next: it shows the panel as it is half a
// 60 Hz frame after it is drawn, so the frame drawn at a change already shows
// the change under way.
inline constexpr double kPanelFrameLeadMs = 8;

// While a segment fades its frames come this far apart, about 30 Hz: the
// crystal itself takes tens of ms, and 60 Hz would cost the game in play more
// than one percent of a core.
inline constexpr double kPanelFadeFrameMs = 33;

struct PanelParameters {
  double ghost = 0;   // an unlit segment's opacity, 0 to 0.3
  double on_ms = 0;   // 10 % to 90 % of darkening; 0: at once
  double off_ms = 0;  // 10 % to 90 % of clearing; 0: at once
  constexpr bool operator==(const PanelParameters&) const = default;
};

// The choices a player cycles through, as the settings store them: the ghosts'
// percent (PanelGhost) and whether the crystal is slow (PanelResponse).
enum class PanelMode { Off, Ghost, Real };
struct PanelValues {
  int ghost_percent;
  int response;
};
PanelMode panel_mode(PanelValues values);
PanelValues panel_values(PanelMode mode);
PanelMode next_panel_mode(PanelMode mode);
// The values the window key goes to from these: the next mode, keeping a
// ghost of the player's own percent while there are ghosts.
PanelValues next_panel_values(PanelValues values);
// "off", "ghost", "real"
std::string_view panel_mode_name(PanelMode mode);
std::optional<PanelMode> panel_mode_named(std::string_view name);
// The stored values as the model takes them; a percent beyond 0..30 is clamped.
PanelParameters panel_parameters(PanelValues values);

// The elements of the LCD (not the photographs, the buttons or the click
// areas, nor the digit pictures that are never shown).
bool is_panel_segment(ElementId id);
// What an unlit segment shows faintly: its own picture, the source of a copy,
// and for a digit slot every segment of a digit (an 8); NoElement for none.
PictureRef panel_ghost_picture(ElementId id);
// The first segment in drawing order: the ghosts lie beneath it and all that follow.
ElementId first_panel_segment();

// What an element draws over the ghosts: a picture at an opacity, or nothing
// (picture NoElement).
struct PanelDrawing {
  PictureRef picture = NoElement;
  double alpha = 0;
};

class PanelModel {
 public:
  void set_parameters(const PanelParameters& parameters);
  const PanelParameters& parameters() const { return parameters_; }

  // Takes the display's state at now_ms: each element whose shown state (visible
  // with a picture) changed since the last call starts its fade there. The
  // first call takes the display as it is, without fades.
  void follow(const Display& display, double now_ms) { follow_flags(display, now_ms); }
  // The same over anything that answers visible(id) and picture(id) as a display does.
  template <class Flags>
  void follow_flags(const Flags& flags, double now_ms) {
    const bool first = !followed_;
    followed_ = true;
    for (int i = 0; i < ElementCount; ++i) {
      const auto id = static_cast<ElementId>(i);
      const PictureRef picture = flags.picture(id);
      const bool shown = flags.visible(id) && picture != NoElement;
      if (first) {
        take(id, shown, picture);
      } else if (shown != state_[i].shown || (shown && picture != state_[i].picture)) {
        set_shown(id, shown, picture, now_ms);
      }
    }
  }
  // One element's change, as follow sees it.
  void set_shown(ElementId id, bool shown, PictureRef picture, double now_ms);

  // How dark the element is: a segment between its ghost and 1, anything else 0 or 1.
  double opacity(ElementId id, double now_ms) const;
  // How much of the element's own picture lies over its ghost: (opacity - ghost) / (1 - ghost).
  double cover(ElementId id, double now_ms) const;
  // The picture drawn: the one shown, or while it clears the one it showed.
  PictureRef picture(ElementId id) const { return state_[id].picture; }
  bool fading(ElementId id, double now_ms) const { return now_ms < state_[id].end_ms; }
  bool any_fading(double now_ms) const;
  // What the element draws at now_ms, from the display as last followed: the
  // picture it shows, whole once its fade is over; while it fades, the picture
  // it darkens to or clears from at its cover; nothing once clear.
  PanelDrawing drawing(ElementId id, double now_ms) const;

 private:
  struct State {
    bool shown = false;
    PictureRef picture = NoElement;
    double start_ms = 0;     // the change
    double start_cover = 0;  // the cover at the change
    double end_ms = -1e300;  // the fade is over: the cover is its target
  };
  double cover_of(const State& s, double now_ms) const;
  void take(ElementId id, bool shown, PictureRef picture);

  PanelParameters parameters_;
  bool followed_ = false;
  std::array<State, ElementCount> state_{};
};

}  // namespace zampo
