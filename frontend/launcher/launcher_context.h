#pragma once
// What the launcher and its pop-up menu work on, and the platform calls they
// make, each replaceable so the windows can be driven in tests.

#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

#include "device_controller.h"
#include "window_system.h"

namespace zampo {

// The real platform calls.
namespace platform {
QSize screen_size();
void error_message(QWidget* owner, const QString& title, const QString& text);
void show_text(QWidget* owner, const QString& title, const QString& text);
void beep();
}  // namespace platform

struct LauncherContext {
  // The engine: the stored sound choice, the sound service, the high scores,
  // and the guard that shows what a handler raises in the error box.
  DeviceController& controller;
  QWidget& game_window;
  // Ends the application as soon as the current event is finished.
  std::function<void()> terminate;

  // Runs PLAY once the game window has what it draws; PLAY pressed before
  // then waits (its last press only), and is dropped if that never comes.
  std::function<void(std::function<void()> play)> when_game_ready = [](const std::function<void()>& play) { play(); };
  // Shows the game window at PLAY.
  std::function<void(QWidget& game_window)> show_game_window = [](QWidget& window) { window.show(); };
  // Size of the primary screen.
  std::function<QSize()> screen_size = platform::screen_size;
  // Whether the program can place its windows (not on Wayland, where the compositor does).
  std::function<bool()> can_place_windows = [] { return !on_wayland(); };
  // Modal error message with one OK button; returns when it is dismissed.
  std::function<void(QWidget* owner, const QString& title, const QString& text)> error_message =
      platform::error_message;
  // The desktop's "open" of a file or link; returns at once, and later calls
  // back with false when nothing opened it. Empty: the desktop's opener
  // program, watched by the launcher (DesktopOpener).
  std::function<void(const QUrl&, std::function<void(bool opened)> done)> open_url = nullptr;
  // A text in a read-only window of its own, for when the desktop opens nothing.
  std::function<void(QWidget* owner, const QString& title, const QString& text)> show_text = platform::show_text;
  // The system's default beep.
  std::function<void()> beep = platform::beep;
};

}  // namespace zampo
