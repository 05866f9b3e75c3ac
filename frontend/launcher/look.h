#pragma once
// Fonts and colours shared by the launcher and the About box. The windows'
// designed faces are not found on Linux: Liberation Sans has the same metrics
// and stands in for both, at the designed pixel heights.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QRect>

#include "product/launcher_layout.h"

namespace zampo::look {

inline constexpr const char* kFamily = "Liberation Sans";
inline const QColor kWhite{0xFF, 0xFF, 0xFF};
inline const QColor kSilver{0xC0, 0xC0, 0xC0};
inline const QColor kAqua{0x00, 0xFF, 0xFF};

struct FontStyle {
  bool bold = false;
  bool underline = false;
};

inline QFont font(int pixel_height, FontStyle style = {}) {
  QFont f(kFamily);
  f.setPixelSize(pixel_height);
  f.setBold(style.bold);
  f.setUnderline(style.underline);
  return f;
}

// A label of fixed place and size (it does not grow with its text).
inline QLabel* label(QWidget* parent, const QString& text, QRect place, const QFont& f, const QColor& colour,
                     Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(place);
  l->setFont(f);
  l->setAlignment(align);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, colour);
  l->setPalette(p);
  return l;
}

// A place of the launcher's or the About box's layout as a Qt rectangle.
inline QRect rect(const Place& p) { return {p.left, p.top, p.width, p.height}; }

inline void black_background(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, Qt::black);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

}  // namespace zampo::look
