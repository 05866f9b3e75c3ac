#pragma once
// The game window: paints the elements in table order and routes mouse and
// keys to the engine. It holds no game rule.

#include <QWidget>
#include <functional>

#include "display/pictures.h"
#include "game/device.h"

namespace zampo {

inline constexpr const char* kGameWindowTitle = "Zampo (Vistalunga Screen) Simulator";
inline constexpr int kGameWindowWidth = 380;
inline constexpr int kGameWindowHeight = 580;

// Runs one handler of the engine; reports whatever it raises.
using HandlerGuard = std::function<void(const std::function<void()>&)>;

// Where the window sends what the user does; positions are relative to the element.
struct ElementInput {
  std::function<void(ElementId, MouseButton, ShiftState, int x, int y)> mouse_down;
  std::function<void(ElementId, MouseButton, ShiftState, int x, int y)> mouse_up;
  std::function<void(ElementId, ShiftState, int x, int y)> mouse_move;
  std::function<void(int virtual_key)> key_down;
  std::function<void(int virtual_key)> key_up;

  // Routes everything to the engine's handlers.
  static ElementInput to(Device& device);
};

// Windows virtual-key code of a Qt key, or 0 when it has none.
int virtual_key(int qt_key);

class GameWindow : public QWidget {
  Q_OBJECT

 public:
  explicit GameWindow(const PictureSet& pictures, QWidget* parent = nullptr);

  // Connects the elements to draw and the handlers to call; until then the
  // window draws nothing but white and ignores input.
  void attach(Display& display, ElementInput input, HandlerGuard guard);

  // Sinks for the application's handlers.
  std::function<void()> on_activate;                       // every activation
  std::function<void()> on_close;                          // the window is closing
  std::function<void(const QPoint& global)> on_context_menu;  // right button anywhere
  // Element pressed by the last press still held, for tests.
  ElementId pressed_element() const { return pressed_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  ElementId element_at(const QPoint& pos) const;
  void update_cursor(const QPoint& pos);
  void run(const std::function<void()>& handler);

  const PictureSet& pictures_;
  Display* display_ = nullptr;
  ElementInput input_;
  HandlerGuard guard_;
  ElementId pressed_ = NoElement;
  bool system_move_started_ = false;  // this press's drag belongs to the window system
};

}  // namespace zampo
