#pragma once
// The shape of the device in its photograph, for a window that shows only
// the device and lets the desktop show through around it.

#include <QImage>
#include <QRegion>

class QPainter;
class QWidget;

namespace zampo {

// The part of the photograph the device covers: everything but the dark
// backdrop reachable from the photograph's edge. The soft shadow lies on the
// backdrop and is left out with it.
QRegion device_outline(const QImage& photograph);

// A region with every pixel enlarged to a zoom × zoom block.
QRegion zoomed(const QRegion& region, int zoom);

// Gives a top-level window an outline: outside it the desktop shows through
// and takes the clicks. X11 shapes the window itself. A Wayland window has no
// shape: there it is made translucent, draws nothing outside the outline, and
// takes the outline as its input region, where the compositor honours it.
// Call before the window is first shown.
void give_outline(QWidget& window, const QRegion& outline);

// Starts the paint of a window given an outline: where the window is
// translucent, nothing keeps the painting inside the outline, so what lies
// outside it in area is cleared and the painter clipped to the outline.
void keep_inside_outline(QPainter& painter, const QWidget& window, const QRect& area);

}  // namespace zampo
