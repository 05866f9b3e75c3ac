#pragma once
// The game window's pictures decoded beside the event loop once something
// waits for them (PLAY): until then the launcher holds only its own pictures,
// and while they decode it still takes input.

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

#include "pictures.h"

namespace zampo {

class PictureLoading : public QObject {
 public:
  // Reads every picture and checks its header now, throwing PictureError as
  // PictureLoader does. The first when_ready starts the decoding in a thread,
  // and the event loop takes up its end: the set is moved into pictures and
  // loaded runs, or failed runs with the decoding's error.
  PictureLoading(const QString& dir, PictureSet& pictures, std::function<void()> loaded,
                 std::function<void(const std::exception&)> failed);

  bool ready() const { return ready_; }
  // Runs action at once when the pictures are in, else once they are,
  // starting their decoding; of the actions given while they decode only the
  // last waits, and none runs if the decoding fails.
  void when_ready(std::function<void()> action);

 private:
  void finish();

  PictureSet& pictures_;
  std::function<void()> loaded_;
  std::function<void(const std::exception&)> failed_;
  std::function<void()> waiting_;
  bool ready_ = false;
  // Last, so that it is destroyed first: its thread ends before the rest goes.
  std::optional<PictureLoader> loader_;
};

}  // namespace zampo
