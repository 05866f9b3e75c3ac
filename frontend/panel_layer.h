#pragma once
// The device drawn through the LCD panel's model: the ghosts of the unlit
// segments as one layer made once (at the device's own size, enlarged with the
// rest), and each fading segment at its opacity. A fade asks for frames only
// for its own rectangle and only while it lasts.

#include <QImage>
#include <QRegion>
#include <QTimer>
#include <functional>

#include "elements/display.h"
#include "panel/panel_model.h"
#include "pictures.h"

class QPainter;

namespace zampo {

class PanelLayer {
 public:
  // clock: milliseconds on a steady clock; the program's own unless given.
  explicit PanelLayer(const PictureSet& pictures, std::function<double()> clock = {});

  void set_values(PanelValues values);
  PanelValues values() const { return values_; }
  // The model's parameters themselves (benches and tests).
  void set_parameters(const PanelParameters& parameters);

  // Draws display as draw_elements does, with the ghosts and the fades, where
  // it meets area (device pixels). Each change of the display since the last
  // draw starts its fade now; while one lasts, frames are asked of repaint.
  void draw(QPainter& painter, const Display& display, const QRect& area);
  // Repaints these device pixels now: the fades' frames.
  std::function<void(const QRegion&)> repaint;
  // The rectangles of what fades now, in device pixels; empty when nothing does.
  QRegion fading_area() const;

 private:
  void make_ghosts();
  void next_frame();

  const PictureSet& pictures_;
  std::function<double()> clock_;
  PanelValues values_{0, 0};
  PanelModel model_;
  QImage ghosts_;  // every segment's ghost at the device's size; null until wanted
  QTimer frames_;
  QRegion fading_;  // what the last frame found fading: its end is painted too
};

}  // namespace zampo
