#include "game_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "device_controller.h"
#include "screen_fit.h"
#include "window_outline.h"
#include "window_system.h"

namespace zampo {

QPoint parked_position(int zoom, const QRect& desktop) { return {desktop.left() - (kGameWindowWidth + 20) * zoom, 0}; }

int virtual_key(int qt_key) {
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return 'A' + (qt_key - Qt::Key_A);
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return '0' + (qt_key - Qt::Key_0);
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12) return 112 + (qt_key - Qt::Key_F1);
  switch (qt_key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
  }
}

QString game_window_title(bool paused, bool muted) {
  QString title = kGameWindowTitle;
  if (paused) title += " - Paused";
  if (muted) title += " - Muted";
  return title;
}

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

GameWindow::GameWindow(const PictureSet& pictures, int zoom, RepeatTiming key_repeat, KeyReleases key_releases,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      pictures_(pictures),
      zoom_(zoom),
      wanted_zoom_(zoom),
      release_marker_(key_releases == KeyReleases::Checked
                          ? X11EventMarker::create([this] { keys_.releases_checked(); })
                          : nullptr),
      keys_(key_timers_,
            {[this](int key) {
               const int vk = key_map_.action(key);
               if (vk != 0 && display_) emit keyDown(vk);
             },
             [this](int key) {
               const int vk = key_map_.action(key);
               if (vk != 0 && display_) emit keyUp(vk);
             },
             release_marker_ ? std::function<void()>([this] { release_marker_->send(); }) : nullptr},
            key_repeat, key_releases, [this](int key) { return key_map_.action(key) == keys::kControl; }) {
  setWindowTitle(kGameWindowTitle);
  setFixedSize(kGameWindowWidth * zoom_, kGameWindowHeight * zoom_);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  move(parked_position(zoom_, screen()->virtualGeometry()));
  // Off the desktop nobody sees it: until PLAY it is never painted and holds
  // no drawing buffer.
  setUpdatesEnabled(false);
  auto* fullscreen_key = new QAction(this);
  fullscreen_key->setShortcut(Qt::Key_F11);
  connect(fullscreen_key, &QAction::triggered, this, &GameWindow::toggle_fullscreen);
  addAction(fullscreen_key);
}

ScreenArea GameWindow::current_screen_area() const {
  if (screen_area) return screen_area();
  return {screen()->availableGeometry(), screen()->geometry()};
}

void GameWindow::fit_zoom(int wanted) {
  wanted_zoom_ = wanted;
  refit();
}

void GameWindow::refit() {
  const ScreenArea area = current_screen_area();
  // Fullscreen, the zoom follows the size the window gets (resizeEvent); on
  // Wayland the compositor gives it that size itself.
  if (fullscreen_) {
    if (!on_wayland()) setGeometry(area.whole);
    return;
  }
  // Until the compositor has left fullscreen a fixed size would be drawn on its
  // fullscreen background; it is set once the compositor says so.
  if (leaving_fullscreen_) return;
  const int zoom = windowed_zoom();
  if (zoom < wanted_zoom_ && zoom != reported_zoom_) {
    const QString text =
        QString("The device at zoom %1 does not fit the screen's available %2x%3 pixels; zoom %4 is used.")
            .arg(wanted_zoom_)
            .arg(area.available.width())
            .arg(area.available.height())
            .arg(zoom);
    if (on_notice) {
      on_notice(text);
    } else {
      std::fprintf(stderr, "%s\n", qPrintable(text));
    }
  }
  reported_zoom_ = zoom < wanted_zoom_ ? zoom : 0;
  set_windowed_zoom(zoom);
}

int GameWindow::windowed_zoom() const {
  return fitting_zoom(wanted_zoom_, QSize(kGameWindowWidth, kGameWindowHeight), current_screen_area().available.size());
}

void GameWindow::set_windowed_zoom(int zoom) {
  zoom_ = zoom;
  origin_ = {};
  setFixedSize(kGameWindowWidth * zoom_, kGameWindowHeight * zoom_);
  // Until PLAY the window waits off the desktop, whatever its width now.
  if (!played_) move(parked_position(zoom_, screen()->virtualGeometry()));
  apply_outline();
  update();
}

void GameWindow::set_outline(const QRegion& outline) {
  outline_ = outline;
  give_outline(*this, zoomed(outline_, zoom_));
  apply_outline();
}

void GameWindow::apply_outline() {
  shown_outline_ = outline_.isEmpty() ? QRegion(device_rect()) : zoomed(outline_, zoom_).translated(origin_);
  if (outline_.isEmpty()) return;
  // Fullscreen the window takes the whole screen; what lies outside the device is painted black.
  if (fullscreen_) {
    clearMask();
  } else {
    setMask(shown_outline_);
  }
}

void GameWindow::set_fullscreen(bool on) {
  fullscreen_wanted_ = on;
  if (played_) apply_fullscreen();
}

void GameWindow::toggle_fullscreen() {
  set_fullscreen(!fullscreen_wanted_);
  if (on_fullscreen_toggled) on_fullscreen_toggled(fullscreen_wanted_);
}

void GameWindow::show_for_play() {
  played_ = true;
  setUpdatesEnabled(true);
  apply_fullscreen();
  show();
}

void GameWindow::apply_fullscreen() {
  if (fullscreen_wanted_ == fullscreen_) return;
  fullscreen_ = fullscreen_wanted_;
  if (on_wayland()) return ask_compositor_for_fullscreen();
  if (fullscreen_) {
    windowed_pos_ = pos();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowState(windowState() | Qt::WindowFullScreen);
    // Also where no window manager acts on the state.
    setGeometry(current_screen_area().whole);
    apply_outline();
  } else {
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    refit();
    move(windowed_pos_);
  }
  update();
}

// A Wayland compositor sizes and places a fullscreen window itself, and
// answers each request with a configure some time later: the window asks and
// draws the device centred in whatever size it gets meanwhile. Its size stays
// free until the compositor has left fullscreen, since a fixed size that
// reaches the compositor first is shown on its fullscreen background.
void GameWindow::ask_compositor_for_fullscreen() {
  leaving_fullscreen_ = !fullscreen_;
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (fullscreen_) {
    showFullScreen();
  } else {
    zoom_ = windowed_zoom();
    showNormal();
  }
  lay_out_device();
}

void GameWindow::follow_compositor() {
  const bool shown_fullscreen = windowState() & Qt::WindowFullScreen;
  // A request made while the compositor was still answering an earlier one
  // may not have been sent at all: asked again, it is.
  if (shown_fullscreen != fullscreen_) {
    if (fullscreen_) {
      showFullScreen();
    } else {
      showNormal();
    }
    return;
  }
  if (fullscreen_ || !leaving_fullscreen_) return;
  leaving_fullscreen_ = false;
  refit();
}

bool GameWindow::eventFilter(QObject* watched, QEvent* event) {
  // Each configure from the compositor comes as a spontaneous state change of
  // the window, whether the state changed or not; the widget takes its state
  // from it after this filter, so it is read once the event has been handled.
  if (watched == windowHandle() && event->type() == QEvent::WindowStateChange && event->spontaneous())
    QMetaObject::invokeMethod(this, &GameWindow::follow_compositor, Qt::QueuedConnection);
  return QWidget::eventFilter(watched, event);
}

void GameWindow::lay_out_device() {
  if (fullscreen_) zoom_ = std::max(1, std::min(width() / kGameWindowWidth, height() / kGameWindowHeight));
  origin_ = QPoint(width() - kGameWindowWidth * zoom_, height() - kGameWindowHeight * zoom_) / 2;
  apply_outline();
  update();
}

void GameWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  lay_out_device();
}

void GameWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (screen_watched_ || !windowHandle()) return;
  screen_watched_ = true;
  connect(windowHandle(), &QWindow::screenChanged, this, &GameWindow::refit);
  if (on_wayland()) windowHandle()->installEventFilter(this);
}

void GameWindow::attach(DeviceController& c) {
  connect(this, &GameWindow::mouseDown, &c, &DeviceController::mouse_down);
  connect(this, &GameWindow::mouseUp, &c, &DeviceController::mouse_up);
  connect(this, &GameWindow::mouseMove, &c, &DeviceController::mouse_move);
  connect(this, &GameWindow::keyDown, &c, &DeviceController::key_down);
  connect(this, &GameWindow::keyUp, &c, &DeviceController::key_up);
  connect(this, &GameWindow::pauseKey, &c, &DeviceController::toggle_pause);
  connect(this, &GameWindow::muteKey, &c, &DeviceController::toggle_mute);
  connect(this, &GameWindow::inactive, &c, &DeviceController::window_inactive);
  connect(this, &GameWindow::active, &c, &DeviceController::window_active);
  attach_display(c);
}

void GameWindow::attach_display(DeviceController& c) {
  connect(&c, &DeviceController::state_changed, this,
          [this](bool paused, bool muted) { setWindowTitle(game_window_title(paused, muted)); });
  connect(&c, &DeviceController::dirty, this, &GameWindow::display_changed);
  connect(&c, &DeviceController::handled, this, &GameWindow::paint_changes);
  c.set_error_parent(this);
  set_display(&c.display());
}

