#include "key_map.h"

#include <QKeySequence>
#include <cstdio>
#include <set>

#include "file_settings.h"
#include "input.h"

namespace zampo {

const KeyBinding kKeyBindings[3] = {
    {"KeysLeft", "Left", keys::kLeft},
    {"KeysRight", "Right", keys::kRight},
    {"KeysHit", "Control", keys::kControl},
};

bool is_reserved_key(int qt_key) {
  switch (qt_key) {
    case Qt::Key_P:
    case Qt::Key_Pause:
    case Qt::Key_M:
    case Qt::Key_Escape:
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F11: return true;
    default: return false;
  }
}

namespace {

// The Qt key a name stands for, or 0. "Ctrl" is taken for Control, as people write it.
int key_named(const QString& name) {
  if (name.compare("Ctrl", Qt::CaseInsensitive) == 0) return Qt::Key_Control;
  const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
  if (sequence.count() != 1 || sequence[0].keyboardModifiers() != Qt::NoModifier) return 0;
  const int key = sequence[0].key();
  return key == Qt::Key_unknown ? 0 : key;
}

QString key_name(int qt_key) { return QKeySequence(qt_key).toString(QKeySequence::PortableText); }

}  // namespace

KeyMap::KeyMap() {
  for (const auto& b : kKeyBindings) actions_[key_named(b.fallback)] = b.virtual_key;
}

KeyMap KeyMap::from(const std::function<std::optional<std::string>(const char* name)>& stored,
                    QStringList& complaints) {
  KeyMap map;
  map.actions_.clear();
  const KeyMap fallback;
  for (const auto& b : kKeyBindings) {
    const auto value = stored(b.setting);
    const QString text = QString::fromStdString(value.value_or(b.fallback));
    std::set<int> named;
    QString wrong;
    for (const QString& part : text.split(',')) {
      const QString name = part.trimmed();
      const int key = key_named(name);
      if (key == 0) {
        wrong = QString("\"%1\" is no key").arg(name);
      } else if (is_reserved_key(key)) {
        wrong = QString("%1 is the window's own key").arg(key_name(key));
      } else if (map.actions_.contains(key)) {
        wrong = QString("%1 already plays another key").arg(key_name(key));
      }
      if (!wrong.isEmpty()) break;
      named.insert(key);
    }
    if (!wrong.isEmpty()) {
      complaints << QString("%1=\"%2\": %3; %1 keeps %4").arg(b.setting, text, wrong, fallback.names(b.virtual_key));
      named.clear();
      // A fallback key another binding has taken stays with that binding.
      for (const auto& [key, vk] : fallback.actions_) {
        if (vk == b.virtual_key && !map.actions_.contains(key)) named.insert(key);
      }
    }
    for (int key : named) map.actions_[key] = b.virtual_key;
  }
  return map;
}

KeyMap KeyMap::read(FileSettings& settings) {
  QStringList complaints;
  KeyMap map = from(
      [&](const char* name) -> std::optional<std::string> {
        try {
          return settings.read_text(name);
        } catch (const SettingsError& e) {
          complaints << QString("%1; %2 keeps its fallback keys").arg(QString::fromUtf8(e.what()), name);
          return std::nullopt;
        }
      },
      complaints);
  for (const QString& line : complaints) std::fprintf(stderr, "%s\n", qPrintable(line));
  return map;
}

int KeyMap::action(int qt_key) const {
  const auto it = actions_.find(qt_key);
  return it == actions_.end() ? 0 : it->second;
}

QString KeyMap::names(int virtual_key) const {
  QStringList list;
  for (const auto& [key, vk] : actions_) {
    if (vk == virtual_key) list << key_name(key);
  }
  return list.join(',');
}

QString keys_help() {
  const std::filesystem::path path = FileSettings::default_path();
  FileSettings settings(path);
  const KeyMap map = KeyMap::read(settings);
  QString text = "\nKeys:\n";
  for (const auto& b : kKeyBindings) {
    const char* what = b.virtual_key == keys::kLeft    ? "move left"
                       : b.virtual_key == keys::kRight ? "move right"
                                                       : "hammer";
    text += QString("  %1 %2 (%3)\n").arg(QString(what) + ":", -11).arg(map.names(b.virtual_key), -16).arg(b.setting);
  }
  text += "  P or Pause pauses and resumes the game, M mutes and unmutes it, Esc exits.\n";
  text +=
      QString(
          "The keys are chosen in %1\nby their names, several separated by commas, e.g. \"KeysHit\"=\"Space,Ctrl\".\n")
          .arg(path.empty() ? QString("the settings file (none here: no home folder)")
                            : QString::fromStdString(path.string()));
  return text;
}

}  // namespace zampo
