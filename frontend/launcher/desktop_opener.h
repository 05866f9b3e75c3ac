#pragma once
// The desktop's "open" of a file or link, watched to its end: the opener
// program (xdg-open) may start and still open nothing, for instance when the
// program it picks cannot run, and only its exit status says so.

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace zampo {

class DesktopOpener : public QObject {
  Q_OBJECT

 public:
  // Told once, after the opener has ended, whether it opened the target.
  using Done = std::function<void(bool opened)>;

  // program: the opener, looked up on PATH at each open.
  explicit DesktopOpener(QString program = "xdg-open", QObject* parent = nullptr);
  // An opener still running is stopped, and its answer is never given.
  ~DesktopOpener() override;

  // Returns at once; done comes from the event loop, never from inside open().
  // Without the opener program, the toolkit's own open decides.
  void open(const QUrl& target, Done done);

 private:
  QString program_;
};

}  // namespace zampo
