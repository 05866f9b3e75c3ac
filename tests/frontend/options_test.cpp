// The command line: --zoom, --fullscreen, --help and --version, Qt's own options let
// through, and a wrong option answered with the usage and code 2. The real
// program is also started without any display, as from a bare terminal.
#include "options.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include "keys/window_keys.h"
#include "product/product.h"

using namespace zampo;

// Checks command-line handling at two levels. The parsing tests call parse_command_line in this
// process and read its result: an exit_code that is empty when the program should go on, the text
// to print, and the options found. The other two table-driven tests start the built program as a
// child process and compare its exit code and its two output streams. Qt Test runs a slot once for
// every row added by the slot of the same name ending in _data, so column names and types there
// must match the QFETCH lines.
class OptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void parsing_data() {
    QTest::addColumn<QStringList>("arguments");  // after the program's name
    QTest::addColumn<int>("zoom");               // -1: none given; 0: fit
    QTest::addColumn<int>("exitCode");           // -1: the program runs
    QTest::addColumn<QString>("output");         // a part of what is printed
    // An empty output expects nothing in particular, since contains("") holds for any text.
    QTest::newRow("nothing") << QStringList{} << -1 << -1 << "";
    QTest::newRow("--zoom 3") << QStringList{"--zoom", "3"} << 3 << -1 << "";
    QTest::newRow("--zoom=2") << QStringList{"--zoom=2"} << 2 << -1 << "";
    QTest::newRow("--zoom fit") << QStringList{"--zoom", "fit"} << 0 << -1 << "";
    QTest::newRow("the last zoom counts") << QStringList{"--zoom=2", "--zoom=1"} << 1 << -1 << "";
    // The value "offscreen" must go with -platform; counted on its own it would be a stray
    // argument and give code 2.
    QTest::newRow("Qt's own options pass")
        << QStringList{"-platform", "offscreen", "--zoom", "4", "-reverse"} << 4 << -1 << "";
    QTest::newRow("--help") << QStringList{"--help"} << -1 << 0 << "Usage: zampo [options]";
    // Help wins over a bad value beside it: 9 is out of range, yet the code is 0 and no zoom is
    // set.
    QTest::newRow("-h") << QStringList{"-h", "--zoom", "9"} << -1 << 0 << "--zoom <N>";
    QTest::newRow("--version") << QStringList{"--version"} << -1 << 0 << QString(kProgramVersion);
    QTest::newRow("zoom 5") << QStringList{"--zoom", "5"} << -1 << 2 << "--zoom takes 1 to 4 or fit, not \"5\"";
    // Zero is refused as input even though a parsed zoom of 0 means fit; the word "fit" is the way
    // to that value.
    QTest::newRow("zoom 0") << QStringList{"--zoom=0"} << -1 << 2 << "Usage: zampo";
    QTest::newRow("zoom not a number") << QStringList{"--zoom", "big"} << -1 << 2 << "not \"big\"";
    QTest::newRow("zoom without a value") << QStringList{"--zoom"} << -1 << 2 << "Missing value after '--zoom'";
    QTest::newRow("an unknown option") << QStringList{"--fast"} << -1 << 2 << "Unknown option 'fast'";
    // The valid --zoom 2 comes first, yet zoom is expected as -1: a refused command line hands
    // back no zoom.
    QTest::newRow("a stray argument") << QStringList{"--zoom", "2", "extra"} << -1 << 2 << "unexpected argument";
    QTest::newRow("--replay with --verify")
        << QStringList{"--replay", "a.replay", "--verify", "a.replay"} << -1 << 2 << "cannot go together";
    QTest::newRow("--verify without a file") << QStringList{"--verify"} << -1 << 2 << "Missing value after '--verify'";
    QTest::newRow("--to without --submit") << QStringList{"--to", "http://h/"} << -1 << 2 << "go with --submit";
    QTest::newRow("--name without --submit") << QStringList{"--name", "Pia"} << -1 << 2 << "go with --submit";
    QTest::newRow("--submit with --verify")
        << QStringList{"--submit", "a.replay", "--verify", "a.replay"} << -1 << 2 << "neither --replay nor --verify";
  }

  void recordFiles_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("replay");
    QTest::addColumn<QString>("verify");
    // QCOMPARE treats a null and an empty QString as equal, so "" here also matches an option that
    // was never set.
    QTest::newRow("nothing") << QStringList{} << ""
                             << "";
    QTest::newRow("--replay") << QStringList{"--replay", "games/1.replay"} << "games/1.replay"
                              << "";
    // The arguments are already split, so the space in the path stays part of one value.
    QTest::newRow("--verify=") << QStringList{"--verify=/tmp/x y.replay"} << ""
                               << "/tmp/x y.replay";
  }
  void recordFiles() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, replay);
    QFETCH(QString, verify);
    const CommandLine line = parse_command_line(QStringList{"zampo"} + arguments);
    // This tests whether a code is present, not whether it is zero: an exit_code of 0, as --help
    // gives, would fail here too.
    QVERIFY2(!line.exit_code, qPrintable(line.output));
    QCOMPARE(line.options.replay_file, replay);
    QCOMPARE(line.options.verify_file, verify);
  }

  // --to and --name are null when not given, so that the kept ones serve.
  void submitTakesItsHallAndNameOnlyWhenGiven() {
    CommandLine line = parse_command_line({"zampo", "--submit", "a.replay"});
    QVERIFY2(!line.exit_code, qPrintable(line.output));
    QCOMPARE(line.options.submit_file, QString("a.replay"));
    // isNull, not a comparison with "", because only that tells an option not given from one given
    // empty.
    QVERIFY(line.options.submit_server.isNull());
    QVERIFY(line.options.submit_name.isNull());
    // Values are given here both after "=" and as a separate argument, and on both sides of
    // --submit, so neither form nor order may matter.
    line = parse_command_line({"zampo", "--name=Pia B", "--submit", "a.replay", "--to", "http://h:1/"});
    QVERIFY2(!line.exit_code, qPrintable(line.output));
    QCOMPARE(line.options.submit_server, QString("http://h:1/"));
    QCOMPARE(line.options.submit_name, QString("Pia B"));
  }
  void parsing() {
    QFETCH(QStringList, arguments);
    QFETCH(int, zoom);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    // A full path stands in for the program's name; the rows expecting "Usage: zampo" thus also
    // check that the usage leaves the directory out.
    const CommandLine line = parse_command_line(QStringList{"/usr/lib/games/zampo"} + arguments);
    // An empty optional becomes -1, which cannot be mistaken for the codes 0 and 2 or for a zoom
    // of 0.
    QCOMPARE(line.exit_code.value_or(-1), exitCode);
    QCOMPARE(line.options.zoom.value_or(-1), zoom);
    QVERIFY2(line.output.contains(output), qPrintable(line.output));
    // A wrong option is shown with the usage that would have been right.
    if (exitCode == 2) QVERIFY2(line.output.contains("--help"), qPrintable(line.output));
  }

  void fullscreen_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fullscreen");
    QTest::newRow("nothing") << QStringList{} << false;
    QTest::newRow("--fullscreen") << QStringList{"--fullscreen"} << true;
    QTest::newRow("with a zoom") << QStringList{"--zoom", "2", "--fullscreen"} << true;
    QTest::newRow("a zoom alone") << QStringList{"--zoom", "2"} << false;
  }
  void fullscreen() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, fullscreen);
    const CommandLine line = parse_command_line(QStringList{"zampo"} + arguments);
    QVERIFY(!line.exit_code);
    QCOMPARE(line.options.fullscreen, fullscreen);
    // Independent of the row: the help must name both the option and the key F11.
    const QString help = parse_command_line({"zampo", "--help"}).output;
    QVERIFY2(help.contains("--fullscreen") && help.contains("F11"), qPrintable(help));
  }

  // Started from a terminal without any display: the answers come, and no
  // connection to a display is tried (which would end the program otherwise).
  void theProgramAnswersWithoutADisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "--version"
                            << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0
                               << QString("%1 %2\n").arg(kApplicationTitle, kProgramVersion) << "";
    // The message and the usage are matched as one piece, so the usage must begin on the line
    // right after the error.
    QTest::newRow("a wrong option") << QStringList{"--colour"} << 2 << ""
                                    << "zampo: Unknown option 'colour'.\nUsage: zampo [options]";
    QTest::newRow("a wrong zoom") << QStringList{"--zoom", "7"} << 2 << ""
                                  << "--zoom <N>";
    QTest::newRow("--verify of a missing file") << QStringList{"--verify", "/nonexistent/1.replay"} << 2 << ""
                                                << "/nonexistent/1.replay: No such file";
    // A missing record must be reported before any window is needed; with no display to open, the
    // program could not get further.
    QTest::newRow("--replay of a missing file") << QStringList{"--replay", "/nonexistent/1.replay"} << 2 << ""
                                                << "/nonexistent/1.replay: No such file";
    QTest::newRow("--verify of a record")
        << QStringList{"--verify", ZAMPO_SHORT_RECORD} << 0 << "every tick and draw matched\nrerun"
        << "";
    // Two presses of two keys, the first 8 s in; no note struck.
    QTest::newRow("--verify's figures")
        << QStringList{"--verify", ZAMPO_SHORT_RECORD} << 0
        << " times real time\n"
           "seeds 7: from 0 to 18 us after their handlers' times on the clock (allowed -1000 to 10000)\n"
           "presses 2; the shortest gap between two presses of one key: none\n"
           "the shortest time from a note in row 4 to the strike that knocks it: none\n"
           "the busiest second (a window sliding over the presses): 1 presses, from 0:08.000\n"
           "verified\n"
        << "";
  }
  void theProgramAnswersWithoutADisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: if the test run had it set to offscreen, a program that wrongly
    // opened a display would still succeed and the test would not notice.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(ZAMPO_PROGRAM, arguments);
    // False if the program could not be started or still runs after 20 seconds, so a hang fails
    // the test instead of blocking it.
    QVERIFY(program.waitForFinished(20000));
    // Plain stdout and stderr are macros of the C library, hence the longer names.
    const QString stdout_text = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString stderr_text = QString::fromLocal8Bit(program.readAllStandardError());
    // Checked before the code, because exitCode means something only after a normal exit.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    // An empty expected text would match anything below, so these two lines make sure the stream
    // that should be silent really is: errors on success, normal output on failure.
    if (exitCode == 0) QCOMPARE(stderr_text, QString());
    if (exitCode != 0) QCOMPARE(stdout_text, QString());
    QVERIFY2(stdout_text.contains(out), qPrintable(stdout_text));
    QVERIFY2(stderr_text.contains(err), qPrintable(stderr_text));
  }

  // --help shows the keys that play, as the settings file chooses them, the file, and what in it cannot serve.
  void helpShowsTheKeysInUseAndTheirFile_data() {
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("said");
    // Lower case and a space after the comma are accepted, and the help prints the names in their
    // full form. The two directions have no line in the file and show their defaults.
    QTest::newRow("a value of more keys")
        << QByteArray("\"KeysHit\"=\"ctrl, space\"\n")
        << QStringList{"move left:  Left             (KeysLeft)", "move right: Right            (KeysRight)",
                       "hammer:     Control,Space    (KeysHit)"}
        << QString();
    // Right is the only key of KeysRight, so KeysLeft cannot take it: both keep their defaults,
    // the reason goes to stderr, and the exit code stays 0.
    QTest::newRow("a value that would leave right with no key")
        << QByteArray("\"KeysLeft\"=\"Right\"\n")
        << QStringList{"move left:  Left             (KeysLeft)", "move right: Right            (KeysRight)",
                       "hammer:     Control          (KeysHit)"}
        << QString("KeysLeft=\"Right\": Right stays with KeysRight; KeysLeft keeps Left\n");
  }
  void helpShowsTheKeysInUseAndTheirFile() {
    QFETCH(QByteArray, values);
    QFETCH(QStringList, shown);
    QFETCH(QString, said);
    QTemporaryDir config;
    // QFile does not create missing directories, so the folder must exist before the file is
    // opened.
    QVERIFY(QDir().mkpath(config.filePath("Tramonto")));
    const QString path = config.filePath("Tramonto/ZampoVistalunga.reg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The values belong to the section named on the line above them, so the header has to be
    // written first.
    file.write("[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n" + values);
    // Closing flushes the buffered text; the child started below could otherwise read an
    // incomplete file.
    file.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    // Points the child at the temporary folder, so the settings of whoever runs the test have no
    // influence.
    env.insert("XDG_CONFIG_HOME", config.path());
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(ZAMPO_PROGRAM, {"--help"});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 0);
    // Compared whole, not by a part: a row with an empty text requires that nothing at all is
    // said.
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), said);
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    // The window's own keys, as the engine's table has them.
    const QString window_keys = QString::fromStdString(window_keys_help(FrontEnd::Desktop));
    // The path is looked for as well, so the help must name the very file written above.
    for (const QString& part : shown + QStringList{path, window_keys}) {
      QVERIFY2(out.contains(part), qPrintable(part + " not in:\n" + out));
    }
  }
};

// Without a GUI application object, so the test itself needs no display either.
QTEST_GUILESS_MAIN(OptionsTest)
#include "options_test.moc"
