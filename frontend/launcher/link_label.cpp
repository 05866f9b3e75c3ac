/*
 * Remembers in pressed_ whether the last press was the left button, and calls on_click when a left
 * release follows inside the label.
 */
#include "launcher/link_label.h"

#include <QMouseEvent>

namespace zampo {

void LinkLabel::mousePressEvent(QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click && on_click) on_click();
}

}  // namespace zampo
