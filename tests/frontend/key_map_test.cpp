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

// What plays when nothing is stored: 37 for KeysLeft, 39 for KeysRight, 17 for KeysHit. Rows
// append further pairs with +, which adds checks and replaces none, so a row where a default key
// changes lists its pairs in full.
const Sends kDefaultKeys = {{Qt::Key_Left, 37}, {Qt::Key_Right, 39}, {Qt::Key_Control, 17}};

// Builds a KeyMap from a plain map instead of a settings file. A name that is not in the map gives
// nullopt, which differs from a stored empty string: the first is silent, the second draws a
// complaint.
KeyMap map_of(const Stored& stored, QStringList& complaints) {
  return KeyMap::from(
      [&](const char* name) -> std::optional<std::string> {
        const auto it = stored.find(name);
        return it == stored.end() ? std::nullopt : std::optional(it->second);
      },
      complaints);
}

}  // namespace

// Lets a Stored travel in a test data column. The alias is needed because the comma in the map's
// type would split the macro's argument.
Q_DECLARE_METATYPE(Stored)

class KeyMapTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives the stored values, the code each key must send (0 for none) and the number of
  // complaints; their wording is checked by the next test.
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
    // A stored value replaces the default instead of adding to it: Control and Left fall silent,
    // while KeysRight, not stored, keeps its arrow.
    QTest::newRow("a key not named does not play")
        << Stored{{"KeysHit", "Space"}, {"KeysLeft", "Z"}}
        << Sends{{Qt::Key_Control, 0}, {Qt::Key_Left, 0}, {Qt::Key_Z, 37}, {Qt::Key_Right, 39}, {Qt::Key_Space, 17}}
        << 0;
    QTest::newRow("left and right swapped")
        << Stored{{"KeysLeft", "Right"}, {"KeysRight", "Left"}} << Sends{{Qt::Key_Right, 37}, {Qt::Key_Left, 39}} << 0;
    // One bad name voids the whole value, so A does not play either and KeysLeft goes back to its
    // arrow.
    QTest::newRow("no key by that name") << Stored{{"KeysLeft", "A,Sideways"}} << kDefaultKeys + Sends{{Qt::Key_A, 0}}
                                         << 1;
    QTest::newRow("empty") << Stored{{"KeysRight", ""}} << kDefaultKeys << 1;
    // The comma leaves an empty name behind it, which voids the value although D alone would do.
    QTest::newRow("a trailing comma") << Stored{{"KeysRight", "D,"}} << kDefaultKeys + Sends{{Qt::Key_D, 0}} << 1;
    QTest::newRow("a key with a modifier")
        << Stored{{"KeysHit", "Ctrl+A"}} << kDefaultKeys + Sends{{Qt::Key_A, 0}} << 1;
    QTest::newRow("pause, mute and the menu's keys stay the window's")
        << Stored{{"KeysLeft", "P"}, {"KeysRight", "M"}, {"KeysHit", "Esc"}}
        << kDefaultKeys + Sends{{Qt::Key_P, 0}, {Qt::Key_M, 0}, {Qt::Key_Escape, 0}} << 3;
    QTest::newRow("the Records list's key stays the window's")
        << Stored{{"KeysHit", "F5"}} << kDefaultKeys + Sends{{Qt::Key_F5, 0}} << 1;
    // KeysLeft comes first and gets S; KeysHit is left with nothing and returns to Control.
    QTest::newRow("a key named twice plays for the first")
        << Stored{{"KeysLeft", "S"}, {"KeysHit", "S"}} << Sends{{Qt::Key_S, 37}, {Qt::Key_Control, 17}} << 1;
    // Each binding takes another's default. This works without complaint because every default has
    // been given up by its own binding.
    QTest::newRow("three keys turned round")
        << Stored{{"KeysLeft", "Control"}, {"KeysRight", "Left"}, {"KeysHit", "Right"}}
        << Sends{{Qt::Key_Control, 37}, {Qt::Key_Left, 39}, {Qt::Key_Right, 17}} << 0;
    // KeysRight is not stored and so still holds its arrow, unlike in the swap above, where both
    // values are stored.
    QTest::newRow("left takes the right arrow alone: right keeps it")
        << Stored{{"KeysLeft", "Right"}} << kDefaultKeys << 1;
    QTest::newRow("a key among others that another binding keeps")
        << Stored{{"KeysLeft", "A,Right"}} << kDefaultKeys + Sends{{Qt::Key_A, 0}} << 1;
    QTest::newRow("hit takes the left arrow alone: left keeps it") << Stored{{"KeysHit", "Left"}} << kDefaultKeys << 1;
    // Sideways fails, so KeysRight falls back to the right arrow. KeysLeft had claimed that arrow
    // and must give it up, falling back in turn: two complaints from one bad name.
    QTest::newRow("right's value cannot serve: its arrow comes back from left")
        << Stored{{"KeysLeft", "Right"}, {"KeysRight", "Sideways"}} << kDefaultKeys << 2;
    // KeysLeft has already named Right, which voids KeysRight's value, D included. The fallback
    // then needs the right arrow, so KeysLeft loses it as well.
    QTest::newRow("right names left's key: its arrow comes back from left")
        << Stored{{"KeysLeft", "Right"}, {"KeysRight", "Right,D"}} << kDefaultKeys + Sends{{Qt::Key_D, 0}} << 2;
    // KeysLeft cannot have Right and returns to the left arrow, which KeysHit had claimed, so
    // KeysHit returns to Control. A fallback can thus set off another one.
    QTest::newRow("left's arrow coming back pushes out hit")
        << Stored{{"KeysLeft", "Right"}, {"KeysHit", "Left"}} << kDefaultKeys << 2;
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
    // Whatever is stored, no binding may end up without a key, or the game could not be played.
    for (int vk : {37, 39, 17}) QVERIFY2(!map.names(vk).isEmpty(), qPrintable(QString("%1 has no key").arg(vk)));
  }

  // The texts are compared whole and in order, so a row also fixes which complaint comes first.
  void aComplaintSaysWhyAndWhatPlaysInstead_data() {
    QTest::addColumn<Stored>("stored");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("no key") << Stored{{"KeysHit", "Space,Jump"}}
                            << QStringList{"KeysHit=\"Space,Jump\": \"Jump\" is no key; KeysHit keeps Control"};
    // The value is quoted as stored, with a small p, but the key is called by its usual name, P.
    QTest::newRow("the window's key") << Stored{{"KeysRight", "D,p"}}
                                      << QStringList{
                                             "KeysRight=\"D,p\": P is the window's own key; KeysRight keeps Right"};
    QTest::newRow("a key another binding keeps")
        << Stored{{"KeysLeft", "Right"}}
        << QStringList{"KeysLeft=\"Right\": Right stays with KeysRight; KeysLeft keeps Left"};
    // KeysRight's complaint comes first, because only its fallback takes the arrow away from
    // KeysLeft.
    QTest::newRow("a key an earlier value names, then the arrow it takes back")
        << Stored{{"KeysLeft", "Right"}, {"KeysRight", "Right,D"}}
        << QStringList{"KeysRight=\"Right,D\": KeysLeft already names Right; KeysRight keeps Right",
                       "KeysLeft=\"Right\": Right stays with KeysRight; KeysLeft keeps Left"};
    // "ctrl" and "Control" are one key, so the second is a duplicate. KeysHit has Space and does
    // not need Control back.
    QTest::newRow("Control by its name")
        << Stored{{"KeysLeft", "ctrl"}, {"KeysRight", "Control"}, {"KeysHit", "Space"}}
        << QStringList{"KeysRight=\"Control\": KeysLeft already names Control; KeysRight keeps Right"};
    // The longest text that is not cut; from 41 characters on, an ellipsis and the length are
    // added.
    QTest::newRow("forty characters are shown whole")
        << Stored{{"KeysLeft", std::string(40, 'Q')}}
        << QStringList{"KeysLeft=\"" + QString(40, 'Q') + "\": \"" + QString(40, 'Q') +
                       "\" is no key; KeysLeft keeps Left"};
    const QString cut = "\"" + QString(40, 'Q') + "\u2026\"";
    // Value and name are cut separately: "A," and 38 Qs make the value's 40 characters, while the
    // name shows 40 Qs. The lengths given are those before cutting, 1000002 and 1000000.
    QTest::newRow("a long value and name are cut, with their lengths")
        << Stored{{"KeysLeft", "A," + std::string(1000000, 'Q')}}
        << QStringList{"KeysLeft=\"A," + QString(38, 'Q') + "\u2026\" (1000002 characters): " + cut +
                       " (1000000 characters) is no key; KeysLeft keeps Left"};
    // "%2" looks like a placeholder of QString::arg(), so text from the settings must not be taken
    // for one while the message is put together.
    QTest::newRow("a long value with a percent sign")
        << Stored{{"KeysLeft", "%2" + std::string(50, 'Q')}}
        << QStringList{"KeysLeft=\"%2" + QString(38, 'Q') + "\u2026\" (52 characters): \"%2" + QString(38, 'Q') +
                       "\u2026\" (52 characters) is no key; KeysLeft keeps Left"};
    // U+1D11E, two UTF-16 units, counts and is cut as one character.
    QTest::newRow("a character beyond 16 bits is one")
        << Stored{{"KeysHit", std::string(39, 'Q') + "\U0001D11E\U0001D11E"}}
        << QStringList{"KeysHit=\"" + QString(39, 'Q') + "\U0001D11E\u2026\" (41 characters): \"" + QString(39, 'Q') +
                       "\U0001D11E\u2026\" (41 characters) is no key; KeysHit keeps Control"};
  }
  void aComplaintSaysWhyAndWhatPlaysInstead() {
    QFETCH(Stored, stored);
    QFETCH(QStringList, said);
    QStringList complaints;
    // Only the complaints matter here; the map itself is dropped.
    map_of(stored, complaints);
    QCOMPARE(complaints, said);
  }

  void theKeysOfEachBindingAreNamedForThePlayer() {
    QStringList said;
    const KeyMap map = map_of({{"KeysLeft", "left,a"}}, said);
    // Stored as "left,a": the names come out neither in the stored order nor in the stored
    // spelling.
    QCOMPARE(map.names(37), QString("A,Left"));
    QCOMPARE(map.names(17), QString("Control"));
  }

  // Through the settings file: its escapes undone, a value of another type left at the fallback.
  void theSettingsFileNamesTheKeys() {
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("keys.reg").toStdString();
    // The value's name differs in case from KeysHit and must still be found, and "Sp\ace" must
    // read as Space. The unnamed stream is closed at the end of this statement, so the file is
    // complete before FileSettings opens it.
    std::ofstream(file) << "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n"
                           "\"keysHit\"=\"Sp\\ace\"\n"
                           "\"KeysLeft\"=dword:00000041\n";
    FileSettings settings(file);
    const KeyMap map = KeyMap::read(settings);
    QCOMPARE(map.action(Qt::Key_Space), 17);
    // Space has replaced Control, which shows that the stored value was really read.
    QCOMPARE(map.action(Qt::Key_Control), 0);
    // The dword is not text, so KeysLeft keeps its arrow.
    QCOMPARE(map.action(Qt::Key_Left), 37);
    QCOMPARE(map.action(Qt::Key_Right), 39);
  }
};

QTEST_GUILESS_MAIN(KeyMapTest)
#include "key_map_test.moc"
