#include "game_window.h"

#include <QApplication>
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
#include "state_label.h"
#include "window_outline.h"
#include "window_system.h"

namespace zampo {

QPoint parked_position(int zoom, const QRect& desktop) { return {desktop.left() - (kDeviceWidth + 20) * zoom, 0}; }

QString game_window_title(bool paused, bool muted) {
  QString title = kGameWindowTitle;
  if (paused) title += QString(kTitleSeparator) + kPausedTitle;
  if (muted) title += QString(kTitleSeparator) + kMutedTitle;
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
      scale_(whole_zoom_size(zoom)),
      wanted_zoom_(zoom),
      release_marker_(key_releases == KeyReleases::Checked
                          ? X11EventMarker::create([this] { keys_.releases_checked(); })
                          : nullptr),
      input_(key_timers_, input_sink(), key_repeat),
      keys_(
          key_timers_, input_, [this](int key) { return played(key); }, key_releases,
          release_marker_ ? std::function<void()>([this] { release_marker_->send(); }) : nullptr) {
  input_.set_takes_clicks([this] { return takes_clicks(); });
  setWindowTitle(kGameWindowTitle);
  setFixedSize(scale_.shown());
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  move(parked_position(this->zoom(), screen()->virtualGeometry()));
  // Off the desktop nobody sees it: until PLAY it is never painted and holds
  // no drawing buffer.
  setUpdatesEnabled(false);
}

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
  const ShownSize size = windowed_size();
  const int zoom = size.zoom;
  if (wanted_zoom_ != kZoomFit && zoom < wanted_zoom_ && zoom != reported_zoom_) {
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
  reported_zoom_ = wanted_zoom_ != kZoomFit && zoom < wanted_zoom_ ? zoom : 0;
  set_windowed_size(size);
}

ShownSize GameWindow::windowed_size() const {
  const QSize available = current_screen_area().available.size();
  if (wanted_zoom_ == kZoomFit) return fitted_size(available.width(), available.height());
  return whole_zoom_size(fitting_zoom(wanted_zoom_, QSize(kDeviceWidth, kDeviceHeight), available));
}

void GameWindow::set_windowed_size(ShownSize size) {
  scale_ = SharpScale(size);
  origin_ = {};
  setFixedSize(scale_.shown());
  // Until PLAY the window waits off the desktop, whatever its width now.
  if (!played_) move(parked_position(zoom(), screen()->virtualGeometry()));
  apply_outline();
  update();
}

void GameWindow::set_outline(const QRegion& outline) {
  outline_ = outline;
  give_outline(*this, scale_.shown_region(outline_));
  apply_outline();
}

void GameWindow::apply_outline() {
  shown_outline_ = outline_.isEmpty() ? QRegion(device_rect()) : scale_.shown_region(outline_).translated(origin_);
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
    scale_ = SharpScale(windowed_size());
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
  // Fullscreen the device is as large as it fits the screen.
  if (fullscreen_) {
    const ShownSize fit = fitted_size(width(), height());
    if (fit.width != scale_.size().width || fit.height != scale_.size().height) scale_ = SharpScale(fit);
  }
  origin_ = QPoint(width() - scale_.shown().width(), height() - scale_.shown().height()) / 2;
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
  connect(&c, &DeviceController::state_changed, this, [this](bool paused, bool muted) {
    setWindowTitle(game_window_title(paused, muted));
    set_state_label(QString::fromStdString(state_label_text({paused, muted})));
  });
  connect(&c, &DeviceController::dirty, this, &GameWindow::display_changed);
  connect(&c, &DeviceController::handled, this, &GameWindow::paint_changes);
  c.set_error_parent(this);
  set_display(&c.display());
}

void GameWindow::display_changed(const QRect& r) {
  const QRect area = scale_.shown_rect(r).translated(origin_);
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

QPoint GameWindow::device_point(const QPoint& pos) const { return scale_.device_point(pos - origin_); }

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
  if (zoom() > 1 || !scale_.size().whole() || !origin_.isNull()) {
    paint_zoomed(painter, area);
  } else {
    painter.fillRect(area, Qt::white);
    if (display_) draw_elements(painter, *display_, pictures_, area);
  }
  const QRect label = state_label_rect(scale_, origin_);
  if (area.intersects(label)) draw_state_label(painter, label, state_label_);
}

void GameWindow::set_state_label(const QString& text) {
  if (text == state_label_) return;
  state_label_ = text;
  // The photograph under the label comes back with it.
  update(state_label_rect(scale_, origin_));
}

void GameWindow::paint_zoomed(QPainter& painter, const QRect& area) {
  // The device pixels that the area reads, drawn at their own size and then
  // scaled: block by block at a whole zoom, sharply at a fitted size; each
  // shown pixel depends on its device pixels alone, so no seams between updates.
  const QRect local = area.intersected(device_rect()).translated(-origin_);
  if (local.isEmpty()) return;
  const QRect device = scale_.device_rect(local);
  if (frame_.isNull()) frame_ = QImage(kDeviceWidth, kDeviceHeight, QImage::Format_RGB32);
  {
    QPainter p(&frame_);
    p.setClipRect(device);
    p.fillRect(device, Qt::white);
    if (display_) draw_elements(p, *display_, pictures_, device);
  }
  painter.drawImage(origin_ + local.topLeft(), scale_.scaled(frame_, local));
}

void GameWindow::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = device_point(event->position().toPoint());
  if ((event->buttons() & ~event->button()) == Qt::NoButton) system_move_started_ = false;
  input_.pointer().down(element_at(event->position().toPoint()), to_button(event->button()),
                        to_shift(event->buttons(), event->modifiers()), pos.x(), pos.y());
}

void GameWindow::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = device_point(event->position().toPoint());
  input_.pointer().up(to_button(event->button()), to_shift(event->buttons(), event->modifiers()), pos.x(), pos.y());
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
  const bool captured = input_.pointer().captured() != NoElement;
  const ElementId under = element_at(event->position().toPoint());
  const ElementId target = input_.pointer().target(under);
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
  input_.pointer().move(under, to_shift(event->buttons(), event->modifiers()), pos.x(), pos.y());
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
  const auto action = window_action(engine_key(qt_key), FrontEnd::Desktop);
  if (!action) return false;
  // A held key acts once.
  if (press != HeldKeys::Press::New) return true;
  switch (*action) {
    case WindowAction::Fullscreen: toggle_fullscreen(); break;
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
  if (!tracked(event->key())) return QWidget::keyPressEvent(event);
  // What plays has gone on to the input layer with the press.
  take_window_key(event->key(), take_press(*event));
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) {
  override_press_.reset();
  if (event->nativeScanCode() < held_at_focus_.size() && !event->isAutoRepeat())
    held_at_focus_.reset(event->nativeScanCode());
  if (!tracked(event->key())) return QWidget::keyReleaseEvent(event);
  // The layer gets the release from keys_, at once or once it is sure that no repeat's press follows.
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
