#include "key_map.h"

#include <QKeySequence>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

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
    case Qt::Key_F5:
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

// A stored text as a complaint quotes it: cut after its first characters, with
// its length, so that a huge value stays one short line.
QString shown(const QString& text) {
  constexpr qsizetype kShownCharacters = 40;
  qsizetype characters = 0;
  qsizetype cut = text.size();
  for (qsizetype i = 0; i < text.size(); ++characters) {
    if (characters == kShownCharacters) cut = i;
    i += text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
  }
  if (characters <= kShownCharacters) return '"' + text + '"';
  return QString("\"%1\u2026\" (%2 characters)").arg(text.left(cut), QString::number(characters));
}

// A binding's keys as the map is being made: those its value names, or its
// fallback keys (chosen false) when it has no usable value.
struct Choice {
  QString text;
  std::vector<int> keys;
  bool chosen = false;
};

std::vector<int> fallback_keys(const KeyBinding& b) {
  std::vector<int> keys;
  for (const QString& name : QString(b.fallback).split(',')) keys.push_back(key_named(name));
  return keys;
}

bool has(const std::vector<int>& keys, int key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

// What keeps a chosen binding from its keys, or nothing: a key that a binding
// with its fallback keys has (those never change again), or one that a binding
// taken earlier names too.
std::optional<QString> clash(const Choice (&choices)[3], std::size_t i) {
  for (int key : choices[i].keys) {
    for (std::size_t other = 0; other < std::size(choices); ++other) {
      if (other == i || !has(choices[other].keys, key)) continue;
      if (!choices[other].chosen) return QString("%1 stays with %2").arg(key_name(key), kKeyBindings[other].setting);
      if (other < i) return QString("%1 already names %2").arg(kKeyBindings[other].setting, key_name(key));
    }
  }
  return std::nullopt;
}

}  // namespace

KeyMap::KeyMap() {
  for (const auto& b : kKeyBindings) {
    for (int key : fallback_keys(b)) actions_[key] = b.virtual_key;
  }
}

KeyMap KeyMap::from(const std::function<std::optional<std::string>(const char* name)>& stored,
                    QStringList& complaints) {
  Choice choices[3];
  const auto refuse = [&](std::size_t i, const QString& wrong) {
    const KeyBinding& b = kKeyBindings[i];
    complaints << QString("%1=%2: %3; %1 keeps %4").arg(b.setting, shown(choices[i].text), wrong, b.fallback);
    choices[i].keys = fallback_keys(b);
    choices[i].chosen = false;
  };
  for (std::size_t i = 0; i < std::size(kKeyBindings); ++i) {
    const auto value = stored(kKeyBindings[i].setting);
    Choice& choice = choices[i];
    if (!value) {
      choice.keys = fallback_keys(kKeyBindings[i]);
      continue;
    }
    choice.text = QString::fromStdString(*value);
    choice.chosen = true;
    for (const QString& part : choice.text.split(',')) {
      const QString name = part.trimmed();
      const int key = key_named(name);
      if (key == 0) {
        refuse(i, QString("%1 is no key").arg(shown(name)));
        break;
      }
      if (is_reserved_key(key)) {
        refuse(i, QString("%1 is the window's own key").arg(key_name(key)));
        break;
      }
      if (!has(choice.keys, key)) choice.keys.push_back(key);
    }
  }
  // A key plays for one binding only, and every binding keeps a key: a value
  // naming a key that another binding has goes, and its fallback keys come
  // back, which may in turn push out a value taken before. Each round turns a
  // chosen binding into one with its fallback keys, so this ends.
  for (bool again = true; again;) {
    again = false;
    for (std::size_t i = 0; i < std::size(choices) && !again; ++i) {
      if (!choices[i].chosen) continue;
      if (const auto wrong = clash(choices, i)) {
        refuse(i, *wrong);
        again = true;
      }
    }
  }
  KeyMap map;
  map.actions_.clear();
  for (std::size_t i = 0; i < std::size(choices); ++i) {
    for (int key : choices[i].keys) map.actions_[key] = kKeyBindings[i].virtual_key;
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
          "The keys are chosen in %1\nby their names, several separated by commas, e.g. \"KeysHit\"=\"Space,Ctrl\".\n"
          "A key plays one action and each action keeps a key: a value naming a key that another value\n"
          "names first, or that another action keeps by default, keeps its own default keys, as does a\n"
          "value that cannot serve; a line on the error stream says why.\n")
          .arg(path.empty() ? QString("the settings file (none here: no home folder)")
                            : QString::fromStdString(path.string()));
  return text;
}

}  // namespace zampo
