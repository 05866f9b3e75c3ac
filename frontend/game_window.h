#pragma once
// The game window: paints the elements in table order and routes mouse and
// keys to the engine. It holds no game rule.

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <bitset>
#include <functional>
#include <memory>
#include <optional>

#include "elements/display.h"
#include "held_keys.h"
#include "input.h"
#include "input/input_layer.h"
#include "key_map.h"
#include "pictures.h"
#include "product/product.h"
#include "qt_timer_host.h"
#include "sharp_scale.h"
#include "x11_event_marker.h"

namespace zampo {

class DeviceController;

// The parts of a screen a window may take.
struct ScreenArea {
  QRect available;  // without the desktop's panels: the window at its zoom
  QRect whole;      // the whole screen: the window fullscreen
};

// Where the window waits until PLAY: wholly to the left of the whole desktop
// (every screen), by a margin of 20 device pixels; at zoom 1 on a desktop that
// starts at 0 that is -400, 0.
QPoint parked_position(int zoom, const QRect& desktop);

// The window's title, which says whether the game is paused and whether it is muted.
QString game_window_title(bool paused, bool muted);

class GameWindow : public QWidget {
  Q_OBJECT

 public:
  // A held CTRL (and whatever a controller holds) repeats at key_repeat's
  // delay and rate; key_releases says what the window system's releases are.
  explicit GameWindow(const PictureSet& pictures, int zoom = 1, RepeatTiming key_repeat = desktop_repeat_timing(),
                      KeyReleases key_releases = desktop_key_releases(), QWidget* parent = nullptr);

  // The whole zoom in use, or the one a fitted size goes through.
  int zoom() const { return scale_.size().zoom; }
  // The device's size on the screen now.
  QSize shown_size() const { return scale_.shown(); }
  // Asks for a zoom: the window takes it when it fits its screen's available
  // area there, else the largest whole zoom that fits (at least 1), says so on
  // the error stream, and fits again when it moves to another screen.
  // kZoomFit asks for the largest size that fits the available area.
  void fit_zoom(int wanted);
  // Where the device's top-left corner lies in the window: 0, 0 but fullscreen.
  QPoint device_origin() const { return origin_; }
  // The device's outline at its own size: outside it the desktop shows through
  // and takes the clicks; fullscreen, the screen is black there and inert.
  void set_outline(const QRegion& outline);

  // Fullscreen: the device centred on black at the largest whole zoom that
  // fits the screen, with no drag. Before show_for_play only the wish is kept.
  void set_fullscreen(bool on);
  bool is_fullscreen() const { return fullscreen_; }
  // F11: toggles fullscreen and reports the new choice to on_fullscreen_toggled.
  void toggle_fullscreen();
  // PLAY: shows the window, fullscreen when that was asked for. Until then the
  // window paints nothing.
  void show_for_play();

  // Draws the controller's elements, sends it what the user does and repaints
  // what it reports changed. Until a display is set the window draws nothing
  // but white and ignores input.
  void attach(DeviceController& controller);
  // Only shows the controller's device: the player's input goes nowhere (a replay).
  void attach_display(DeviceController& controller);
  // Draws these elements; input goes only to the signals below.
  void set_display(const Display* display);
  // The display changed inside this rectangle of the device; painted at paint_changes.
  void display_changed(const QRect& device_area);
  // Paints the changes now: a handler has ended.
  void paint_changes();
  // What the label on the device's case says (state_label.h); empty hides it.
  void set_state_label(const QString& text);
  QString state_label() const { return state_label_; }
  // Which keys play; until set, the arrow keys and Control.
  void set_key_map(const KeyMap& map) { key_map_ = map; }

  // Sinks for the application's handlers.
  std::function<void()> on_activate;                           // every activation
  std::function<void()> on_close;                              // the window is closing
  std::function<void(const QPoint& global)> on_context_menu;   // right button anywhere
  std::function<void(bool fullscreen)> on_fullscreen_toggled;  // by the player, to be remembered
  // The screen the window is on; replaceable for tests.
  std::function<ScreenArea()> screen_area;
  // Where a lowered zoom is said; the error stream unless replaced.
  std::function<void(const QString&)> on_notice;
  // Element pressed by the last press still held, for tests.
  ElementId pressed_element() const { return input_.pointer().captured(); }
  // The device's inputs; the game controllers feed it too.
  InputLayer& input() { return input_; }

