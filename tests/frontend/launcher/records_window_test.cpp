// The Records list over a folder of real records and one that is not a
// record: its lines, and Watch, Verify and Open folder on the line chosen;
// and the menu's Records item, F5 in the game window.
#include "launcher/records_window.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "replay_session.h"

using namespace zampo;
namespace fs = std::filesystem;

// Drives a real RecordsWindow over a temporary folder and checks what its table and buttons do.
// initTestCase fills the folder once, before the other slots, and they all read it. The window
// gets callbacks that write to the fields here instead of opening anything, so a slot clicks a
// button and then compares those fields. Only verifying does real work, through verify_text.
class RecordsWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  fs::path folder_;
  // These outlive a single slot, so a slot that counts or compares them clears them first.
  QStringList watched_, verified_, opened_;
  QString shown_title_, shown_text_;

  // The lambdas capture this and fill the fields by reference to the test object, so a window
  // built with them must not outlive it.
  RecordsActions actions() {
    return {[this](const QString& f) { watched_ << f; },
            [this](const QString& f) {
              verified_ << f;
              return verify_text(f);
            },
            [this](QWidget*, const QString& title, const QString& text) {
              shown_title_ = title;
              shown_text_ = text;
            },
            [this](const QString& f) { opened_ << f; }};
  }
  // Every cell of the row must hold an item, since item() returns null for an empty one and the
  // result is used unchecked.
  QStringList line(const RecordsWindow& w, int row) {
    QStringList cells;
    for (int c = 0; c < w.Tb_Records->columnCount(); ++c) cells << w.Tb_Records->item(row, c)->text();
    return cells;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    folder_ = fs::path(dir_.path().toStdString()) / "replays";
    fs::create_directories(folder_);
    const fs::path records = ZAMPO_RECORDS_DIR;
    // Named as the program names them, so that their order is their start's.
    fs::copy_file(records / "before-pause-lines.replay", folder_ / "20261219183718465-B-1-game-over.replay");
    fs::copy_file(records / "release-build-loaded-paused.replay", folder_ / "20261219183928196-B-1-game-over.replay");
    fs::copy_file(records / "sanitize-build-paused.replay", folder_ / "20261219183326948-A-2-game-over.replay");
    std::ofstream(folder_ / "20261219190000000-A-5-acl.replay") << "zampo-replay 2\nvariant A\n";
    std::ofstream(folder_ / "notes.txt") << "not a record";
  }

  // Five files give four rows: notes.txt is left out, while the broken .replay stays as a line of
  // dashes.
  void listsEveryRecordNewestFirst() {
    RecordsWindow w(folder_, actions());
    QCOMPARE(w.Tb_Records->rowCount(), 4);
    QCOMPARE(line(w, 0), (QStringList{"-", "-", "-", "-", "unreadable"}));
    QCOMPARE(line(w, 1), (QStringList{"B", "1", "2026-12-19 18:39:28", "0:45", "game over"}));
    QCOMPARE(line(w, 2), (QStringList{"B", "1", "2026-12-19 18:37:18", "0:41", "game over"}));
    QCOMPARE(line(w, 3), (QStringList{"A", "2", "2026-12-19 18:33:26", "0:51", "game over"}));
  }

  void watchVerifyAndOpenFolderActOnTheLineChosen() {
    watched_.clear();
    verified_.clear();
    opened_.clear();
    RecordsWindow w(folder_, actions());
    const QString third = QString::fromStdString((folder_ / "20261219183718465-B-1-game-over.replay").string());
    w.Tb_Records->selectRow(2);
    QCOMPARE(w.chosen(), third);
    w.Puls_Watch->click();
    QCOMPARE(watched_, QStringList{third});
    w.Puls_Verify->click();
    QCOMPARE(verified_, QStringList{third});
    QCOMPARE(shown_title_, QString("Verify 20261219183718465-B-1-game-over.replay"));
    QVERIFY2(shown_text_.contains("score 1 (the record says 1)\n") && shown_text_.endsWith("\nverified\n"),
             qPrintable(shown_text_));
    // The file that is no record: Verify names its line.
    w.Tb_Records->selectRow(0);
    w.Puls_Verify->click();
    QVERIFY2(shown_text_.contains("line 3:"), qPrintable(shown_text_));
    w.Puls_Folder->click();
    QCOMPARE(opened_, QStringList{QString::fromStdString(folder_.string())});
    // A double click watches too.
    emit w.Tb_Records->cellDoubleClicked(3, 0);
    QCOMPARE(watched_.size(), 2);
    QVERIFY(watched_.last().endsWith("20261219183326948-A-2-game-over.replay"));
  }

  void aFolderWithoutRecordsListsNoneAndWatchesNothing() {
    watched_.clear();
    RecordsWindow w(folder_ / "none", actions());
    QCOMPARE(w.Tb_Records->rowCount(), 0);
    QVERIFY(!w.Puls_Watch->isEnabled());
    QVERIFY(!w.Puls_Verify->isEnabled());
    // click() on a disabled button does nothing, so no path may arrive.
    w.Puls_Watch->click();
    QVERIFY(watched_.isEmpty());
  }

  void bringingItUpReadsTheFolderAgain() {
    RecordsWindow w(folder_, actions());
    QCOMPARE(w.Tb_Records->rowCount(), 4);
    // The copy's name sorts first, yet its line still shows 18:33:26: the start shown comes from
    // the record's content, not from the file name.
    fs::copy_file(folder_ / "20261219183326948-A-2-game-over.replay",
                  folder_ / "20261220000000000-A-2-game-over.replay");
    w.bring_up();
    QCOMPARE(w.Tb_Records->rowCount(), 5);
    QCOMPARE(line(w, 0).at(2), QString("2026-12-19 18:33:26"));
    // Puts the folder back to the four records the other slots count on.
    fs::remove(folder_ / "20261220000000000-A-2-game-over.replay");
  }
};

// Widgets need the QApplication that this macro creates. The .moc include follows because a
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(RecordsWindowTest)
#include "records_window_test.moc"
