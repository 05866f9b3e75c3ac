// The launcher's pop-up menu PM_Menu, shown as the game window's right-click
// menu, and its commands.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include "key_map.h"
#include "launcher/about_form.h"
#include "launcher/splash_form.h"
#include "product/product.h"

namespace zampo {

namespace {
constexpr qint64 kLargestShownText = 1 << 20;
}  // namespace

void SplashForm::build_menu() {
  PM_Menu = new QMenu(this);
  const auto item = [this](const char* caption, QKeySequence shortcut, void (SplashForm::*handler)()) {
    QAction* a = PM_Menu->addAction(caption);
    a->setShortcut(shortcut);
    // Acts while a window that carries the action (the game window) is active.
    a->setShortcutContext(Qt::WindowShortcut);
    // A held key acts once: repeats would start a viewer per repeat.
    a->setAutoRepeat(false);
    connect(a, &QAction::triggered, this, [this, handler] { run(handler); });
    return a;
  };
  PM_1About = item("About...", window_shortcut(WindowAction::About), &SplashForm::PM_1AboutClick);
  PM_Menu->setDefaultAction(PM_1About);  // drawn bold
  PM_2N1 = PM_Menu->addSeparator();
  PM_3Readme = item("View 'Readme.txt'", window_shortcut(WindowAction::Readme), &SplashForm::PM_3ReadmeClick);
  PM_4Whatsnew = item("View 'Whatsnew.txt'", window_shortcut(WindowAction::Whatsnew), &SplashForm::PM_4WhatsnewClick);
  PM_5N2 = PM_Menu->addSeparator();
  PM_6Instruct = item("Open 'Manual.exe'", window_shortcut(WindowAction::Manual), &SplashForm::PM_6InstructClick);
  PM_7N3 = PM_Menu->addSeparator();
  PM_Records = item("Records...", window_shortcut(WindowAction::Records), &SplashForm::PM_RecordsClick);
  PM_RecordsN = PM_Menu->addSeparator();
  PM_8Hiscore = item("Reset Hiscores", QKeySequence(), &SplashForm::PM_8HiscoreClick);
  PM_9N4 = PM_Menu->addSeparator();
  PM_10Exit = item("E&xit", window_shortcut(WindowAction::Exit), &SplashForm::PM_10ExitClick);
}

void SplashForm::PM_1AboutClick() {
  if (about_) about_->bring_up();
}

// Side files are named relative to the working directory, as the program was started.
void SplashForm::open_side_file(const QString& name, bool is_text) {
  const QString path = QDir::current().absoluteFilePath(name);
  // Asked to open what is not there, the opener would only fail, on the error stream.
  if (!QFileInfo::exists(path)) {
    ctx_.error_message(this, kApplicationTitle, QString("There is no %1.").arg(path));
    return;
  }
  ctx_.open_url(QUrl::fromLocalFile(path), [this, name, path, is_text](bool opened) {
    if (!opened) run([&] { show_unopened(name, path, is_text); });
  });
}

void SplashForm::show_unopened(const QString& name, const QString& path, bool is_text) {
  if (is_text) {
    QFile file(path);
    // The side files are a few kilobytes; a larger one is not ours to show.
    if (file.open(QIODevice::ReadOnly) && file.size() <= kLargestShownText) {
      ctx_.show_text(this, name, QString::fromUtf8(file.readAll()));
      return;
    }
    ctx_.error_message(this, kApplicationTitle, QString("%1 cannot be read: %2").arg(path, file.errorString()));
    return;
  }
  ctx_.error_message(this, kApplicationTitle, QString("No program could open %1.").arg(path));
}

void SplashForm::PM_3ReadmeClick() { open_side_file("readme.txt", true); }

void SplashForm::PM_4WhatsnewClick() { open_side_file("whatsnew.txt", true); }

void SplashForm::PM_6InstructClick() { open_side_file("Manual.EXE", false); }

void SplashForm::PM_RecordsClick() {
  if (show_records_) show_records_();
}

// The digits on the device are left as they are; the next game over stores any score.
void SplashForm::PM_8HiscoreClick() {
  ctx_.controller.reset_hiscores();
  ctx_.beep();
}

void SplashForm::PM_10ExitClick() { ctx_.game_window.close(); }

}  // namespace zampo