 signals:
  // What the user does, routed to the element that receives it; positions are
  // relative to that element, keys are virtual-key codes.
  void mouseDown(zampo::ElementId target, zampo::MouseButton button, zampo::ShiftState shift, int x, int y);
  void mouseUp(zampo::ElementId target, zampo::MouseButton button, zampo::ShiftState shift, int x, int y);
  void mouseMove(zampo::ElementId target, zampo::ShiftState shift, int x, int y);
  void keyDown(int virtual_key);
  void keyUp(int virtual_key);
  // The window's own pause and mute keys, pressed (not repeats).
  void pauseKey();
  void muteKey();
  // The window was minimised or lost the keyboard to another window; it has it again.
  void inactive();
  void active();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Device pixel under a window position; a drag may take the pointer to
  // negative positions, which round down like the rest.
  QPoint device_point(const QPoint& pos) const;
  ElementId element_at(const QPoint& pos) const;
  void update_cursor(const QPoint& pos);
  void paint_zoomed(QPainter& painter, const QRect& area);
  QRect device_rect() const { return {origin_, scale_.shown()}; }
  ScreenArea current_screen_area() const;
  // Takes the zoom that fits the screen the window is on now.
  void refit();
  ShownSize windowed_size() const;
  void set_windowed_size(ShownSize size);
  void apply_fullscreen();
  void ask_compositor_for_fullscreen();
  // Acts on the state the compositor last reported.
  void follow_compositor();
  // The zoom fullscreen, and the device centred in the window's size.
  void lay_out_device();
  void apply_outline();
  // What a press is to the device; a press is taken in once, whether it
  // comes as a shortcut override, a key press or both.
  HeldKeys::Press take_press(const QKeyEvent& event);
  // Keys that go through keys_: every key with a name, so those that play and the window's own.
  static bool tracked(int qt_key) { return engine_key(qt_key) != 0; }
  // The virtual-key code a Qt key plays, 0 for none.
  int played(int qt_key) const { return key_map_.action(engine_key(qt_key)); }
  // The input layer's output: this window's signals, once a display is set.
  InputSink input_sink();
  // The window would take a mouse click now: on screen, enabled and not
  // behind a modal dialog or an open menu. A controller's Game A and Game B need it.
  bool takes_clicks() const;
  // Acts on the window's own keys (the menu's act through their shortcuts); false for every other key.
  bool take_window_key(int qt_key, HeldKeys::Press press);

  const PictureSet& pictures_;
  SharpScale scale_;
  int wanted_zoom_;
  int reported_zoom_ = 0;  // the lowered zoom last said, so it is said once
  QPoint origin_;
  QRegion outline_;        // at the device's own size
  QRegion shown_outline_;  // at the zoom and place in use
  bool fullscreen_wanted_ = false;
  bool fullscreen_ = false;
  bool leaving_fullscreen_ = false;  // on Wayland: windowed asked for, the compositor not yet out of fullscreen
  bool played_ = false;
  bool screen_watched_ = false;
  QPoint windowed_pos_;
  QImage frame_;  // the device at its own size, enlarged from here when zoomed
  QString state_label_;
  const Display* display_ = nullptr;
  bool system_move_started_ = false;  // this press's drag belongs to the window system
  QRegion changed_;                   // changed by the handler now running, not yet painted
  KeyMap key_map_;
  QtTimerHost key_timers_;
  std::unique_ptr<X11EventMarker> release_marker_;  // checks the releases of an X server without detectable repeat
  InputLayer input_;                                // what reaches the device from the keyboard, the pads and the mouse
  HeldKeys keys_;                                   // by Qt key
  struct TakenPress {
    int key;
    quint64 time;
    bool auto_repeat;
    HeldKeys::Press press;
  };
  std::optional<TakenPress> override_press_;  // the last press taken in by its shortcut override
  // On X11, the keys that were down when the window got the keyboard, until
  // their release: their presses are the server's repeats, whatever Qt says.
  std::bitset<256> held_at_focus_;
};

}  // namespace zampo
