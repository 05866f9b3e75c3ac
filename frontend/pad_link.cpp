#include "pad_link.h"

#include <QApplication>

#include "game_window.h"

namespace zampo {

PadLink::PadLink(PadEventSource& source, GameWindow& game_window, QObject* parent)
    : QObject(parent), source_(source), window_(game_window) {
  poll_timer_.setTimerType(Qt::CoarseTimer);
  connect(&poll_timer_, &QTimer::timeout, this, &PadLink::poll);
}

void PadLink::poll() {
  // A modal box runs its own event loop inside a handler: pad events wait in
  // the source until it closes, as the keyboard's would.
  if (QApplication::activeModalWidget()) return;
  for (const auto& e : source_.poll()) window_.input().pad(e);
  const int interval = source_.attached() > 0 ? kPadPollMs : kPadIdlePollMs;
  if (poll_timer_.isActive() && poll_timer_.interval() != interval) poll_timer_.setInterval(interval);
}

}  // namespace zampo
