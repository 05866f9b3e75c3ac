// The keys that play, as the stored values name them.
#include "key_map.h"

#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "file_settings.h"

using namespace zampo;

namespace {

using Stored = std::map<std::string, std::string>;
using Sends = QList<QPair<int, int>>;  // Qt key -> virtual-key code (0: does not play)

const Sends kDefaultKeys = {{Qt::Key_Left, 37}, {Qt::Key_Right, 39}, {Qt::Key_Control, 17}};

KeyMap map_of(const Stored& stored, QStringList& complaints) {
  return KeyMap::from(
      [&](const char* name) -> std::optional<std::string> {
        const auto it = stored.find(name);
        return it == stored.end() ? std::nullopt : std::optional(it->second);
      },
      complaints);
}

}  // namespace

Q_DECLARE_METATYPE(Stored)

class KeyMapTest : public QObject {
  Q_OBJECT

 private slots:
  void keysPlayAsTheStoredValuesNameThem_data() {
    QTest::addColumn<Stored>("stored");
    QTest::addColumn<Sends>("sends");
    QTest::addColumn<int>("complaints");
    QTest::newRow("none: the arrows and Control")
        << Stored{} << kDefaultKeys + Sends{{Qt::Key_Up, 0}, {Qt::Key_A, 0}, {Qt::Key_Space, 0}} << 0;
    QTest::newRow("the defaults written out")
        << Stored{{"KeysLeft", "Left"}, {"KeysRight", "Right"}, {"KeysHit", "Ctrl"}} << kDefaultKeys << 0;
    QTest::newRow("several keys, any case, blanks around")
        << Stored{{"KeysLeft", "a, Left"}, {"KeysRight", "d ,right"}, {"KeysHit", "Space,Control"}}
        << kDefaultKeys + Sends{{Qt::Key_A, 37}, {Qt::Key_D, 39}, {Qt::Key_Space, 17}} << 0;
    QTest::newRow("a key not named does not play")
        << Stored{{"KeysHit", "Space"}, {"KeysLeft", "Z"}}
        << Sends{{Qt::Key_Control, 0}, {Qt::Key_Left, 0}, {Qt::Key_Z, 37}, {Qt::Key_Right, 39}, {Qt::Key_Space, 17}}
        << 0;
    QTest::newRow("left and right swapped")
        << Stored{{"KeysLeft", "Right"}, {"KeysRight", "Left"}} << Sends{{Qt::Key_Right, 37}, {Qt::Key_Left, 39}} << 0;
    QTest::newRow("no key by that name") << Stored{{"KeysLeft", "A,Sideways"}} << kDefaultKeys + Sends{{Qt::Key_A, 0}}
                                         << 1;
    QTest::newRow("empty") << Stored{{"KeysRight", ""}} << kDefaultKeys << 1;
    QTest::newRow("a trailing comma") << Stored{{"KeysRight", "D,"}} << kDefaultKeys + Sends{{Qt::Key_D, 0}} << 1;
    QTest::newRow("a key with a modifier")
        << Stored{{"KeysHit", "Ctrl+A"}} << kDefaultKeys + Sends{{Qt::Key_A, 0}} << 1;
    QTest::newRow("pause, mute and the menu's keys stay the window's")
        << Stored{{"KeysLeft", "P"}, {"KeysRight", "M"}, {"KeysHit", "Esc"}}
        << kDefaultKeys + Sends{{Qt::Key_P, 0}, {Qt::Key_M, 0}, {Qt::Key_Escape, 0}} << 3;
    QTest::newRow("a key named twice plays for the first")
        << Stored{{"KeysLeft", "S"}, {"KeysHit", "S"}} << Sends{{Qt::Key_S, 37}, {Qt::Key_Control, 17}} << 1;
    QTest::newRow("a fallback key taken stays taken")
        << Stored{{"KeysLeft", "Right"}, {"KeysRight", "Sideways"}}
        << Sends{{Qt::Key_Right, 37}, {Qt::Key_Left, 0}, {Qt::Key_Control, 17}} << 1;
  }
  void keysPlayAsTheStoredValuesNameThem() {
    QFETCH(Stored, stored);
    QFETCH(Sends, sends);
    QFETCH(int, complaints);
    QStringList said;
    const KeyMap map = map_of(stored, said);
    for (const auto& [key, vk] : sends) {
      QVERIFY2(map.action(key) == vk, qPrintable(QString("key %1 sends %2").arg(key, 0, 16).arg(map.action(key))));
    }
    QVERIFY2(said.size() == complaints, qPrintable(said.join('\n')));
  }

  void aComplaintNamesTheValueAndTheKeysThatPlayInstead() {
    QStringList said;
    map_of({{"KeysHit", "Space,Jump"}}, said);
    QCOMPARE(said, QStringList({"KeysHit=\"Space,Jump\": \"Jump\" is no key; KeysHit keeps Control"}));
  }

  void theKeysOfEachBindingAreNamedForThePlayer() {
    QStringList said;
    const KeyMap map = map_of({{"KeysLeft", "left,a"}}, said);
    QCOMPARE(map.names(37), QString("A,Left"));
    QCOMPARE(map.names(17), QString("Control"));
  }

  // Through the settings file: its escapes undone, a value of another type left at the fallback.
  void theSettingsFileNamesTheKeys() {
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("keys.reg").toStdString();
    std::ofstream(file) << "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n"
                           "\"keysHit\"=\"Sp\\ace\"\n"
                           "\"KeysLeft\"=dword:00000041\n";
    FileSettings settings(file);
    const KeyMap map = KeyMap::read(settings);
    QCOMPARE(map.action(Qt::Key_Space), 17);
    QCOMPARE(map.action(Qt::Key_Control), 0);
    QCOMPARE(map.action(Qt::Key_Left), 37);
    QCOMPARE(map.action(Qt::Key_Right), 39);
  }
};

QTEST_GUILESS_MAIN(KeyMapTest)
#include "key_map_test.moc"
