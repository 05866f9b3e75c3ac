#include "hall_submit.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QUrl>
#include <optional>
#include <string>

#include "file_settings.h"
#include "hall_key.h"
#include "regular_file.h"
#include "replay/record.h"
#include "settings/hall_values.h"

namespace zampo {

namespace {

// A hall that has not answered in this long is given up.
constexpr int kAnswerTimeoutMs = 30000;

struct Failure {
  int code;
  QString text;
};

// The stored text of a value, or an empty one when nothing is stored.
QString stored(FileSettings& settings, const SettingSpec& entry) {
  return QString::fromStdString(settings.read_text(entry.name).value_or(entry.text_fallback));
}

// The hall's address as given, checked; its records' endpoint lies below it.
std::optional<Failure> check_server(const QString& server) {
  const QUrl url(server, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty() || !url.query().isEmpty() || !url.fragment().isEmpty()) {
    return Failure{2, QString("\"%1\" is not the address of a hall (e.g. http://127.0.0.1:8080/)").arg(server)};
  }
  const QString scheme = url.scheme().toLower();
  if (scheme == "https" && !QSslSocket::supportsSsl()) {
    return Failure{2, QString("%1: this system's Qt has no TLS, so https:// cannot be used").arg(server)};
  }
  if (scheme != "http" && scheme != "https") {
    return Failure{2, QString("%1: a hall is reached over http:// or https://").arg(server)};
  }
  return std::nullopt;
}

QUrl endpoint(const QString& server, const QString& path) {
  QUrl base(server);
  if (!base.path().endsWith('/')) base.setPath(base.path() + '/');
  return base.resolved(QUrl(path));
}

// The hall's answer said in a line: its own error text when it gives one.
QString refusal(int status, const QByteArray& body) {
  const QJsonObject answer = QJsonDocument::fromJson(body).object();
  QString why = answer.value("error").toString();
  if (why.isEmpty()) why = QString::fromUtf8(body.left(200)).trimmed();
  if (why.isEmpty()) why = "no reason given";
  return QString("The hall refused the record (HTTP %1): %2").arg(status).arg(why);
}

QString accepted(const QString& server, const QByteArray& body) {
  const QJsonObject answer = QJsonDocument::fromJson(body).object();
  QString text;
  const QJsonValue rank = answer.value("rank");
  if (answer.value("assisted").toBool()) {
    text = "Submitted: assisted (beyond human reach), so not ranked.\n";
  } else if (rank.isDouble()) {
    text = QString("Submitted: rank %1.\n").arg(rank.toInt());
  } else {
    text = "Submitted, not ranked.\n";
  }
  const QString url = answer.value("url").toString();
  if (!url.isEmpty()) text += endpoint(server, QString()).resolved(QUrl(url)).toString() + "\n";
  return text;
}

}  // namespace

int run_submit(const SubmitOptions& options, int& argc, char** argv, std::FILE* out, std::FILE* err) {
  const auto fail = [err](const Failure& f) {
    std::fprintf(err, "%s\n", qPrintable(f.text));
    return f.code;
  };

  // Qt's network (its TLS backend included) needs the application object.
  QCoreApplication app(argc, argv);
  // The record is checked first: a file that is no record is never sent.
  std::string text;
  try {
    text = read_regular_file(options.file.toStdString(), replay::kMaxRecordBytes).bytes;
    replay::parse_record(text);
  } catch (const replay::RecordError& e) {
    return fail({2, QString("%1: %2").arg(options.file, e.what())});
  } catch (const std::exception& e) {
    return fail({2, QString::fromUtf8(e.what())});
  }

  FileSettings settings(FileSettings::default_path());
  QString key, name, server;
  try {
    key = stored(settings, setting::kHallKey);
    name = options.name.isNull() ? stored(settings, setting::kHallName) : options.name;
    server = options.server.isNull() ? stored(settings, setting::kHallServer) : options.server;
  } catch (const SettingsError& e) {
    return fail({2, QString::fromUtf8(e.what())});
  }
  if (name.isEmpty()) return fail({2, "No name to submit under: give --name NAME the first time (it is kept)."});
  if (!hall_name_ok(name.toStdString())) {
    return fail({2, QString("\"%1\" cannot be a name at the hall: 1 to %2 letters, digits, blanks, '-', '_' or '.'")
                        .arg(name)
                        .arg(kHallNameMaxLength)});
  }
  if (server.isEmpty()) return fail({2, "No hall to submit to: give --to URL the first time (it is kept)."});
  if (const auto wrong = check_server(server)) return fail(*wrong);

  // The key is kept before anything is sent: a record the hall took under a
  // key that is then lost could never be claimed again.
  try {
    if (!hall_key_ok(key.toStdString())) {
      key = QString::fromStdString(new_hall_key());
      settings.write_text(setting::kHallKey.name, key.toStdString());
    }
  } catch (const std::exception& e) {
    return fail({2, QString("The hall's key cannot be kept, so nothing was sent: %1").arg(e.what())});
  }

  QNetworkAccessManager network;
  QNetworkRequest request(endpoint(server, "api/records"));
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  // A redirect would take the record, key included, somewhere not asked for.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(kAnswerTimeoutMs);
  const QJsonObject body{{"name", name}, {"key", key}, {"record", QString::fromStdString(text)}};
  QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
  QEventLoop wait;
  QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
  wait.exec();
  reply->deleteLater();

  const QVariant status_value = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const QByteArray answer = reply->readAll();
  if (!status_value.isValid()) {
    return fail({1, QString("The hall at %1 cannot be reached: %2").arg(server, reply->errorString())});
  }
  const int status = status_value.toInt();
  if (status != 201) return fail({1, refusal(status, answer)});

  // The name and the hall are kept once the hall has taken them.
  try {
    settings.write_text(setting::kHallName.name, name.toStdString());
    settings.write_text(setting::kHallServer.name, server.toStdString());
  } catch (const SettingsError& e) {
    std::fprintf(err, "The name and the hall could not be kept: %s\n", e.what());
  }
  std::fputs(qPrintable(accepted(server, answer)), out);
  return 0;
}

}  // namespace zampo