void GameWindow::display_changed(const QRect& r) {
  const QRect area(origin_ + r.topLeft() * zoom_, r.size() * zoom_);
  changed_ += area;
  update(area);
}

// A handler's changes are painted as soon as it ends, rather than when the
// event loop next gets round to it: a tick's changes reach the screen with
// the tick, and no late paint delays the next tick.
void GameWindow::paint_changes() {
  if (changed_.isEmpty()) return;
  const QRegion area = std::exchange(changed_, QRegion());
  if (isVisible()) repaint(area);
}

void GameWindow::set_display(const Display* display) {
  display_ = display;
  update();
}

QPoint GameWindow::device_point(const QPoint& pos) const {
  const auto down = [this](int v) { return v >= 0 ? v / zoom_ : -((-v + zoom_ - 1) / zoom_); };
  return {down(pos.x() - origin_.x()), down(pos.y() - origin_.y())};
}

ElementId GameWindow::element_at(const QPoint& pos) const {
  const QPoint p = device_point(pos);
  // Fullscreen nothing outside the device's edge takes the mouse; windowed, the window's shape sees to that.
  if (fullscreen_ && !outline_.isEmpty() && !outline_.contains(p)) return NoElement;
  return display_ ? display_->hit_test(p.x(), p.y()) : NoElement;
}

void GameWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  if (fullscreen_) {
    painter.setClipRegion(QRegion(area) - shown_outline_);
    painter.fillRect(area, Qt::black);
    painter.setClipRegion(shown_outline_);
  } else {
    keep_inside_outline(painter, *this, area);
  }
  if (zoom_ > 1 || !origin_.isNull()) return paint_zoomed(painter, area);
  painter.fillRect(area, Qt::white);
  if (display_) draw_elements(painter, *display_, pictures_, area);
}

void GameWindow::paint_zoomed(QPainter& painter, const QRect& area) {
  // The device pixels that meet the area, drawn at their own size and then
  // copied out block by block: no smoothing, no seams between updates.
  const QRect local = area.intersected(device_rect()).translated(-origin_);
  if (local.isEmpty()) return;
  const QRect device(QPoint(local.left() / zoom_, local.top() / zoom_),
                     QPoint(local.right() / zoom_, local.bottom() / zoom_));
  if (frame_.isNull()) frame_ = QImage(kGameWindowWidth, kGameWindowHeight, QImage::Format_RGB32);
  {
    QPainter p(&frame_);
    p.setClipRect(device);
    p.fillRect(device, Qt::white);
    if (display_) draw_elements(p, *display_, pictures_, device);
  }
  const QImage block = frame_.copy(device).scaled(device.size() * zoom_, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  painter.drawImage(origin_ + device.topLeft() * zoom_, block);
}

void GameWindow::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = device_point(event->position().toPoint());
  // The first button pressed picks the element that receives everything until all are released.
  if ((event->buttons() & ~event->button()) == Qt::NoButton || pressed_ == NoElement)
    pressed_ = element_at(event->position().toPoint());
  if ((event->buttons() & ~event->button()) == Qt::NoButton) system_move_started_ = false;
  if (pressed_ == NoElement || !display_) return;
  const auto& s = element_info(pressed_);
  const ElementId target = pressed_;
  const MouseButton button = to_button(event->button());
  const ShiftState shift = to_shift(event->buttons(), event->modifiers());
  emit mouseDown(target, button, shift, pos.x() - s.left, pos.y() - s.top);
}

