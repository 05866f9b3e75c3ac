#pragma once
// The error box that reports what a handler raised; the program goes on.

#include <QMessageBox>
#include <QWidget>
#include <exception>
#include <functional>

#include "product/product.h"

namespace zampo {

inline void show_error_box(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, kApplicationTitle, text);
}

// Runs a handler; an error it raises ends the handler and is shown in the error box.
inline void run_guarded(QWidget* parent, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    show_error_box(parent, QString::fromUtf8(e.what()));
  }
}

}  // namespace zampo
