// The desktop's side of the keys: Qt's keys as the engine's codes, so that the
// names the engine accepts are every name the window can tell, and the map
// read from the settings file.
#include "key_map.h"

#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "file_settings.h"
#include "keys/key_names.h"

using namespace zampo;

class KeyMapTest : public QObject {
  Q_OBJECT

 private slots:
  // Every name the engine accepts is a key the window can tell, and means what
  // Qt's own name says: a settings file written for Qt's names keeps its meaning.
  void everyNameIsAQtKeyOfTheSameMeaning() {
    for (const KeyName& k : key_names()) {
      const QString name = QString::fromUtf8(k.name.data(), static_cast<qsizetype>(k.name.size()));
      const int qt_key = qt_key_of(k.code);
      QVERIFY2(qt_key != 0, qPrintable(name));
      QCOMPARE(engine_key(qt_key), k.code);
      const QKeySequence qt_reads = QKeySequence::fromString(name, QKeySequence::PortableText);
      const bool qt_knows = qt_reads.count() == 1 && qt_reads[0].key() != Qt::Key_unknown;
      if (qt_knows) {
        QVERIFY2(qt_reads[0].keyboardModifiers() == Qt::NoModifier, qPrintable(name));
        QVERIFY2(engine_key(qt_reads[0].key()) == k.code, qPrintable(name));
      }
      // A key's first name is Qt's.
      if (std::string_view(key_name(k.code)) == k.name)
        QCOMPARE(QKeySequence(qt_key).toString(QKeySequence::PortableText), name);
    }
  }

  void everyQtKeyTranslatedHasAName() {
    for (const QtKey& k : qt_named_keys()) QVERIFY2(!key_name(k.code).empty(), qPrintable(QString::number(k.code)));
    const QList<QPair<int, int>> keys = {{Qt::Key_A, 65},       {Qt::Key_Z, 90},       {Qt::Key_0, 48},
                                         {Qt::Key_9, 57},       {Qt::Key_F1, 112},     {Qt::Key_F24, 135},
                                         {Qt::Key_Enter, 13},   {Qt::Key_Return, 13},  {Qt::Key_Super_L, 91},
                                         {Qt::Key_Control, 17}, {Qt::Key_Escape, 27},  {Qt::Key_Semicolon, 186},
                                         {Qt::Key_Colon, 0},    {Qt::Key_Comma, 0},    {Qt::Key_F25, 0},
                                         {Qt::Key_Eacute, 0},   {Qt::Key_CapsLock, 0}, {Qt::Key_unknown, 0}};
    for (const auto& [qt_key, code] : keys) QCOMPARE(engine_key(qt_key), code);
  }

  void theMenusShortcutsAreTheTablesKeys() {
    QCOMPARE(window_shortcut(WindowAction::About), QKeySequence(Qt::Key_F1));
    QCOMPARE(window_shortcut(WindowAction::Readme), QKeySequence(Qt::Key_F2));
    QCOMPARE(window_shortcut(WindowAction::Whatsnew), QKeySequence(Qt::Key_F3));
    QCOMPARE(window_shortcut(WindowAction::Manual), QKeySequence(Qt::Key_F4));
    QCOMPARE(window_shortcut(WindowAction::Exit), QKeySequence(Qt::Key_Escape));
  }

  // Through the settings file: its escapes undone, a value of another type left at the default.
  void theSettingsFileNamesTheKeys() {
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("keys.reg").toStdString();
    std::ofstream(file) << "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n"
                           "\"keysHit\"=\"Sp\\ace\"\n"
                           "\"KeysLeft\"=dword:00000041\n";
    FileSettings settings(file);
    const KeyMap map = read_key_map(settings);
    QCOMPARE(map.action(engine_key(Qt::Key_Space)), 17);
    QCOMPARE(map.action(engine_key(Qt::Key_Control)), 0);
    QCOMPARE(map.action(engine_key(Qt::Key_Left)), 37);
    QCOMPARE(map.action(engine_key(Qt::Key_Right)), 39);
  }
};

QTEST_GUILESS_MAIN(KeyMapTest)
#include "key_map_test.moc"
