/*
 * Builds the fixed-size launcher window, which keeps a reference to the about window and parents
 * the menu, so Qt deletes the menu with it.
 */
#include "launcher/splash_form.h"

#include <QMenu>

#include "launcher/about_form.h"

namespace zampo {

SplashForm::SplashForm(LauncherContext context, AboutForm& about)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ctx_(std::move(context)),
      about_(about),
      PM_Menu(new QMenu(this)) {
  setWindowTitle("About Zampo - Vistalunga Screen...");
  setFixedSize(269, 369);
}

}  // namespace zampo
