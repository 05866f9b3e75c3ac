#include <QGuiApplication>
#include <optional>

#include "window_system.h"

// Last: Xlib's macros would clash with Qt's names.
#include <X11/XKBlib.h>

namespace zampo {

std::optional<RepeatTiming> x11_key_repeat() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->display()) return std::nullopt;
  unsigned delay = 0, interval = 0;
  if (!XkbGetAutoRepeatRate(x11->display(), XkbUseCoreKbd, &delay, &interval) || interval == 0) return std::nullopt;
  return RepeatTiming{delay, interval};
}

}  // namespace zampo
