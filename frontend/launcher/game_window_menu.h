#pragma once
// Joins the launcher to the game window: PM_Menu becomes the game window's
// right-click menu and its shortcuts act while the game window is active; the
// game window's first activation brings the launcher to the front.

namespace zampo {

class GameWindow;
class SplashForm;

void attach_launcher(GameWindow& Form1, SplashForm& splash);

}  // namespace zampo
