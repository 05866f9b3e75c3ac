#pragma once
// A label that acts as a link: hand cursor, and a click (press and release
// inside it with the left button) reported through on_click.

#include <QLabel>
#include <functional>

namespace zampo {

class LinkLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> on_click;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

}  // namespace zampo
