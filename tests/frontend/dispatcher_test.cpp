// The program's timers run on Qt's own event dispatcher, whose waits are not
// rounded up to whole milliseconds as the GLib one's are.
// Without --unprepared the program's preparation runs and the test exits 0 only
// when the dispatcher is not the GLib one; with it, the same check must fail.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <cstdio>
#include <string_view>

#include "application.h"

int main(int argc, char** argv) {
  qunsetenv("QT_NO_GLIB");
  const bool unprepared = argc > 1 && std::string_view(argv[1]) == "--unprepared";
  if (!unprepared) zampo::prepare_qt_environment();
  QApplication app(argc, argv);
  const char* dispatcher = QAbstractEventDispatcher::instance()->metaObject()->className();
  std::printf("event dispatcher: %s\n", dispatcher);
  return QByteArray(dispatcher).contains("Glib") ? 1 : 0;
}
