/*
 * Paints the device's elements in id order, asking the panel model for each one's picture and
 * opacity. draw() passes the display to the model, which may begin fades; the frame timer then
 * calls next_frame(), which asks repaint for the fading rectangles until none is left. The ghosts
 * of the segments are kept as one image, made when first needed and dropped when their opacity
 * changes.
 */
#include "panel_layer.h"

#include <QElapsedTimer>
#include <QPainter>
#include <memory>
#include <utility>

#include "product/product.h"

namespace zampo {

namespace {

// Milliseconds with their fraction since this call: 1,500,000 ns give 1.5. The timer is shared
// because a std::function may be copied, and each copy must count from the same start.
std::function<double()> steady_clock_ms() {
  auto timer = std::make_shared<QElapsedTimer>();
  timer->start();
  return [timer] { return timer->nsecsElapsed() / 1e6; };
}

QRect rect_in_qt(ElementId id) {
  const Rect r = rect_of(id);
  return {r.left, r.top, r.width, r.height};
}

}  // namespace

// The picture set is held by reference and must outlive the layer.
PanelLayer::PanelLayer(const PictureSet& pictures, std::function<double()> clock)
    : pictures_(pictures), clock_(clock ? std::move(clock) : steady_clock_ms()) {
  frames_.setTimerType(Qt::PreciseTimer);
  frames_.setInterval(static_cast<int>(kPanelFadeFrameMs));
  QObject::connect(&frames_, &QTimer::timeout, [this] { next_frame(); });
}

void PanelLayer::next_frame() {
  const QRegion now = fading_area();
  const QRegion area = now + std::exchange(fading_, now);
  // Stopped before repaint is called: a repaint that draws at once may find a new fade and start
  // the timer again, and a later stop would end that fade's frames.
  if (now.isEmpty()) frames_.stop();
  if (repaint && !area.isEmpty()) repaint(area);
}

void PanelLayer::set_values(PanelValues values) {
  values_ = values;
  set_parameters(panel_parameters(values));
}

void PanelLayer::set_parameters(const PanelParameters& parameters) {
  // The opacity is painted into the ghost image, so a new one makes it stale. The comparison needs
  // the model's old parameters and so comes before they are replaced.
  if (parameters.ghost != model_.parameters().ghost) ghosts_ = QImage();
  model_.set_parameters(parameters);
}

QRegion PanelLayer::fading_area() const {
  QRegion area;
  // One reading for the whole loop, so that all elements are judged at the same moment.
  const double now = clock_();
  for (int i = 0; i < ElementCount; ++i) {
    if (model_.fading(static_cast<ElementId>(i), now)) area += rect_in_qt(static_cast<ElementId>(i));
  }
  return area;
}

void PanelLayer::make_ghosts() {
  ghosts_ = QImage(kDeviceWidth, kDeviceHeight, QImage::Format_ARGB32_Premultiplied);
  ghosts_.fill(Qt::transparent);
  QPainter p(&ghosts_);
  p.setOpacity(model_.parameters().ghost);
  for (int i = 0; i < ElementCount; ++i) {
    const auto id = static_cast<ElementId>(i);
    const PictureRef picture = panel_ghost_picture(id);
    if (!pictures_.has(picture)) continue;
    // Only the segment's own pixels show, never its background.
    const QPixmap& form = pictures_.pixmap(picture);
    const Rect r = rect_of(id);
    if (form.hasAlphaChannel()) {
      p.drawPixmap(r.left, r.top, form);
    } else {
      p.drawImage(r.left, r.top, with_key_colour_removed(form.toImage()));
    }
  }
}

void PanelLayer::draw(QPainter& painter, const Display& display, const QRect& area) {
  const double now = clock_();
  // Comes before any drawing() call, so that a change is drawn from the start of its fade.
  model_.follow(display, now);
  // Starting a running timer would begin its interval anew, and frequent draws could then hold
  // back the next frame.
  if (!frames_.isActive() && model_.any_fading(now)) frames_.start();
  const bool ghosts = model_.parameters().ghost > 0;
  const ElementId first_segment = first_panel_segment();
  for (int i = 0; i < ElementCount; ++i) {
    const auto id = static_cast<ElementId>(i);
    const auto& s = kElements[i];
    // The ghosts go over the elements before the first segment and under the segments. This stands
    // ahead of the skips below, so they are drawn even when that segment lies outside area.
    if (id == first_segment && ghosts) {
      if (ghosts_.isNull()) make_ghosts();
      const QRect under = area.intersected(rect_in_qt(Sh_screen));
      if (!under.isEmpty()) painter.drawImage(under.topLeft(), ghosts_, under);
    }
    if (s.is_click_area()) continue;
    const QRect r(s.left, s.top, s.width, s.height);
    if (!r.intersects(area)) continue;
    const PanelDrawing drawn = model_.drawing(id, now);
    if (!pictures_.has(drawn.picture)) continue;
    if (drawn.alpha >= 1) {
      pictures_.draw(painter, r.topLeft(), drawn.picture, s.transparent);
      continue;
    }
    // The element as it is lit, laid over what lies beneath at its cover.
    QImage lit(r.size(), QImage::Format_ARGB32_Premultiplied);
    lit.fill(Qt::transparent);
    {
      // The inner scope ends this painter before lit is drawn itself.
      QPainter p(&lit);
      pictures_.draw(p, QPoint(0, 0), drawn.picture, s.transparent);
    }
    // At 0.25 an opaque pixel of lit gives a quarter of the colour and what lies beneath three
    // quarters.
    painter.setOpacity(drawn.alpha);
    painter.drawImage(r.topLeft(), lit);
    // Without this the elements that follow would be drawn faint too.
    painter.setOpacity(1);
  }
}

}  // namespace zampo
