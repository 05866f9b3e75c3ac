/*
 * The launcher's default platform calls, built on Qt: the screen size, an error box, a text window
 * and a beep. The error box blocks until it is dismissed, while the text window does not.
 */
#include "launcher/launcher_context.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace zampo::platform {

QSize screen_size() { return QGuiApplication::primaryScreen()->size(); }

void error_message(QWidget* owner, const QString& title, const QString& text) {
  QMessageBox::critical(owner, title, text, QMessageBox::Ok);
}

// Returns at once, since show() does not wait. The dialog deletes itself when closed, and the view
// and buttons go with it as its children.
void show_text(QWidget* owner, const QString& title, const QString& text) {
  auto* window = new QDialog(owner);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(title);
  auto* view = new QPlainTextEdit(text, window);
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
  QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
  auto* layout = new QVBoxLayout(window);
  layout->addWidget(view);
  layout->addWidget(buttons);
  window->resize(640, 480);
  window->show();
}

void beep() { QApplication::beep(); }

}  // namespace zampo::platform
