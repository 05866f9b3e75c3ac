// --submit, the real program against a listener of the test's own that takes
// the request as a hall would and gives a canned answer: the request's JSON,
// the key, name and hall kept for later submissions, the hall's answers said,
// what is refused before anything is sent, and https spoken over TLS.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "file_settings.h"
#include "settings/hall_values.h"

using namespace zampo;

namespace {

// One request as the listener received it.
struct Received {
  QByteArray head;  // request line and headers
  // Holds exactly as many bytes as Content-Length announced; bytes after that are not kept.
  QByteArray body;
};

// Takes each connection's request and answers it with status and answer; a
// connection that opens with a TLS handshake is noted and closed.
class FixtureHall : public QObject {
 public:
  // Read when a request is complete, not when the connection opens, so a test can change status
  // and answer between two submissions to the same listener.
  int status = 201;
  QByteArray answer = R"({"id":"r1","rank":3,"url":"/api/records/r1"})";
  QList<Received> requests;
  // The raw first bytes of each connection that began as TLS. Such a connection never reaches
  // requests, so the two lists together count what was sent.
  QList<QByteArray> handshakes;

  // Listens on a port the system picks, since listen() gets none; url() and port() hand it on. A
  // failed QVERIFY here only leaves the constructor, and the test function then goes on with a
  // failure noted.
  FixtureHall() {
    QVERIFY(server_.listen(QHostAddress::LocalHost));
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      // One newConnection signal may stand for several waiting connections, so all are fetched.
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { take(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QString url() const { return QString("http://127.0.0.1:%1").arg(server_.serverPort()); }
  quint16 port() const { return server_.serverPort(); }

 private:
  // Runs on every readyRead and may see only part of a request, so the bytes gather in pending_
  // until head and body are whole.
  void take(QTcpSocket* socket) {
    // Makes an empty entry for a new socket. The reference is good only until the entry is removed
    // below, so the body is copied into requests first.
    QByteArray& got = pending_[socket];
    got += socket->readAll();
    // 0x16 is the content type of a TLS handshake record. A plain HTTP request starts with the
    // letters of its method, so the first byte tells them apart.
    if (got.startsWith('\x16')) {
      handshakes << got;
      socket->abort();
      return;
    }
    const qsizetype end = got.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QByteArray head = got.left(end);
    // Stays 0 without a Content-Length header; the request then counts as complete at the blank
    // line.
    qsizetype length = 0;
    for (const QByteArray& line : head.split('\n')) {
      // The header's name with its colon is 15 characters, and trimmed() also takes off the '\r'
      // that splitting at '\n' leaves: "Content-Length: 42\r" gives 42.
      if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
    }
    // The 4 is the blank line's "\r\n\r\n". With the head ending at 100 and a length of 42,
    // nothing is answered before 146 bytes are in.
    if (got.size() < end + 4 + length) return;
    requests << Received{head, got.mid(end + 4, length)};
    pending_.remove(socket);
    socket->write(QString("HTTP/1.1 %1 Answer\r\nContent-Type: application/json\r\nContent-Length: %2\r\n"
                          "Connection: close\r\n\r\n")
                      .arg(status)
                      .arg(answer.size())
                      .toLatin1() +
                  answer);
    // Closes only after the answer has been written out; abort() here could lose it.
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> pending_;
};

// What one run of the program left behind. The default code of -1 stands for a run that did not
// end in time, and no test expects it.
struct Run {
  int code = -1;
  QString out, err;
};

}  // namespace

class HallSubmitTest : public QObject {
  Q_OBJECT

  const QString record_ = ZAMPO_SHORT_RECORD;

  // The program with --submit and the arguments, its settings under config,
  // without a display; the test's event loop serves the listener meanwhile.
  Run submit(const QTemporaryDir& config, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables the program cannot lean on the display of whoever runs the tests.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    // Gives each config directory its own settings, so a test decides whether two runs share a
    // key, and the user's real settings stay out of it.
    env.insert("XDG_CONFIG_HOME", config.path());
    QProcess program;
    program.setProcessEnvironment(env);
    // Set up before the start, so the signal cannot be missed.
    QSignalSpy finished(&program, &QProcess::finished);
    program.start(ZAMPO_PROGRAM, QStringList{"--submit"} + arguments);
    // wait() runs the event loop, which FixtureHall needs in order to answer. A blocking
    // waitForFinished() would stall both sides, as the listener lives in this same thread.
    if (!finished.wait(40000)) {
      program.kill();
      program.waitForFinished();
      return {};
    }
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
  }

  // Opens the settings file anew on each call, so it sees what the program, a separate process,
  // wrote last. A value that was not kept comes back as nullopt.
  static std::optional<std::string> kept(const QTemporaryDir& config, const char* name) {
    return FileSettings((config.path() + "/Tramonto/ZampoVistalunga.reg").toStdString()).read_text(name);
  }

  QByteArray record_text() const {
    QFile file(record_);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private slots:
  void theFirstSubmissionKeepsKeyNameAndHallForTheNext() {
    FixtureHall hall;
    QTemporaryDir config;
    const Run first = submit(config, {record_, "--to", hall.url(), "--name", "Pia B.-2_x"});
    // Compared before the exit code, so that a failure shows the program's own message.
    QCOMPARE(first.err, QString());
    QCOMPARE(first.code, 0);
    // The hall's answer has only a path, "/api/records/r1"; the program puts the hall's address in
    // front of it.
    QCOMPARE(first.out, "Submitted: rank 3.\n" + hall.url() + "/api/records/r1\n");
    QCOMPARE(hall.requests.size(), 1);
    const Received& request = hall.requests[0];
    QVERIFY2(request.head.startsWith("POST /api/records HTTP/1.1\r\n"), request.head.constData());
    QVERIFY2(request.head.toLower().contains("\r\ncontent-type: application/json"), request.head.constData());
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    // keys() is sorted by name, and comparing the whole list also rules out any further field.
    QCOMPARE(body.keys(), (QStringList{"key", "name", "record"}));
    QCOMPARE(body["name"].toString(), QString("Pia B.-2_x"));
    // The record travels as one JSON string and must come back byte for byte as the file has it.
    QCOMPARE(body["record"].toString().toUtf8(), record_text());
    const QString key = body["key"].toString();
    QVERIFY2(hall_key_ok(key.toStdString()), qPrintable(key));
    QCOMPARE(kept(config, "HallKey"), key.toStdString());
    QCOMPARE(kept(config, "HallName"), std::string("Pia B.-2_x"));
    QCOMPARE(kept(config, "HallServer"), hall.url().toStdString());

    // The record alone is enough the next time: the same key, name and hall.
    hall.answer = R"({"id":"r2","rank":1,"url":"/api/records/r2"})";
    // Neither --to nor --name is given, so both must come from the settings under the same config
    // directory.
    const Run second = submit(config, {record_});
    QCOMPARE(second.code, 0);
    QCOMPARE(second.out, "Submitted: rank 1.\n" + hall.url() + "/api/records/r2\n");
    QCOMPARE(hall.requests.size(), 2);
    const QJsonObject again = QJsonDocument::fromJson(hall.requests[1].body).object();
    QCOMPARE(again["key"].toString(), key);
    QCOMPARE(again["name"].toString(), QString("Pia B.-2_x"));

    // Another player (another settings file) gets a key of their own.
    QTemporaryDir other;
    // The name is the same as before, so a differing key cannot stem from it. The address ends in
    // a slash this time, which must be accepted too.
    QCOMPARE(submit(other, {record_, "--to", hall.url() + "/", "--name", "Pia B.-2_x"}).code, 0);
    QCOMPARE(hall.requests.size(), 3);
    const QString other_key = QJsonDocument::fromJson(hall.requests[2].body).object()["key"].toString();
    QVERIFY(hall_key_ok(other_key.toStdString()));
    QVERIFY2(other_key != key, qPrintable(key));
  }

  // What the hall answers is said as it says it; a refusal keeps the key
  // (the record may have been taken before the answer was lost) but not the
  // name or the hall.
  void theHallsAnswersAreSaid_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // A rank of null with assisted set still counts as a success, with code 0.
    QTest::newRow("assisted") << 201 << QByteArray(R"({"id":"r9","rank":null,"assisted":true,"url":"/r/r9"})") << 0
                              << "Submitted: assisted (beyond human reach), so not ranked.\n"
                              << "";
    QTest::newRow("already submitted") << 409 << QByteArray(R"({"error":"already submitted"})") << 1 << ""
                                       << "The hall refused the record (HTTP 409): already submitted\n";
    QTest::newRow("does not verify") << 422 << QByteArray(R"({"error":"the record does not verify"})") << 1 << ""
                                     << "The hall refused the record (HTTP 422): the record does not verify\n";
    // The body is not JSON, so its text is the reason; its own line end must not add a second one
    // to the message.
    QTest::newRow("a plain-text answer") << 429 << QByteArray("slow down\n") << 1 << ""
                                         << "The hall refused the record (HTTP 429): slow down\n";
    QTest::newRow("an empty answer") << 500 << QByteArray() << 1 << ""
                                     << "The hall refused the record (HTTP 500): no reason given\n";
  }
  void theHallsAnswersAreSaid() {
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    FixtureHall hall;
    hall.status = status;
    hall.answer = answer;
    QTemporaryDir config;
    const Run run = submit(config, {record_, "--to", hall.url(), "--name", "Pia"});
    QCOMPARE(run.code, code);
    // Every string starts with an empty one, so an expected empty output needs an exact
    // comparison. Otherwise only the start is compared, as the link follows it.
    if (out.isEmpty()) QCOMPARE(run.out, QString());
    if (!out.isEmpty()) QVERIFY2(run.out.startsWith(out), qPrintable(run.out));
    QCOMPARE(run.err, err);
    // Exactly one request, also after 429 and 500: the program does not try again by itself.
    QCOMPARE(hall.requests.size(), 1);
    QVERIFY(kept(config, "HallKey"));
    // Name and hall are kept only after a success, so a mistyped one does not become the default
    // of later runs.
    QCOMPARE(kept(config, "HallName").has_value(), code == 0);
    QCOMPARE(kept(config, "HallServer").has_value(), code == 0);
  }

  // Nothing is sent, and no key made, for a submission that cannot be one.
  void whatCannotBeSubmittedIsRefusedBeforeAnythingIsSent_data() {
    // The listener's port is not known while the rows are built, hence the placeholders, which the
    // test fills in.
    QTest::addColumn<QStringList>("arguments");  // after --submit; {url} is the listener
    QTest::addColumn<QString>("err");
    QTest::newRow("no name the first time")
        << QStringList{ZAMPO_SHORT_RECORD, "--to", "{url}"}
        << "No name to submit under: give --name NAME the first time (it is kept).\n";
    QTest::newRow("no hall the first time") << QStringList{ZAMPO_SHORT_RECORD, "--name", "Pia"}
                                            << "No hall to submit to: give --to URL the first time (it is kept).\n";
    QTest::newRow("a name with markup")
        << QStringList{ZAMPO_SHORT_RECORD, "--to", "{url}", "--name", "<b>Pia</b>"}
        << "\"<b>Pia</b>\" cannot be a name at the hall: 1 to 24 letters, digits, blanks, '-', '_' or '.'\n";
    // One character more than the 24 allowed.
    QTest::newRow("a name too long") << QStringList{ZAMPO_SHORT_RECORD, "--to", "{url}", "--name", QString(25, 'a')}
                                     << "cannot be a name at the hall";
    QTest::newRow("not http") << QStringList{ZAMPO_SHORT_RECORD, "--to", "ftp://127.0.0.1/", "--name", "Pia"}
                              << "ftp://127.0.0.1/: a hall is reached over http:// or https://\n";
    QTest::newRow("no address") << QStringList{ZAMPO_SHORT_RECORD, "--to", "halls", "--name", "Pia"}
                                << "\"halls\" is not the address of a hall";
    QTest::newRow("a file that is no record")
        << QStringList{"{other}", "--to", "{url}", "--name", "Pia"} << "line 1: not a replay";
  }
  void whatCannotBeSubmittedIsRefusedBeforeAnythingIsSent() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    FixtureHall hall;
    QTemporaryDir config;
    arguments.replaceInStrings("{url}", hall.url());
    QFile other(config.filePath("other.txt"));
    QVERIFY(other.open(QIODevice::WriteOnly) && other.write("a letter\n") > 0);
    other.close();
    arguments.replaceInStrings("{other}", other.fileName());
    const Run run = submit(config, arguments);
    // Code 2 is for what is refused before sending; a hall that refuses or cannot be reached gives
    // 1.
    QCOMPARE(run.code, 2);
    QCOMPARE(run.out, QString());
    // Some rows give only part of the message, so it is searched for, not compared.
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // The whole complaint must be a single line.
    QVERIFY2(run.err.endsWith('\n') && run.err.count('\n') == 1, qPrintable(run.err));
    // Counts plain requests and TLS handshakes alike, so an attempt of either kind fails the test.
    QCOMPARE(hall.requests.size() + hall.handshakes.size(), 0);
    QCOMPARE(kept(config, "HallKey"), std::nullopt);
  }

  // https:// is spoken over TLS, never as plain text; a hall that is not
  // there is said as such.
  void httpsSpeaksTlsAndAHallNotThereIsSaid() {
    FixtureHall hall;
    QTemporaryDir config;
    // The same listener as for http. It closes the connection at the handshake, so the program
    // gets no answer and has to report the hall as out of reach.
    const QString https = QString("https://127.0.0.1:%1").arg(hall.port());
    const Run run = submit(config, {record_, "--to", https, "--name", "Pia"});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.startsWith("The hall at " + https + " cannot be reached: "), qPrintable(run.err));
    // No request in plain text may follow the failed handshake; that would send the key in the
    // open.
    QCOMPARE(hall.requests.size(), 0);
    QCOMPARE(hall.handshakes.size(), 1);
    // The name must not show up in the bytes sent before encryption begins.
    QVERIFY(!hall.handshakes[0].contains("Pia"));

    // Listening and closing again yields a port that was free a moment ago, so a connection to it
    // is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString gone = QString("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    const Run refused = submit(config, {record_, "--to", gone, "--name", "Pia"});
    QCOMPARE(refused.code, 1);
    QCOMPARE(refused.err, "The hall at " + gone + " cannot be reached: Connection refused\n");
  }
};

// Needs no display: the test itself uses only the event loop, processes and sockets.
QTEST_GUILESS_MAIN(HallSubmitTest)
#include "hall_submit_test.moc"
