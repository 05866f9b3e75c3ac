#pragma once
// The launcher: sound output choice and PLAY; owner of the game window's pop-up menu.

#include <QWidget>

#include "launcher/launcher_context.h"

class QAction;
class QComboBox;
class QImage;
class QLabel;
class QMenu;
class QPushButton;

namespace zampo {

class AboutForm;
class LinkLabel;

class SplashForm : public QWidget {
  Q_OBJECT

 public:
  // Builds the window and runs FormCreate; the window is shown by the caller.
  SplashForm(LauncherContext context, const QImage& piccina);

  // The About box is created after the launcher; the menu's first item shows it.
  void set_about(AboutForm& about) { about_ = &about; }

  // The game window's right-click menu.
  QMenu& popup_menu() { return *PM_Menu; }

  // Shows the launcher in front, unless PLAY has already closed it for good.
  void bring_up();

  // --- handlers --------------------------------------------------------------
  void FormCreate();
  void CB_SoundChange();
  void Puls_PlayClick();
  void La_HttpClick();
  void La_EmailClick();
  void PM_1AboutClick();
  void PM_3ReadmeClick();
  void PM_4WhatsnewClick();
  void PM_6InstructClick();
  void PM_8HiscoreClick();
  void PM_10ExitClick();

  // --- elements ----------------------------------------------------------------
  QLabel* La_Title = nullptr;
  QLabel* La_Version = nullptr;
  QLabel* La_Released = nullptr;
  QLabel* Im_Piccina = nullptr;
  QLabel* La_Dedicated = nullptr;
  QLabel* La_Inventor = nullptr;
  LinkLabel* La_Http = nullptr;
  LinkLabel* La_Email = nullptr;
  QLabel* La_Sound = nullptr;
  QComboBox* CB_Sound = nullptr;
  QPushButton* Puls_Play = nullptr;

  // --- the pop-up menu, items in order ---------------------------------------
  QMenu* PM_Menu = nullptr;
  QAction* PM_1About = nullptr;
  QAction* PM_2N1 = nullptr;
  QAction* PM_3Readme = nullptr;
  QAction* PM_4Whatsnew = nullptr;
  QAction* PM_5N2 = nullptr;
  QAction* PM_6Instruct = nullptr;
  QAction* PM_7N3 = nullptr;
  QAction* PM_8Hiscore = nullptr;
  QAction* PM_9N4 = nullptr;
  QAction* PM_10Exit = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void build_elements(const QImage& piccina);
  void build_menu();
  // Runs a handler of this window through the error box guard.
  void run(void (SplashForm::*handler)());
  // Opens a side file with the desktop's program for it; when there is none, a
  // text file is shown in a window of our own and anything else is an error box.
  void open_side_file(const QString& name, bool is_text);
  // Opens a link with the desktop's program for it, else says it could not.
  void open_link(const QString& link);
  void sound_start_failed();

  LauncherContext ctx_;
  AboutForm* about_ = nullptr;
  bool closed_for_good_ = false;
};

}  // namespace zampo
