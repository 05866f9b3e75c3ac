#include "launcher/game_window_menu.h"

#include <QMenu>
#include <memory>

#include "game_window.h"
#include "launcher/splash_form.h"

namespace zampo {

void attach_launcher(GameWindow& Form1, SplashForm& splash) {
  Form1.on_context_menu = [&splash](const QPoint& global) { splash.popup_menu().popup(global); };
  // A shortcut fires only in the window of a widget that carries its action.
  Form1.addActions(splash.popup_menu().actions());

  auto FirstActivation = std::make_shared<bool>(true);
  Form1.on_activate = [&splash, FirstActivation] {
    if (!*FirstActivation) return;
    *FirstActivation = false;
    splash.bring_up();
  };
}

}  // namespace zampo
