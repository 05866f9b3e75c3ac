#pragma once
// The author box: a photograph and five lines about the author. Closing it,
// with its close button or Esc, only hides it.

#include <QWidget>

class QFrame;
class QImage;
class QLabel;

namespace zampo {

class AboutForm : public QWidget {
  Q_OBJECT

 public:
  explicit AboutForm(const QImage& foto);

  // Shows the box, or brings it to the front when it is already shown.
  void bring_up();

  QFrame* Bevel_Foto = nullptr;
  QLabel* Im_Foto = nullptr;

 protected:
  // Esc closes the box: without a window manager it has no close button.
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace zampo
