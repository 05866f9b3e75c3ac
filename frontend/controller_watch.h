#pragma once
// Waits for a game controller to be there before anything of SDL is loaded:
// a look through the input devices once the windows are up, and again each
// time a device node comes or goes. Without a controller the program neither
// loads SDL nor polls for one.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <functional>

namespace zampo {

class ControllerWatch : public QObject {
 public:
  // found runs once, from the event loop, the first time present() says yes:
  // after first_look_ms, or on a change in device_dir (watched from then on;
  // where it does not exist yet, its parent is watched for it to appear).
  ControllerWatch(std::function<bool()> present, std::function<void()> found, int first_look_ms,
                  QString device_dir = QStringLiteral("/dev/input"));

  bool found() const { return found_; }
  // The folders watched now.
  QStringList watched() const { return watcher_.directories(); }

 private:
  void look();

  std::function<bool()> present_;
  std::function<void()> on_found_;
  QString device_dir_;
  QFileSystemWatcher watcher_;
  bool found_ = false;
};

}  // namespace zampo
