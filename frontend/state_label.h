#pragma once
// The state label drawn on the device's case in the window: the engine's
// place and text (product/state_label.h), at the device's shown size.

#include <QRect>
#include <QString>

#include "product/state_label.h"

class QPainter;

namespace zampo {

class SharpScale;

// The label's rectangle in the window, for the device shown by scale at origin.
QRect state_label_rect(const SharpScale& scale, const QPoint& origin);
// Draws text (nothing when empty) as a printed plate on the case.
void draw_state_label(QPainter& painter, const QRect& place, const QString& text);

}  // namespace zampo
