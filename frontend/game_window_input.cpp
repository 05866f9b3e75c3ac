// The game window's input: the mouse, routed to the element a press captures,
// the keyboard and the focus through the key intake, and the window's own keys.

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWindow>

#include "game_window.h"

namespace zampo {

namespace {

MouseButton to_button(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return MouseButton::Left;
  }
}

ShiftState to_shift(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  ShiftState s;
  s.left = buttons & Qt::LeftButton;
  s.right = buttons & Qt::RightButton;
  s.middle = buttons & Qt::MiddleButton;
  s.shift = mods & Qt::ShiftModifier;
  s.ctrl = mods & Qt::ControlModifier;
  s.alt = mods & Qt::AltModifier;
  return s;
}

Qt::CursorShape to_qt(CursorShape c) {
  switch (c) {
    case CursorShape::Hand: return Qt::PointingHandCursor;
    case CursorShape::Help: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

InputSink GameWindow::input_sink() {
  InputSink sink;
  // A modal box runs its own event loop inside a handler: no repeat reaches the device meanwhile.
  sink.key_down = [this](int vk) {
    if (display_ && !QApplication::activeModalWidget()) emit keyDown(vk);
  };
  sink.key_up = [this](int vk) {
    if (display_) emit keyUp(vk);
  };
  sink.pointer.mouse_down = [this](ElementId e, MouseButton b, ShiftState s, int x, int y) {
    if (display_) emit mouseDown(e, b, s, x, y);
  };
  sink.pointer.mouse_up = [this](ElementId e, MouseButton b, ShiftState s, int x, int y) {
    if (display_) emit mouseUp(e, b, s, x, y);
  };
  sink.pointer.mouse_move = [this](ElementId e, ShiftState s, int x, int y) {
    if (display_) emit mouseMove(e, s, x, y);
  };
  return sink;
}

bool GameWindow::takes_clicks() const {
  return isVisible() && isEnabled() && !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

void GameWindow::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = device_point(event->position().toPoint());
  if ((event->buttons() & ~event->button()) == Qt::NoButton) system_move_started_ = false;
  input().pointer().down(element_at(event->position().toPoint()), to_button(event->button()),
                         to_shift(event->buttons(), event->modifiers()), pos.x(), pos.y());
}

void GameWindow::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = device_point(event->position().toPoint());
  input().pointer().up(to_button(event->button()), to_shift(event->buttons(), event->modifiers()), pos.x(), pos.y());
  update_cursor(event->position().toPoint());
}

void GameWindow::mouseMoveEvent(QMouseEvent* event) {
  // On X11 a motion reported while the engine's last move of the window was
  // still on its way to the server is relative to the old place: the drag
  // would overshoot. The pointer on the desktop against the window's place
  // as last set is what the move was computed from.
  const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  const QPoint local = x11 && isWindow() ? event->globalPosition().toPoint() - pos() : event->position().toPoint();
  const QPoint pos = device_point(local);
  const bool captured = input().pointer().captured() != NoElement;
  const ElementId under = element_at(event->position().toPoint());
  const ElementId target = input().pointer().target(under);
  if (!captured) update_cursor(event->position().toPoint());
  if (target == NoElement) return;
  // Fullscreen the device stays where it is.
  if (fullscreen_ && element_info(target).mouse == MouseGroup::Drag) return;
  // A Wayland compositor ignores a program's own window moves: on the first move
  // with the left button held, the drag is handed to it. Elsewhere the engine
  // moves the window by the pointer's exact displacement.
  if (captured && !system_move_started_ && element_info(target).mouse == MouseGroup::Drag &&
      (event->buttons() & Qt::LeftButton) && QGuiApplication::platformName().startsWith("wayland")) {
    system_move_started_ = windowHandle() && windowHandle()->startSystemMove();
    if (system_move_started_) return;
  }
  input().pointer().move(under, to_shift(event->buttons(), event->modifiers()), pos.x(), pos.y());
}

void GameWindow::update_cursor(const QPoint& pos) {
  const ElementId id = element_at(pos);
  setCursor(to_qt(id == NoElement ? CursorShape::Arrow : element_info(id).cursor));
}

bool GameWindow::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Every press comes here before a shortcut may act on it. A repeat is
    // taken by the window, so that no shortcut acts on it; it then comes on
    // as an ordinary key press.
    const auto press = keys_.shortcut_override(static_cast<QKeyEvent&>(*event));
    if (press && *press != HeldKeys::Press::New) {
      event->accept();
      return true;
    }
  }
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const ElementId id = element_at(help->pos());
    const char* hint = id == NoElement ? "" : element_info(id).hint;
    if (*hint) {
      const auto& s = element_info(id);
      const QRect place = scale_.shown_rect(QRect(s.left, s.top, s.width, s.height)).translated(origin_);
      QToolTip::showText(help->globalPos(), QString::fromUtf8(hint), this, place);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}

bool GameWindow::take_window_key(int qt_key, HeldKeys::Press press) {
  const auto action = window_action(engine_key(qt_key), FrontEnd::Desktop);
  if (!action) return false;
  // A held key acts once.
  if (press != HeldKeys::Press::New) return true;
  switch (*action) {
    case WindowAction::Fullscreen: toggle_fullscreen(); break;
    case WindowAction::Panel: cycle_panel(); break;
    case WindowAction::Pause:
      if (display_) emit pauseKey();
      break;
    case WindowAction::Mute:
      if (display_) emit muteKey();
      break;
    // The menu's commands are its actions' shortcuts, which take their keys before this.
    default: break;
  }
  return true;
}

void GameWindow::keyPressEvent(QKeyEvent* event) {
  const auto press = keys_.key_press(*event);
  if (!press) return QWidget::keyPressEvent(event);
  // What plays has gone on to the input layer with the press.
  take_window_key(event->key(), *press);
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) {
  if (!keys_.key_release(*event)) QWidget::keyReleaseEvent(event);
}

void GameWindow::focusInEvent(QFocusEvent* event) {
  keys_.focus_in();
  QWidget::focusInEvent(event);
}

void GameWindow::focusOutEvent(QFocusEvent* event) {
  keys_.focus_out();
  QWidget::focusOutEvent(event);
}

void GameWindow::contextMenuEvent(QContextMenuEvent* event) {
  if (on_context_menu) on_context_menu(event->globalPos());
}

void GameWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && on_activate) on_activate();
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) emit active();
  if ((event->type() == QEvent::ActivationChange && !isActiveWindow()) ||
      (event->type() == QEvent::WindowStateChange && isMinimized()))
    emit inactive();
  QWidget::changeEvent(event);
}

}  // namespace zampo
