#include "picture_loading.h"

#include <QMetaObject>
#include <utility>

namespace zampo {

PictureLoading::PictureLoading(const QString& dir, PictureSet& pictures, std::function<void()> loaded,
                               std::function<void(const std::exception&)> failed)
    : pictures_(pictures), loaded_(std::move(loaded)), failed_(std::move(failed)) {
  // Posted from the decoding thread; a posted call still pending when this
  // object goes is dropped with it.
  loader_.emplace(dir, [this] {
    QMetaObject::invokeMethod(
        this, [this] { finish(); }, Qt::QueuedConnection);
  });
}

void PictureLoading::when_ready(std::function<void()> action) {
  if (ready_) {
    action();
    return;
  }
  waiting_ = std::move(action);
  loader_->start();
}

void PictureLoading::finish() {
  try {
    pictures_ = loader_->take();
  } catch (const std::exception& e) {
    waiting_ = nullptr;
    failed_(e);
    return;
  }
  loader_.reset();
  ready_ = true;
  loaded_();
  if (auto action = std::exchange(waiting_, nullptr)) action();
}

}  // namespace zampo