void GameWindow::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = device_point(event->position().toPoint());
  const ElementId target = pressed_;
  if (event->buttons() == Qt::NoButton) pressed_ = NoElement;
  if (target == NoElement || !display_) return;
  const auto& s = element_info(target);
  const MouseButton button = to_button(event->button());
  const ShiftState shift = to_shift(event->buttons(), event->modifiers());
  emit mouseUp(target, button, shift, pos.x() - s.left, pos.y() - s.top);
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
  const ElementId target = pressed_ != NoElement ? pressed_ : element_at(event->position().toPoint());
  if (pressed_ == NoElement) update_cursor(event->position().toPoint());
  if (target == NoElement) return;
  // Fullscreen the device stays where it is.
  if (fullscreen_ && element_info(target).mouse == MouseGroup::Drag) return;
  // A Wayland compositor ignores a program's own window moves: on the first move
  // with the left button held, the drag is handed to it. Elsewhere the engine
  // moves the window by the pointer's exact displacement.
  if (pressed_ != NoElement && !system_move_started_ && element_info(target).mouse == MouseGroup::Drag &&
      (event->buttons() & Qt::LeftButton) && QGuiApplication::platformName().startsWith("wayland")) {
    system_move_started_ = windowHandle() && windowHandle()->startSystemMove();
    if (system_move_started_) return;
  }
  const auto& s = element_info(target);
  const ShiftState shift = to_shift(event->buttons(), event->modifiers());
  emit mouseMove(target, shift, pos.x() - s.left, pos.y() - s.top);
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
    const auto* key = static_cast<QKeyEvent*>(event);
    if (tracked(key->key())) {
      const HeldKeys::Press press = take_press(*key);
      override_press_ = TakenPress{key->key(), key->timestamp(), key->isAutoRepeat(), press};
      if (press != HeldKeys::Press::New) {
        event->accept();
        return true;
      }
    }
  }
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const ElementId id = element_at(help->pos());
    const char* hint = id == NoElement ? "" : element_info(id).hint;
    if (*hint) {
      const auto& s = element_info(id);
      const QRect place(origin_ + QPoint(s.left, s.top) * zoom_, QSize(s.width, s.height) * zoom_);
      QToolTip::showText(help->globalPos(), QString::fromUtf8(hint), this, place);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}

HeldKeys::Press GameWindow::take_press(const QKeyEvent& event) {
  const auto taken = std::exchange(override_press_, std::nullopt);
  if (taken && taken->key == event.key() && taken->time == event.timestamp() &&
      taken->auto_repeat == event.isAutoRepeat())
    return taken->press;
  const quint32 code = event.nativeScanCode();
  const bool held_before = code < held_at_focus_.size() && held_at_focus_.test(code);
  return keys_.press(event.key(), event.timestamp(), event.isAutoRepeat() || held_before);
}

bool GameWindow::take_window_key(int qt_key, HeldKeys::Press press) {
  const bool pause = qt_key == Qt::Key_P || qt_key == Qt::Key_Pause;
  if (!pause && qt_key != Qt::Key_M) return false;
  // A held key acts once.
  if (press != HeldKeys::Press::New || !display_) return true;
  if (pause) {
    emit pauseKey();
  } else {
    emit muteKey();
  }
  return true;
}

void GameWindow::keyPressEvent(QKeyEvent* event) {
  if (!tracked(event->key())) return QWidget::keyPressEvent(event);
  const HeldKeys::Press press = take_press(*event);
  if (take_window_key(event->key(), press)) return;
  const int vk = key_map_.action(event->key());
  if (vk != 0 && press != HeldKeys::Press::Dropped && display_) emit keyDown(vk);
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) {
  override_press_.reset();
  if (event->nativeScanCode() < held_at_focus_.size() && !event->isAutoRepeat())
    held_at_focus_.reset(event->nativeScanCode());
  if (!tracked(event->key())) return QWidget::keyReleaseEvent(event);
  // The device gets the release from keys_, at once or once it is sure that no repeat's press follows.
  keys_.release(event->key(), event->timestamp(), event->isAutoRepeat());
}

void GameWindow::focusInEvent(QFocusEvent* event) {
  // A key held since before comes as presses that Qt cannot tell from new ones
  // where the X server sends no release before a repeat.
  held_at_focus_ = x11_keys_down();
  QWidget::focusInEvent(event);
}

void GameWindow::focusOutEvent(QFocusEvent* event) {
  held_at_focus_.reset();
  keys_.focus_lost();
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

void GameWindow::closeEvent(QCloseEvent* event) {
  if (on_close) on_close();
  event->accept();
}

}  // namespace zampo
