#pragma once
// Game controllers on the UI thread: a timer polls the controller source
// (often while a pad is attached, seldom otherwise, never waiting) and hands
// its events to the game window's input layer, which the keyboard and the
// mouse feed too.

#include <QObject>
#include <QTimer>

#include "pad_events.h"

namespace zampo {

class GameWindow;

inline constexpr int kPadPollMs = 16;       // a pad attached: about one poll per frame
inline constexpr int kPadIdlePollMs = 250;  // waiting for one to be plugged in

class PadLink : public QObject {
  Q_OBJECT

 public:
  PadLink(PadEventSource& source, GameWindow& game_window, QObject* parent = nullptr);

  void start() { poll_timer_.start(kPadIdlePollMs); }
  // Takes in what the source has and hands it on; the poll timer calls it.
  void poll();
  int poll_interval() const { return poll_timer_.interval(); }

 private:
  PadEventSource& source_;
  GameWindow& window_;
  QTimer poll_timer_;
};

}  // namespace zampo
