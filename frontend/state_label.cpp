#include "state_label.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "product/product.h"
#include "sharp_scale.h"

namespace zampo {

QRect state_label_rect(const SharpScale& scale, const QPoint& origin) {
  // The shown pixels whose middles lie on the label's device pixels: never one that is mostly something else.
  const Place& p = kStateLabelPlace;
  const QSize shown = scale.shown();
  const int left = first_shown(p.left, kDeviceWidth, shown.width());
  const int top = first_shown(p.top, kDeviceHeight, shown.height());
  const int right = first_shown(p.left + p.width, kDeviceWidth, shown.width());
  const int bottom = first_shown(p.top + p.height, kDeviceHeight, shown.height());
  return QRect(left, top, right - left, bottom - top).translated(origin);
}

void draw_state_label(QPainter& painter, const QRect& place, const QString& text) {
  if (text.isEmpty() || place.isEmpty()) return;
  // Letters as high as the case's own small print, at the size the device is shown.
  const double per_pixel = static_cast<double>(place.height()) / kStateLabelPlace.height;
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(std::max(6, static_cast<int>(kStateLabelLetterHeight * per_pixel * 1.3)));
  font.setLetterSpacing(QFont::AbsoluteSpacing, per_pixel * 0.6);
  // A long text narrows to the strip rather than spill over the case's print.
  const double wide = QFontMetricsF(font).horizontalAdvance(text) + 2 * place.height();
  if (wide > place.width()) font.setStretch(std::max(50, static_cast<int>(100 * place.width() / wide)));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const double text_width =
      std::min<double>(place.width(), QFontMetricsF(font).horizontalAdvance(text) + 2 * place.height());
  const QRectF plate(place.center().x() + 0.5 - text_width / 2, place.top(), text_width, place.height());
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(QRgb(kStateLabelPlate)));
  painter.drawRoundedRect(plate, place.height() * 0.3, place.height() * 0.3);
  painter.setFont(font);
  painter.setPen(QColor(QRgb(kStateLabelInk)));
  painter.drawText(plate, Qt::AlignCenter, text);
  painter.restore();
}

}  // namespace zampo
