#pragma once
// The game window's enlargement: chosen with --zoom N and kept in the
// settings file, so the next start without the option uses it again.

#include <QSize>
#include <QString>
#include <QStringList>

#include "ports.h"

namespace zampo {

struct ZoomOption {
  bool given = false;
  int zoom = 1;
  QString error;  // set when the option is there but its value is not a zoom
};

// Finds --zoom N or --zoom=N among the program's arguments.
ZoomOption parse_zoom_option(const QStringList& arguments);

// The stored zoom under the settings file's reading rules; any value that is
// not a zoom reads as 1. Throws SettingsError as every read does.
int read_zoom(SettingsStore& settings);

// The zoom to use for a window of device size at zoom 1: the one wanted when
// the window fits the available area at that zoom, else the largest whole
// zoom that fits, and 1 when none does.
int fitting_zoom(int wanted, QSize device, QSize available);

}  // namespace zampo
