#include "key_map.h"

#include <cstdio>
#include <iterator>

#include "file_settings.h"

namespace zampo {

namespace {

constexpr int kF1 = 112;
constexpr int kFunctionKeys = 24;

constexpr QtKey kNamedKeys[] = {
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    // The Windows key is Meta on the page, and Super on X11 and Wayland.
    {Qt::Key_Meta, 91},
    {Qt::Key_Super_L, 91},
    {Qt::Key_Super_R, 91},
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Minus, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_Apostrophe, 222},
};

}  // namespace

std::span<const QtKey> qt_named_keys() { return kNamedKeys; }

int engine_key(int qt_key) {
  // Qt's codes of letters and digits are their ASCII codes, as the engine's are.
  if ((qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) || (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9)) return qt_key;
  if (qt_key >= Qt::Key_F1 && qt_key < Qt::Key_F1 + kFunctionKeys) return kF1 + (qt_key - Qt::Key_F1);
  for (const QtKey& k : kNamedKeys) {
    if (k.qt_key == qt_key) return k.code;
  }
  return 0;
}

int qt_key_of(int code) {
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return code;
  if (code >= kF1 && code < kF1 + kFunctionKeys) return Qt::Key_F1 + (code - kF1);
  for (const QtKey& k : kNamedKeys) {
    if (k.code == code) return k.qt_key;
  }
  return 0;
}

QKeySequence window_shortcut(WindowAction action) { return QKeySequence(qt_key_of(keys_of(action).front())); }

KeyMap read_key_map(FileSettings& settings) {
  std::vector<std::string> complaints;
  KeyMap map = KeyMap::from(
      [&](const char* name) {
        try {
          const auto text = settings.read_text(name);
          return text ? StoredKeys::of(*text) : StoredKeys::missing();
        } catch (const SettingsError& e) {
          return StoredKeys::unreadable(e.what());
        }
      },
      kWindowsOwnKey, complaints);
  for (const std::string& line : complaints) std::fprintf(stderr, "%s\n", line.c_str());
  return map;
}

}  // namespace zampo
