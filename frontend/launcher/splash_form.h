#pragma once
// The launcher: sound output choice and PLAY; owner of the game window's pop-up menu.

#include <QWidget>
#include <functional>

#include "launcher/desktop_opener.h"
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
  // The Records list, which the menu's Records item shows.
  void set_records(std::function<void()> show) { show_records_ = std::move(show); }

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
  void PM_RecordsClick();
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
  QAction* PM_Records = nullptr;
  QAction* PM_RecordsN = nullptr;
  QAction* PM_8Hiscore = nullptr;
  QAction* PM_9N4 = nullptr;
  QAction* PM_10Exit = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void build_elements(const QImage& piccina);
  void build_menu();
  // Runs a handler of this window, or what follows from one, through the error box guard.
  void run(void (SplashForm::*handler)());
  void run(const std::function<void()>& step);
  // Opens a side file with the desktop's program for it; when that opens
  // nothing, a text file is shown in a window of our own and anything else is
  // named in an error box. A side file that is not there is named at once.
  void open_side_file(const QString& name, bool is_text);
  // What a side file that the desktop did not open becomes.
  void show_unopened(const QString& name, const QString& path, bool is_text);
  // Opens a link with the desktop's program for it, else names it in an error box.
  void open_link(const QString& link);
  void sound_start_failed();

  // Before ctx_, which may use it, and gone after it.
  DesktopOpener opener_;
  LauncherContext ctx_;
  AboutForm* about_ = nullptr;
  std::function<void()> show_records_;
  bool closed_for_good_ = false;
};

}  // namespace zampo
