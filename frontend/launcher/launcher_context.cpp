#include "launcher/launcher_context.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QScreen>

namespace zampo::platform {

QSize screen_size() { return QGuiApplication::primaryScreen()->size(); }

void error_message(QWidget* owner, const QString& title, const QString& text) {
  QMessageBox::critical(owner, title, text, QMessageBox::Ok);
}

void open_url(const QUrl& url) { QDesktopServices::openUrl(url); }

void beep() { QApplication::beep(); }

}  // namespace zampo::platform
