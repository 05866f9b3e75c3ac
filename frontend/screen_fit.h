#pragma once
// Fitting the device on the screen it is shown on.

#include <QSize>

namespace zampo {

// The zoom to use for a window of device size at zoom 1: the one wanted when
// the window fits the available area at that zoom, else the largest whole
// zoom that fits, and 1 when none does.
int fitting_zoom(int wanted, QSize device, QSize available);

}  // namespace zampo
