#include <QGuiApplication>
#include <optional>

#include "window_system.h"

// Last: Xlib's macros would clash with Qt's names.
#include <X11/XKBlib.h>

namespace zampo {

namespace {

::Display* qt_display() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

}  // namespace

std::optional<RepeatTiming> x11_key_repeat() {
  ::Display* display = qt_display();
  if (!display) return std::nullopt;
  unsigned delay = 0, interval = 0;
  if (!XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval) || interval == 0) return std::nullopt;
  return RepeatTiming{delay, interval};
}

bool x11_detectable_auto_repeat(bool on) {
  ::Display* display = qt_display();
  if (!display) return false;
  // The flag belongs to the connection: Qt's own, so that its windows' keys come so.
  Bool supported = False;
  const Bool now_on = XkbSetDetectableAutoRepeat(display, on ? True : False, &supported);
  return on && supported && now_on;
}

std::bitset<256> x11_keys_down() {
  std::bitset<256> down;
  ::Display* display = qt_display();
  if (!display) return down;
  char keys[32] = {};
  XQueryKeymap(display, keys);
  for (std::size_t code = 0; code < down.size(); ++code) down[code] = (keys[code / 8] >> (code % 8)) & 1;
  return down;
}

}  // namespace zampo
