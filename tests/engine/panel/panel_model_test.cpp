// The LCD panel's look: ghosts of unlit segments and the crystal's slow
// response, as the drawing asks for them; the display stays the state.
#include "panel/panel_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zampo {
namespace {

constexpr PanelParameters kReal{0.1, kPanelOnMs, kPanelOffMs};

// A model that has taken a display with one segment hidden, at time 0.
struct Panel {
  Display display;
  PanelModel model;
  explicit Panel(const PanelParameters& p) {
    model.set_parameters(p);
    display.hide(Im_Nota11);
    model.follow(display, 0);
  }
  void set(bool shown, double ms) {
    display.set_visible(Im_Nota11, shown);
    model.follow(display, ms);
  }
  double at(double ms) const { return model.opacity(Im_Nota11, ms); }
};

TEST(PanelModel, AtRestASegmentIsItsGhostUnlitAndFullyDarkLit) {
  Panel p(kReal);
  EXPECT_DOUBLE_EQ(p.at(0), 0.1);
  p.set(true, 100);
  EXPECT_DOUBLE_EQ(p.at(1000), 1.0);
  EXPECT_DOUBLE_EQ(p.model.cover(Im_Nota11, 1000), 1.0);
  EXPECT_FALSE(p.model.any_fading(1000));
}

TEST(PanelModel, TheFrameDrawnAtTheChangeAlreadyShowsItUnderWay) {
  for (const bool shown : {true, false}) {
    Panel p(kReal);
    if (!shown) p.set(true, -1000);
    const double before = p.at(99.9);
    p.set(shown, 100);
    const double after = p.at(100);
    EXPECT_GT(std::abs(after - before), 0.1) << shown;
    EXPECT_TRUE(p.model.fading(Im_Nota11, 100));
    // Still under way: neither end yet.
    EXPECT_GT(std::abs(after - (shown ? 1.0 : 0.1)), 0.05) << shown;
  }
}

// The published response times are from 10 % to 90 % of the optical change,
// which an exponential covers in ln 9 of its time constants.
TEST(PanelModel, DarkensAndClearsExponentiallyTenToNinetyPercentInTheResponseTimes) {
  struct Case {
    bool shown;
    double ms;
  };
  for (const Case c : {Case{true, kPanelOnMs}, Case{false, kPanelOffMs}}) {
    Panel p(kReal);
    if (!c.shown) p.set(true, -1000);
    p.set(c.shown, 0);
    // What is left of the way, at three times: it shrinks by one factor per equal step.
    const auto left = [&](double ms) {
      const double cover = p.model.cover(Im_Nota11, ms);
      return c.shown ? 1 - cover : cover;
    };
    const double step = c.ms / 4;
    const double tau = step / std::log(left(step) / left(2 * step));
    EXPECT_NEAR(tau * std::log(9.0), c.ms, 1e-6) << c.shown;
    EXPECT_NEAR(left(2 * step) / left(3 * step), left(step) / left(2 * step), 1e-9) << c.shown;
  }
}

TEST(PanelModel, AFadeEndsWithinALevelOfItsEndAndThenNothingFades) {
  for (const bool shown : {true, false}) {
    Panel p(kReal);
    if (!shown) p.set(true, -1000);
    p.set(shown, 0);
    double end = 0;
    while (p.model.any_fading(end)) end += 0.1;
    const double ms = shown ? kPanelOnMs : kPanelOffMs;
    EXPECT_GT(end, 2 * ms) << shown;
    EXPECT_LT(end, 2.6 * ms) << shown;
    const double before = p.model.cover(Im_Nota11, end - 0.1);
    EXPECT_LT(std::abs(before - (shown ? 1 : 0)), 1.0 / 250) << shown;
    EXPECT_GT(std::abs(before - (shown ? 1 : 0)), 1.0 / 260) << shown;
    EXPECT_EQ(p.model.cover(Im_Nota11, end), shown ? 1 : 0) << shown;
  }
}

TEST(PanelModel, AChangeMidFadeStartsFromWhereTheSegmentIs) {
  Panel p(kReal);
  p.set(true, 0);
  const double mid = p.model.cover(Im_Nota11, 10);
  p.set(false, 10);
  // As far on its way as a segment that clears from fully dark, from where it was.
  Panel lit(kReal);
  lit.set(true, -1000);
  lit.set(false, 10);
  EXPECT_NEAR(p.model.cover(Im_Nota11, 10), mid * lit.model.cover(Im_Nota11, 10), 1e-9);
  EXPECT_NEAR(p.model.cover(Im_Nota11, 50), mid * lit.model.cover(Im_Nota11, 50), 1e-9);
  // A clearing segment draws the picture it showed.
  EXPECT_EQ(p.model.picture(Im_Nota11), Im_Nota11);
}

// What each element draws, which both front ends paint from: at rest its flag,
// while fading its picture at its cover, and never a picture it does not have.
TEST(PanelModel, AnElementDrawsItsFlagAtRestAndItsPictureAtItsCoverWhileItFades) {
  struct Case {
    const char* name;
    bool shown_before;
    bool shown_after;
    double at_ms;  // after the change at 0
    PictureRef picture;
    bool whole;  // alpha 1, else the cover
  };
  for (const Case c : {
           Case{"lit, at rest", true, true, 500, Im_Nota11, true},
           Case{"unlit, at rest", false, false, 500, NoElement, false},
           Case{"darkening", false, true, 5, Im_Nota11, false},
           Case{"clearing", true, false, 20, Im_Nota11, false},
           Case{"cleared", true, false, 500, NoElement, false},
       }) {
    Panel p(kReal);
    p.set(c.shown_before, -1000);
    p.set(c.shown_after, 0);
    const PanelDrawing d = p.model.drawing(Im_Nota11, c.at_ms);
    EXPECT_EQ(d.picture, c.picture) << c.name;
    if (c.picture == NoElement) continue;
    const double cover = p.model.cover(Im_Nota11, c.at_ms);
    EXPECT_DOUBLE_EQ(d.alpha, c.whole ? 1.0 : cover) << c.name;
    if (!c.whole) {
      EXPECT_TRUE(cover > 0.05 && cover < 0.95) << c.name << " " << cover;
    }
  }
  // An element that never had a picture draws nothing, visible or not.
  Display display;
  PanelModel model;
  model.follow(display, 0);
  display.show(Im_NumPos1);
  model.follow(display, 10);
  EXPECT_EQ(model.drawing(Im_NumPos1, 500).picture, NoElement);
}

TEST(PanelModel, WithEveryParameterZeroEachElementIsItsFlag) {
  Panel p(PanelParameters{});
  EXPECT_EQ(p.at(0), 0.0);
  p.set(true, 10);
  EXPECT_EQ(p.at(10), 1.0);
  p.set(false, 20);
  EXPECT_EQ(p.at(20), 0.0);
  EXPECT_FALSE(p.model.any_fading(20));
}

TEST(PanelModel, OnlyLcdSegmentsFadeOrGhost) {
  Display display;
  PanelModel model;
  model.set_parameters(kReal);
  model.follow(display, 0);
  display.hide(Im_BaseTop);
  display.show(Im_Nota11);
  model.follow(display, 100);
  EXPECT_EQ(model.opacity(Im_BaseTop, 100), 0.0);
  EXPECT_TRUE(model.fading(Im_Nota11, 100));
  EXPECT_FALSE(model.fading(Im_BaseTop, 100));
}

TEST(PanelModel, AVisibleDigitSlotWithoutAPictureIsUnlit) {
  Display display;
  PanelModel model;
  model.set_parameters(kReal);
  model.follow(display, 0);
  display.set_picture(Im_NumPos1, Im_Num3);
  model.follow(display, 10);
  EXPECT_TRUE(model.fading(Im_NumPos1, 10));
  // Another digit in its place changes at once.
  display.set_picture(Im_NumPos1, Im_Num4);
  model.follow(display, 500);
  EXPECT_EQ(model.opacity(Im_NumPos1, 500), 1.0);
  EXPECT_EQ(model.picture(Im_NumPos1), Im_Num4);
}

TEST(PanelSegments, AreTheScreensPicturesWithTheirGhosts) {
  struct Case {
    ElementId id;
    PictureRef ghost;
  };
  for (const Case c :
       {Case{Im_Albero, Im_Albero}, Case{Im_Cincio2d, Im_Cincio1d}, Case{Im_NumPos3, Im_Num8}, Case{Im_Base, NoElement},
        Case{Im_BaseTop, NoElement}, Case{Im_Num8, NoElement}, Case{Sh_screen, NoElement}, Case{Puls_Hit, NoElement}}) {
    EXPECT_EQ(panel_ghost_picture(c.id), c.ghost) << element_info(c.id).name;
    EXPECT_EQ(is_panel_segment(c.id), c.ghost != NoElement) << element_info(c.id).name;
  }
  EXPECT_EQ(first_panel_segment(), Im_Albero);
}

TEST(PanelModes, CycleOffGhostRealAndReadFromTheStoredValues) {
  EXPECT_EQ(next_panel_mode(PanelMode::Off), PanelMode::Ghost);
  EXPECT_EQ(next_panel_mode(PanelMode::Ghost), PanelMode::Real);
  EXPECT_EQ(next_panel_mode(PanelMode::Real), PanelMode::Off);
  for (PanelMode m : {PanelMode::Off, PanelMode::Ghost, PanelMode::Real}) {
    EXPECT_EQ(panel_mode(panel_values(m)), m);
    EXPECT_EQ(panel_mode_named(panel_mode_name(m)), m);
  }
  EXPECT_EQ(panel_mode_named("Real"), std::nullopt);
  // A ghost of the player's own stays through the cycle until off.
  struct Step {
    PanelValues from, to;
  };
  for (const Step s : {Step{{0, 0}, {kPanelGhostPercent, 0}}, Step{{25, 0}, {25, 1}}, Step{{25, 1}, {0, 0}},
                       Step{{0, 1}, {0, 0}}, Step{{7, 1}, {0, 0}}}) {
    const PanelValues to = next_panel_values(s.from);
    EXPECT_EQ(to.ghost_percent, s.to.ghost_percent) << s.from.ghost_percent << "," << s.from.response;
    EXPECT_EQ(to.response, s.to.response) << s.from.ghost_percent << "," << s.from.response;
  }
  EXPECT_EQ(panel_parameters({0, 0}), PanelParameters{});
  EXPECT_EQ(panel_parameters({99, 1}), (PanelParameters{0.3, kPanelOnMs, kPanelOffMs}));
  EXPECT_EQ(panel_parameters({20, 0}), (PanelParameters{0.2, 0, 0}));
}

}  // namespace
}  // namespace zampo
