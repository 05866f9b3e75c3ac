#include "pad_link.h"

#include <QApplication>
#include <QWidget>

#include "device_controller.h"

namespace zampo {

PadLink::PadLink(PadEventSource& source, DeviceController& controller, QWidget& game_window, RepeatTiming timing,
                 QObject* parent)
    : QObject(parent),
      source_(source),
      controller_(controller),
      window_(game_window),
      timers_([&controller](const std::function<void()>& tick) { controller.run(tick); }),
      mapper_(timers_,
              {[this](int vk, bool repeat) { key_down(vk, repeat); }, [this](int vk) { controller_.key_up(vk); },
               [this](GameButton b, bool pressed) { game_button(b, pressed); }},
              timing) {
  poll_timer_.setTimerType(Qt::CoarseTimer);
  connect(&poll_timer_, &QTimer::timeout, this, &PadLink::poll);
}

void PadLink::poll() {
  // A modal box runs its own event loop inside a handler: pad events wait in
  // the source until it closes, as the keyboard's would.
  if (QApplication::activeModalWidget()) return;
  for (const auto& e : source_.poll()) mapper_.handle(e);
  const int interval = source_.attached() > 0 ? kPadPollMs : kPadIdlePollMs;
  if (poll_timer_.isActive() && poll_timer_.interval() != interval) poll_timer_.setInterval(interval);
}

bool PadLink::window_takes_clicks() const {
  return window_.isVisible() && window_.isEnabled() && !QApplication::activeModalWidget() &&
         !QApplication::activePopupWidget();
}

void PadLink::key_down(int virtual_key, bool repeat) {
  if (repeat && QApplication::activeModalWidget()) return;
  controller_.key_down(virtual_key);
}

void PadLink::game_button(GameButton button, bool pressed) {
  const ElementId face = button == GameButton::A ? Puls_GameA : Puls_GameB;
  const auto& s = element_info(face);
  bool& held = pressed_[button == GameButton::A ? 0 : 1];
  if (pressed) {
    // The lid hides nothing of the buttons, but before it is opened the pad
    // leaves the device alone altogether.
    if (!controller_.device().LidOpen || !window_takes_clicks()) return;
    held = true;
    ShiftState shift;
    shift.left = true;
    controller_.mouse_down(face, MouseButton::Left, shift, s.width / 2, s.height / 2);
  } else if (held) {
    held = false;
    controller_.mouse_up(face, MouseButton::Left, ShiftState{}, s.width / 2, s.height / 2);
  }
}

}  // namespace zampo
