#pragma once
// Game controllers on the UI thread: a timer polls the controller source
// (often while a pad is attached, seldom otherwise, never waiting) and the
// mapped keys and buttons go to the device exactly as the keyboard's and the
// mouse's would.

#include <QObject>
#include <QTimer>

#include "held_keys.h"
#include "pad_mapper.h"
#include "qt_timer_host.h"

class QWidget;

namespace zampo {

class DeviceController;

inline constexpr int kPadPollMs = 16;       // a pad attached: about one poll per frame
inline constexpr int kPadIdlePollMs = 250;  // waiting for one to be plugged in

class PadLink : public QObject {
  Q_OBJECT

 public:
  PadLink(PadEventSource& source, DeviceController& controller, QWidget& game_window, RepeatTiming timing,
          QObject* parent = nullptr);

  void start() { poll_timer_.start(kPadIdlePollMs); }
  // Takes in what the source has and hands it on; the poll timer calls it.
  void poll();
  int poll_interval() const { return poll_timer_.interval(); }

 private:
  // The game window would take a mouse click now: on screen, enabled and not
  // behind a modal dialog or an open menu.
  bool window_takes_clicks() const;
  void key_down(int virtual_key, bool repeat);
  void game_button(GameButton button, bool pressed);

  PadEventSource& source_;
  DeviceController& controller_;
  QWidget& window_;
  QtTimerHost timers_;
  PadMapper mapper_;
  QTimer poll_timer_;
  bool pressed_[2] = {false, false};  // a game button press that reached the device
};

}  // namespace zampo
