/*
 * Reads the zoom from the command line or the settings and lowers it until the window fits. A zoom
 * out of range gives an error message when typed, but reads as 1 when stored.
 */
#include "zoom_setting.h"

#include "game_window.h"

namespace zampo {

namespace {

bool valid(int zoom) { return zoom >= kMinZoom && zoom <= kMaxZoom; }

}  // namespace

ZoomOption parse_zoom_option(const QStringList& arguments) {
  ZoomOption option;
  for (int i = 1; i < arguments.size(); ++i) {
    QString value;
    if (arguments[i] == "--zoom") {
      value = i + 1 < arguments.size() ? arguments[++i] : QString();
    } else if (arguments[i].startsWith("--zoom=")) {
      value = arguments[i].mid(7);
    } else {
      continue;
    }
    bool ok = false;
    const int zoom = value.toInt(&ok);
    // Set before the check, so a refused value leaves both given and error set.
    option.given = true;
    if (!ok || !valid(zoom)) {
      option.error = QString("--zoom takes 1, 2, 3 or 4, not \"%1\"").arg(value);
      return option;
    }
    option.zoom = zoom;
  }
  return option;
}

int fitting_zoom(int wanted, QSize device, QSize available) {
  int zoom = wanted;
  // A 400 x 300 device wanted at 4 in 1000 x 1000 goes 1600, 1200, 800 wide and stops at 2.
  while (zoom > kMinZoom &&
         (device.width() * zoom > available.width() || device.height() * zoom > available.height())) {
    --zoom;
  }
  return zoom;
}

int read_zoom(SettingsStore& settings) {
  const int zoom = settings.ReadInteger("", setting_names::kZoom, 1);
  return valid(zoom) ? zoom : 1;
}

}  // namespace zampo
