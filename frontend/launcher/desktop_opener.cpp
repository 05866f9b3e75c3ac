#include "launcher/desktop_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <utility>

namespace zampo {

DesktopOpener::DesktopOpener(QString program, QObject* parent) : QObject(parent), program_(std::move(program)) {}

DesktopOpener::~DesktopOpener() {
  for (QProcess* opener : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
    // Its end must reach no one: whoever asked may be gone.
    opener->disconnect(this);
    // Only the opener goes; a viewer it has started runs on.
    if (opener->state() != QProcess::NotRunning) {
      opener->kill();
      opener->waitForFinished(1000);
    }
  }
}

void DesktopOpener::open(const QUrl& target, Done done) {
  const QString program = QStandardPaths::findExecutable(program_);
  if (program.isEmpty()) {
    // The toolkit tries the desktop's other ways; it can only say whether one started.
    const bool opened = QDesktopServices::openUrl(target);
    QTimer::singleShot(0, this, [done = std::move(done), opened] { done(opened); });
    return;
  }
  auto* opener = new QProcess(this);
  opener->setProgram(program);
  opener->setArguments({target.isLocalFile() ? target.toLocalFile() : target.toString(QUrl::FullyEncoded)});
  // What it says goes to our error stream, as from any program we start; it reads nothing.
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  opener->setStandardInputFile(QProcess::nullDevice());
  auto answer = std::make_shared<Done>(std::move(done));
  const auto end = [opener, answer](bool opened) {
    opener->deleteLater();
    if (!*answer) return;
    const Done told = std::exchange(*answer, nullptr);
    told(opened);
  };
  connect(opener, &QProcess::finished, this,
          [end](int code, QProcess::ExitStatus status) { end(status == QProcess::NormalExit && code == 0); });
  // A crash also ends in finished; only a start that failed ends here alone.
  // Queued: a start can fail inside start().
  connect(
      opener, &QProcess::errorOccurred, this,
      [end](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) end(false);
      },
      Qt::QueuedConnection);
  opener->start();
}

}  // namespace zampo
