#pragma once
// The shape of the device in its photograph, for a window that shows only
// the device and lets the desktop show through around it.

#include <QImage>
#include <QRegion>

namespace zampo {

// The part of the photograph the device covers: everything but the dark
// backdrop reachable from the photograph's edge. The soft shadow lies on the
// backdrop and is left out with it.
QRegion device_outline(const QImage& photograph);

// A region with every pixel enlarged to a zoom × zoom block.
QRegion zoomed(const QRegion& region, int zoom);

}  // namespace zampo
