/*
 * Looks for a controller once after a delay and again on each folder change, until one is found;
 * then it stops watching and calls back.
 */
#include "controller_watch.h"

#include <QFileInfo>
#include <QTimer>

namespace zampo {

ControllerWatch::ControllerWatch(std::function<bool()> present, std::function<void()> found, int first_look_ms,
                                 QString device_dir)
    : present_(std::move(present)), on_found_(std::move(found)), device_dir_(std::move(device_dir)) {
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { look(); });
  QTimer::singleShot(first_look_ms, this, [this] { look(); });
}

void ControllerWatch::look() {
  if (found_) return;
  // The device folder itself once it exists; until then the folder it will appear in.
  const QString wanted = QFileInfo(device_dir_).isDir() ? device_dir_ : QFileInfo(device_dir_).path();
  // The watch is set before present_ is asked, so a device arriving in between still triggers
  // another look.
  if (!watcher_.directories().contains(wanted)) {
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    watcher_.addPath(wanted);
  }
  if (!present_()) return;
  // Set before the callback, so a look during it returns at once.
  found_ = true;
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  on_found_();
}

}  // namespace zampo
