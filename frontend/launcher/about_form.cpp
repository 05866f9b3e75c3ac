#include "launcher/about_form.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

#include "launcher/launcher_texts.h"
#include "launcher/look.h"
#include "photo_assets.h"

namespace zampo {

AboutForm::AboutForm(const QImage& foto)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(launcher_text::kAboutCaption);
  setFixedSize(275, 224);
  look::black_background(this);
  setFont(look::font(11));

  Bevel_Foto = new QFrame(this);
  Bevel_Foto->setGeometry(9, 9, 256, 84);
  Bevel_Foto->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Im_Foto = new QLabel(this);
  Im_Foto->setGeometry(QRect(QPoint(9, 9), kFotoPhoto.size()));
  Im_Foto->setPixmap(QPixmap::fromImage(foto));

  // Captions start at 13, values end at 261; the two may share the space between.
  constexpr int kLineWidth = 200;
  int top = 104;
  for (const auto& line : launcher_text::kAuthor) {
    look::label(this, line.caption, {13, top, kLineWidth, 14}, look::font(11), look::kSilver)
        ->setObjectName(line.caption_label);
    look::label(this, line.value, {261 - kLineWidth, top, kLineWidth, 14}, look::font(11, {.bold = true}), look::kWhite,
                Qt::AlignRight | Qt::AlignTop)
        ->setObjectName(line.value_label);
    top += 24;
  }
  move(0, 0);
}

void AboutForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void AboutForm::bring_up() {
  show();
  raise();
  activateWindow();
}

}  // namespace zampo
