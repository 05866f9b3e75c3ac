#pragma once
// The window system the program runs on: the Qt plugin it asks for, and what
// that system lets it do with its windows.

#include <QByteArray>
#include <QStringList>
#include <bitset>
#include <functional>
#include <optional>

#include "input/input_layer.h"

namespace zampo {

// The plugins to ask Qt for, or empty to leave Qt its own choice. In a Wayland
// session that also offers an X display (XWayland), X11 first and Wayland only
// should the X display not answer: the windows need absolute positions (the
// launcher centred, the game window out of sight until PLAY, the drag), which
// only X11 gives. A plugin the user chose (QT_QPA_PLATFORM or -platform) is
// kept. env reads an environment variable; args are the command line.
QByteArray platform_choice(const std::function<QByteArray(const char*)>& env, const QStringList& args);

// Asks Qt for the plugins above through QT_QPA_PLATFORM; call before the
// QApplication is constructed, and forget_platform_choice() after.
void choose_platform(int argc, char** argv);
// Takes the choice back out of the environment, so the programs started from
// this one (the manual, the text viewer) make their own.
void forget_platform_choice();

// True when the windows are Wayland surfaces: the compositor places them
// (a move is ignored) and they have no shape but the alpha of what they draw.
bool on_wayland();

// The X server's key repeat (XKB's delay and interval), or nothing when the
// windows are not on an X server.
std::optional<RepeatTiming> x11_key_repeat();

// Turns XKB's detectable auto-repeat on or off for the program's own connection
// to the X server, which its windows use: on, a held key comes as presses and
// one release at the end, with no release before each repeat. True when it is
// on; false off X11, or where the server refuses.
bool x11_detectable_auto_repeat(bool on);

// The keys of the keyboard that are down now on the X server, by keycode (what
// QKeyEvent::nativeScanCode() is there); none off X11.
std::bitset<256> x11_keys_down();

}  // namespace zampo
