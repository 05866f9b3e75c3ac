#pragma once
// The launcher: sound output choice and PLAY; owner of the game window's pop-up menu.

#include <QWidget>

#include "launcher/launcher_context.h"

class QMenu;

namespace zampo {

class AboutForm;

class SplashForm : public QWidget {
  Q_OBJECT

 public:
  SplashForm(LauncherContext context, AboutForm& about);

  // The game window's right-click menu.
  QMenu& popup_menu() { return *PM_Menu; }

 private:
  LauncherContext ctx_;
  AboutForm& about_;
  QMenu* PM_Menu = nullptr;
};

}  // namespace zampo
