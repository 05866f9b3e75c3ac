#include "launcher/splash_form.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "game_window.h"
#include "launcher/link_label.h"
#include "launcher/look.h"
#include "product/launcher_texts.h"
#include "product/product.h"
#include "settings_values.h"

namespace zampo {

using namespace launcher_text;

namespace {

constexpr int kListCellHeight = 13;

QRect at(std::string_view name) { return look::rect(launcher_layout::place(name)); }

LinkLabel* link(QWidget* parent, const char* target, QRect place) {
  auto* l = new LinkLabel(target, parent);
  l->setGeometry(place);
  l->setFont(look::font(12, {.underline = true}));
  l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, look::kAqua);
  l->setPalette(p);
  l->setCursor(Qt::PointingHandCursor);
  return l;
}

QComboBox* sound_list(QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setEditable(false);
  list->setGeometry(at("CB_Sound"));
  list->setFont(look::font(11));
  list->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab
  auto* model = new QStandardItemModel(list);
  for (const auto& c : kSoundChoices) {
    auto* item = new QStandardItem(c.text);
    item->setSizeHint(QSize(0, kListCellHeight));
    model->appendRow(item);
  }
  list->setModel(model);
  list->view()->setItemDelegate(new QStyledItemDelegate(list));
  QPalette p = list->palette();
  for (auto role : {QPalette::Base, QPalette::Button, QPalette::Window}) p.setColor(role, Qt::white);
  for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) p.setColor(role, Qt::black);
  list->setPalette(p);
  list->view()->setPalette(p);
  return list;
}

}  // namespace

SplashForm::SplashForm(LauncherContext context, const QImage& piccina)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(std::move(context)) {
  if (!ctx_.open_url) {
    ctx_.open_url = [this](const QUrl& target, std::function<void(bool)> done) {
      opener_.open(target, std::move(done));
    };
  }
  setWindowTitle(kCaption);
  setFixedSize(launcher_layout::kClientWidth, launcher_layout::kClientHeight);
  look::black_background(this);
  setFont(look::font(11));
  build_elements(piccina);
  build_menu();
  run(&SplashForm::FormCreate);
}

void SplashForm::build_elements(const QImage& piccina) {
  const auto centred = Qt::AlignHCenter | Qt::AlignTop;
  La_Title =
      look::label(this, kApplicationTitle, at("La_Title"), look::font(12, {.bold = true}), look::kWhite, centred);
  La_Version = look::label(this, kVersion, at("La_Version"), look::font(12, {.bold = true}), look::kWhite, centred);
  La_Released = look::label(this, kReleased, at("La_Released"), look::font(11), look::kWhite, centred);
  look::black_background(La_Released);
  Im_Piccina = new QLabel(this);
  Im_Piccina->setGeometry(at("Im_Piccina"));
  Im_Piccina->setPixmap(QPixmap::fromImage(piccina));
  La_Dedicated = look::label(this, kDedicated, at("La_Dedicated"), look::font(11), look::kSilver, centred);
  La_Inventor = look::label(this, kInventor, at("La_Inventor"), look::font(11), look::kSilver, centred);
  La_Http = link(this, kHttp, at("La_Http"));
  La_Http->on_click = [this] { run(&SplashForm::La_HttpClick); };
  La_Email = link(this, kEmail, at("La_Email"));
  La_Email->on_click = [this] { run(&SplashForm::La_EmailClick); };
  La_Sound = look::label(this, kSelectSound, at("La_Sound"), look::font(11), look::kWhite);

  CB_Sound = sound_list(this);
  connect(CB_Sound, &QComboBox::activated, this, [this] { run(&SplashForm::CB_SoundChange); });

  Puls_Play = new QPushButton(kPlay, this);
  Puls_Play->setGeometry(at("Puls_Play"));
  Puls_Play->setFont(look::font(11, {.bold = true}));
  Puls_Play->setCursor(Qt::PointingHandCursor);
  Puls_Play->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab
  // The caption is drawn in the light 3D-edge colour; the toolkit's own button face is
  // nearly as light, so the face takes the dark 3D shade to keep the caption readable.
  QPalette p = Puls_Play->palette();
  p.setColor(QPalette::Active, QPalette::ButtonText, p.color(QPalette::Light));
  p.setColor(QPalette::Inactive, QPalette::ButtonText, p.color(QPalette::Light));
  p.setColor(QPalette::Button, p.color(QPalette::Dark));
  Puls_Play->setPalette(p);
  connect(Puls_Play, &QPushButton::clicked, this,
          [this] { ctx_.when_game_ready([this] { run(&SplashForm::Puls_PlayClick); }); });
}

void SplashForm::run(void (SplashForm::*handler)()) {
  ctx_.controller.run([this, handler] { (this->*handler)(); });
}

void SplashForm::run(const std::function<void()>& step) { ctx_.controller.run(step); }

void SplashForm::bring_up() {
  if (closed_for_good_) return;
  show();
  raise();
  activateWindow();
}

void SplashForm::FormCreate() {
  // Empty and waiting until the stored choice is known: a read that fails
  // leaves no output chosen that the user never picked.
  CB_Sound->setCurrentIndex(-1);
  Puls_Play->setEnabled(false);
  CB_Sound->setCurrentIndex(ctx_.controller.stored_sound_mode());
  // An index the list cannot select leaves it empty, and PLAY waits for a choice.
  if (CB_Sound->currentIndex() >= 0) Puls_Play->setEnabled(true);
}

void SplashForm::CB_SoundChange() {
  if (CB_Sound->currentIndex() >= 0) Puls_Play->setEnabled(true);
}

void SplashForm::Puls_PlayClick() {
  switch (ctx_.controller.play(CB_Sound->currentIndex())) {
    case PlayOutcome::NoChoice: return;
    case PlayOutcome::SoundFailed: return sound_start_failed();
    case PlayOutcome::Playing: break;
  }

  // Centred across; centred down only on a screen at least 20 pixels taller
  // than the window (600 at the device's own size), by the window's real,
  // possibly enlarged, size. Where the compositor places windows, it does.
  if (ctx_.can_place_windows()) {
    const QSize screen = ctx_.screen_size();
    const QSize window = ctx_.game_window.size();
    QPoint place = ctx_.game_window.pos();
    place.setX((screen.width() - window.width()) / 2);
    if (screen.height() > window.height() + 20) place.setY((screen.height() - window.height()) / 2);
    ctx_.game_window.move(place);
  }

  closed_for_good_ = true;
  hide();
  // Where it could not wait off the screen, the game window was hidden until now.
  ctx_.show_game_window(ctx_.game_window);
  // The launcher was the active window; the game window takes over the keyboard.
  ctx_.game_window.raise();
  ctx_.game_window.activateWindow();
}

void SplashForm::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // Before PLAY the game window is off the screen or hidden; without the launcher
  // nothing would be left to use or to quit with.
  if (!closed_for_good_) ctx_.game_window.close();
}

void SplashForm::sound_start_failed() {
  ctx_.error_message(this, kSoundErrorCaption, kSoundError);
  ctx_.terminate();
}

void SplashForm::open_link(const QString& link) {
  ctx_.open_url(QUrl(link), [this, link](bool opened) {
    if (opened) return;
    run([&] { ctx_.error_message(this, kApplicationTitle, QString("No program could open %1.").arg(link)); });
  });
}

void SplashForm::La_HttpClick() { open_link(La_Http->text()); }

void SplashForm::La_EmailClick() { open_link(La_Email->text()); }

}  // namespace zampo
