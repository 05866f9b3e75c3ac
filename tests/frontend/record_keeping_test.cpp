// The program's keeping of its records: written once the handler that ended
// the game has returned, at once while the window closes, and a failure said
// once only.
#include "record_keeping.h"

#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "record_files.h"

using namespace zampo;
namespace fs = std::filesystem;

namespace {

replay::Record a_game(const std::string& started, int score) {
  replay::Record r;
  r.started = started;
  r.program = "test";
  r.score = score;
  r.ending = replay::Ending::GameOver;
  replay::Event release;
  release.kind = replay::EventKind::MouseUp;
  release.target = Puls_GameA;
  r.events.push_back(release);
  return r;
}

std::size_t files_in(const fs::path& folder) {
  std::error_code ec;
  std::size_t n = 0;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it) ++n;
  return n;
}

}  // namespace

class RecordKeepingTest : public QObject {
  Q_OBJECT

 private slots:
  void aRecordIsWrittenOnceTheHandlerHasReturned() {
    QTemporaryDir dir;
    const fs::path folder = fs::path(dir.path().toStdString()) / "replays";
    RecordKeeping keeping(folder);
    const replay::RecorderHooks hooks = keeping.hooks();
    hooks.finished(a_game("2026-01-02T10:00:00.000", 7));
    QCOMPARE(files_in(folder), std::size_t{0});
    QTRY_COMPARE(files_in(folder), std::size_t{1});
    QVERIFY(fs::exists(folder / "20260102100000000-A-7-game-over.replay"));
    // While the window closes there is no event loop left to wait for.
    keeping.closing();
    hooks.finished(a_game("2026-01-02T10:05:00.000", 9));
    QCOMPARE(files_in(folder), std::size_t{2});
    // The header's time comes from the local clock, as ISO text with milliseconds.
    QVERIFY(QDateTime::fromString(QString::fromStdString(hooks.started_at()), Qt::ISODateWithMs).isValid());
  }

  void aRecordThatCannotBeWrittenIsSaidOnce() {
    QTemporaryDir dir;
    // A file where the folder should be: nothing can be written below it.
    const fs::path blocker = fs::path(dir.path().toStdString()) / "blocker";
    std::ofstream(blocker) << "x";
    RecordKeeping keeping(blocker / "replays");
    QStringList said;
    keeping.report = [&](const std::string& line) { said << QString::fromStdString(line); };
    keeping.closing();
    const replay::RecorderHooks hooks = keeping.hooks();
    hooks.finished(a_game("2026-01-02T10:00:00.000", 7));
    hooks.finished(a_game("2026-01-02T10:05:00.000", 8));
    hooks.dropped("the game was too long to record");
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].startsWith("The game's record was not kept: ") && said[0].contains("blocker"),
             qPrintable(said[0]));
  }
};

QTEST_MAIN(RecordKeepingTest)
#include "record_keeping_test.moc"
