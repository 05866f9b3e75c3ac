/*
 * Picks the Qt platform plugin before Qt starts and passes it on through an environment variable.
 * choose_platform records in chosen_here whether it set that variable, so forget_platform_choice
 * removes it only then and leaves a user's own value in place.
 */
#include "window_system.h"

#include <QGuiApplication>

namespace zampo {

namespace {

bool chosen_here = false;

// True when the command line names a plugin as Qt reads it: -platform or --platform and a value.
bool names_a_platform(const QStringList& args) {
  // Starts after the program's name and stops one short of the end, so a last -platform with no
  // value behind it does not count.
  for (qsizetype i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("-platform") || args[i] == QLatin1String("--platform")) return true;
  }
  return false;
}

}  // namespace

QByteArray platform_choice(const std::function<QByteArray(const char*)>& env, const QStringList& args) {
  if (!env("QT_QPA_PLATFORM").isEmpty() || names_a_platform(args)) return {};
  const bool wayland_session = !env("WAYLAND_DISPLAY").isEmpty() || env("XDG_SESSION_TYPE") == "wayland";
  if (!wayland_session || env("DISPLAY").isEmpty()) return {};
  return "xcb;wayland";
}

void choose_platform(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const QByteArray choice = platform_choice([](const char* name) { return qgetenv(name); }, args);
  chosen_here = !choice.isEmpty();
  if (chosen_here) qputenv("QT_QPA_PLATFORM", choice);
}

void forget_platform_choice() {
  if (chosen_here) qunsetenv("QT_QPA_PLATFORM");
  chosen_here = false;
}

bool on_wayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace zampo
