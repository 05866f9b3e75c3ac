/*
 * Builds the About box as a fixed-size window with a black background: a framed photograph, then
 * caption and value pairs laid out from the tables of the layout and text headers. No
 * delete-on-close attribute is set, so closing the box only hides it and bring_up can show the
 * same object again.
 */
#include "launcher/about_form.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

#include "launcher/look.h"
#include "product/launcher_texts.h"

namespace zampo {

AboutForm::AboutForm(const QImage& foto)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(launcher_text::kAboutCaption);
  setFixedSize(about_layout::kClientWidth, about_layout::kClientHeight);
  look::black_background(this);
  setFont(look::font(11));

  Bevel_Foto = new QFrame(this);
  Bevel_Foto->setGeometry(look::rect(about_layout::place("Bevel_Foto")));
  Bevel_Foto->setFrameStyle(QFrame::Panel | QFrame::Raised);
  // Created after the frame, so it is stacked above it and the frame does not cover the
  // photograph.
  Im_Foto = new QLabel(this);
  Im_Foto->setGeometry(look::rect(about_layout::place("Im_Foto")));
  Im_Foto->setPixmap(QPixmap::fromImage(foto));

  // Captions start at kCaptionLeft, values end at kValueRight; the two may share the space between.
  using namespace about_layout;
  constexpr int kLineWidth = 200;
  int top = kLineTop;
  for (const auto& line : launcher_text::kAuthor) {
    look::label(this, line.caption, {kCaptionLeft, top, kLineWidth, kLineHeight}, look::font(11), look::kSilver)
        ->setObjectName(line.caption_label);
    // The label begins kLineWidth left of kValueRight and its text is aligned right, so values of
    // different lengths share one right edge.
    look::label(this, line.value, {kValueRight - kLineWidth, top, kLineWidth, kLineHeight},
                look::font(11, {.bold = true}), look::kWhite, Qt::AlignRight | Qt::AlignTop)
        ->setObjectName(line.value_label);
    top += kLineStep;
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
