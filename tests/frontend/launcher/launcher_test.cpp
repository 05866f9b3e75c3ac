// The launcher, its pop-up menu on the game window and the first activation,
// driven offscreen with the platform calls recorded.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "fakes.h"
#include "game_window.h"
#include "launcher/about_form.h"
#include "launcher/desktop_opener.h"
#include "launcher/game_window_menu.h"
#include "launcher/link_label.h"
#include "launcher/splash_form.h"
#include "no_pictures.h"
#include "photo_assets.h"
#include "product/product.h"

namespace zampo {
namespace {

using testing::TestRig;

QImage plain_image(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  return image;
}

// A key event as the window system hands it on, with its time stamp; a press
// goes to the shortcut map first, as QTest's own key events do.
void system_key(QWidget* w, bool press, Qt::Key key, quint64 time, bool auto_repeat) {
  if (press && qt_sendShortcutOverrideEvent(w, time, key, Qt::NoModifier, QString(), auto_repeat)) return;
  QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, QString(), auto_repeat);
  e.setTimestamp(time);
  QSpontaneKeyEvent::setSpontaneous(&e);
  QApplication::instance()->notify(w, &e);
}

using testing::no_pictures;

// Writes a small file.
void write_file(const QString& path, const QByteArray& text) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// The desktop's opener program, xdg-open, as a script first on PATH that notes
// what it was asked to open and ends as told (its script's last line).
class FakeOpener {
 public:
  explicit FakeOpener(const QByteArray& end) : saved_path_(qgetenv("PATH")) {
    const QByteArray interpreter = end == "no interpreter" ? "/nonexistent/sh" : "/bin/sh";
    const QString script = dir_.filePath("xdg-open");
    write_file(script, "#!" + interpreter + "\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/asked\"\n" + end + "\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    qputenv("PATH", dir_.path().toLocal8Bit() + ":" + saved_path_);
  }
  ~FakeOpener() { qputenv("PATH", saved_path_); }
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

  // A file beside the script, for what its last line writes.
  QString file(const QString& name) const { return dir_.filePath(name); }

  // What it was asked to open, one target a line.
  QStringList asked() const {
    QFile file(dir_.filePath("asked"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

 private:
  QTemporaryDir dir_;
  QByteArray saved_path_;
};

// Which platform calls are the real ones, not recorded fakes.
struct Real {
  bool opener = false;       // the desktop's opener program, found on PATH
  bool text_window = false;  // our own text window
};

// A launcher over a device on fakes, with every platform call recorded.
struct Launcher {
  std::unique_ptr<TestRig> rig = std::make_unique<TestRig>();
  DeviceController controller{{rig->clock, rig->random, rig->sound_library, rig->settings, rig->window}};
  // Its keys as an X server that sends a release before each repeat sends
  // them, the hardest case for a held shortcut.
  GameWindow Form1{no_pictures(), 1, desktop_repeat_timing(), KeyReleases::Checked};
  QSize screen{1024, 768};
  bool windows_placeable = true;  // false: a Wayland compositor places them
  QStringList errors;             // what the error box showed
  QStringList messages;           // the sound failure's message box: "title|text"
  QList<QUrl> opened;
  bool opener_found = true;  // whether the desktop has a program for what is opened
  QStringList texts;         // our own text windows: "title|text"
  DesktopOpener desktop;     // with Real::opener
  QList<bool> outcomes;      // what the desktop's opener answered, with Real::opener
  int terminated = 0;
  int closes = 0;
  bool hold_play = false;           // true: PLAY waits, as for pictures still decoding
  std::function<void()> held_play;  // the PLAY that waits
  std::unique_ptr<SplashForm> splash;
  std::unique_ptr<AboutForm> about;

  explicit Launcher(const QString& sound_mode = QString(), Real real = {}) {
    if (sound_mode.startsWith("dword:")) {
      rig->settings.other_type["soundmode"] = true;
    } else if (!sound_mode.isNull()) {
      rig->settings.text["soundmode"] = sound_mode.toStdString();
    }
    controller.report_error = [this](QWidget*, const QString& text) { errors << text; };
    controller.device().FormCreate();
    LauncherContext ctx{controller, Form1, [this] { ++terminated; }};
    ctx.screen_size = [this] { return screen; };
    ctx.can_place_windows = [this] { return windows_placeable; };
    ctx.error_message = [this](QWidget*, const QString& title, const QString& text) { messages << title + "|" + text; };
    ctx.open_url = [this, real](const QUrl& url, std::function<void(bool)> done) {
      opened << url;
      if (!real.opener) return done(opener_found);
      desktop.open(url, [this, done](bool opened) {
        done(opened);
        outcomes << opened;
      });
    };
    if (!real.text_window) {
      ctx.show_text = [this](QWidget*, const QString& title, const QString& text) { texts << title + "|" + text; };
    }
    ctx.when_game_ready = [this](std::function<void()> play) {
      if (hold_play) {
        held_play = std::move(play);
      } else {
        play();
      }
    };
    // The beep joins the settings writes so that their order shows.
    ctx.beep = [this] { rig->settings.writes.push_back("beep"); };
    splash = std::make_unique<SplashForm>(ctx, plain_image(kPiccinaPhoto.width, kPiccinaPhoto.height));
    about = std::make_unique<AboutForm>(plain_image(kFotoPhoto.width, kFotoPhoto.height));
    splash->set_about(*about);
    attach_launcher(Form1, *splash);
    Form1.on_close = [this] { ++closes; };
  }

  QStringList writes() const {
    QStringList list;
    for (const auto& w : rig->settings.writes) list << QString::fromStdString(w);
    return list;
  }

  // Shows the game window and makes it the active window again once its first
  // activation has brought the launcher up.
  void activate_game_window() {
    Form1.show();
    Form1.activateWindow();
    QTRY_VERIFY(splash->isVisible());
    splash->hide();
    Form1.activateWindow();
    QTRY_VERIFY(Form1.isActiveWindow());
  }
};

}  // namespace

class LauncherTest : public QObject {
  Q_OBJECT

  // The working directory, where the menu finds its side files.
  QTemporaryDir side_files_;
  QString previous_dir_;

 private slots:
  void initTestCase() {
    QVERIFY(side_files_.isValid());
    write_file(side_files_.filePath("readme.txt"), "how to play\n");
    write_file(side_files_.filePath("whatsnew.txt"), "what is new\n");
    write_file(side_files_.filePath("Manual.EXE"), "a manual program\n");
    previous_dir_ = QDir::currentPath();
    QDir::setCurrent(side_files_.path());
  }
  void cleanupTestCase() { QDir::setCurrent(previous_dir_); }

  void formCreate_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("playEnabled");
    QTest::newRow("missing") << QString() << -1 << "" << false;
    QTest::newRow("0") << "0" << 0 << "Windows MM" << true;
    QTest::newRow("1") << "1" << 1 << "DirectSound" << true;
    QTest::newRow("2") << "2" << 2 << "(no sound)" << true;
    QTest::newRow("5") << "5" << -1 << "" << false;
    QTest::newRow("-1") << "-1" << -1 << "" << false;
    QTest::newRow("another type") << "dword:00000000" << -1 << "" << false;
  }
  void formCreate() {
    QFETCH(QString, stored);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(bool, playEnabled);
    Launcher l(stored);
    // Only a value of another type is an error, shown naming the value.
    QCOMPARE(l.errors.size(), stored.startsWith("dword:") ? 1 : 0);
    if (!l.errors.isEmpty()) QVERIFY(l.errors.front().contains("SoundMode"));
    QCOMPARE(l.splash->CB_Sound->currentIndex(), index);
    QCOMPARE(l.splash->CB_Sound->currentText(), text);
    QCOMPARE(l.splash->Puls_Play->isEnabled(), playEnabled);
    // Any choice made in the list enables PLAY.
    l.splash->CB_Sound->setFocus();
    QTest::keyClick(l.splash->CB_Sound, Qt::Key_Down);
    QVERIFY(!l.splash->CB_Sound->currentText().isEmpty());
    QVERIFY(l.splash->Puls_Play->isEnabled());
  }

  void play_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("missing");  // sample file names whose load fails
    QTest::addColumn<bool>("failWrites");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<int>("outputKind");  // 0: the sound service was not started
    QTest::addColumn<bool>("launcherShown");
    QTest::addColumn<bool>("soundMessage");
    QTest::addColumn<bool>("terminated");
    QTest::addColumn<int>("errors");
    const QPoint start(-400, 0);
    QTest::newRow("(no sound), 1024x768") << 2 << QSize(1024, 768) << "" << false << QPoint(322, 94)
                                          << QStringList{"SoundMode=2"} << 0 << false << false << false << 0;
    QTest::newRow("Windows MM, 800x600") << 0 << QSize(800, 600) << "" << false << QPoint(210, 0)
                                         << QStringList{"SoundMode=0"} << 1 << false << false << false << 0;
    QTest::newRow("DirectSound, 1024x768") << 1 << QSize(1024, 768) << "" << false << QPoint(322, 94)
                                           << QStringList{"SoundMode=1"} << 2 << false << false << false << 0;
    QTest::newRow("DirectSound, 1281x601") << 1 << QSize(1281, 601) << "" << false << QPoint(450, 10)
                                           << QStringList{"SoundMode=1"} << 2 << false << false << false << 0;
    QTest::newRow("Note7.wav missing") << 0 << QSize(1024, 768) << "Note7.wav" << false << QPoint(322, 94)
                                       << QStringList{"SoundMode=0"} << 1 << false << false << false << 0;
    QTest::newRow("SOUND folder missing")
        << 0 << QSize(1024, 768) << ".wav" << false << start << QStringList{"SoundMode=0", "SoundMode=-1"} << 1 << true
        << true << true << 0;
    QTest::newRow("settings write fails")
        << 1 << QSize(1024, 768) << "" << true << start << QStringList{} << 0 << true << false << false << 1;
  }
  void play() {
    QFETCH(int, choice);
    QFETCH(QSize, screen);
    QFETCH(QString, missing);
    QFETCH(bool, failWrites);
    QFETCH(QPoint, place);
    QFETCH(QStringList, writes);
    QFETCH(int, outputKind);
    QFETCH(bool, launcherShown);
    QFETCH(bool, soundMessage);
    QFETCH(bool, terminated);
    QFETCH(int, errors);
    Launcher l(QString::number(choice));
    l.screen = screen;
    if (!missing.isEmpty()) l.rig->sound_library.missing = {missing.toStdString()};
    l.rig->settings.fail_writes = failWrites;
    l.splash->show();

    QTest::mouseClick(l.splash->Puls_Play, Qt::LeftButton);

    QCOMPARE(l.Form1.pos(), place);
    QCOMPARE(l.writes(), writes);
    const auto& calls = l.rig->sound_library.calls;
    if (outputKind == 0) {
      QVERIFY(calls.empty());
    } else {
      QCOMPARE(QString::fromStdString(calls.front()), QString("SetOutput %1").arg(outputKind));
      QCOMPARE(calls.size(), std::size_t{2 + 38});  // start only: the release never runs here
    }
    QCOMPARE(l.controller.sound().SoundEnabled, choice != 2);  // set before the choice is stored
    QCOMPARE(l.splash->isVisible(), launcherShown);
    QCOMPARE(l.messages, soundMessage
                             ? QStringList{"Error|Sound folder unproperly installed. Read instructions then reinstall."}
                             : QStringList{});
    QCOMPARE(l.terminated, terminated ? 1 : 0);
    QCOMPARE(l.errors.size(), errors);
    QVERIFY(l.splash->Puls_Play->isEnabled());
  }

  // Where the compositor places windows the game window waits hidden, not off
  // the screen: PLAY shows it where the compositor puts it, and moves nothing.
  void playShowsTheHiddenWindowWhereWindowsCannotBePlaced() {
    Launcher l("2");
    l.windows_placeable = false;
    const QPoint parked = l.Form1.pos();
    l.splash->show();
    QVERIFY(!l.Form1.isVisible());

    QTest::mouseClick(l.splash->Puls_Play, Qt::LeftButton);

    QVERIFY(l.Form1.isVisible());
    QCOMPARE(l.Form1.pos(), parked);
    QVERIFY(!l.splash->isVisible());
    QCOMPARE(l.writes(), QStringList{"SoundMode=2"});
    // Its first activation leaves the launcher closed.
    QTRY_VERIFY(l.Form1.isActiveWindow());
    QVERIFY(!l.splash->isVisible());
  }

  // PLAY pressed while the game window is not ready does nothing yet: no
  // choice stored, no window moved, the launcher still up; it is done in full
  // once the window is ready.
  void playWaitsUntilTheGameWindowIsReady() {
    Launcher l("2");
    l.hold_play = true;
    l.splash->show();
    const QPoint parked = l.Form1.pos();

    QTest::mouseClick(l.splash->Puls_Play, Qt::LeftButton);

    QVERIFY(l.held_play);
    QCOMPARE(l.Form1.pos(), parked);
    QVERIFY(l.splash->isVisible());
    QCOMPARE(l.writes(), QStringList{});
    QVERIFY(l.splash->Puls_Play->isEnabled());

    l.held_play();

    QCOMPARE(l.Form1.pos().x(), (l.screen.width() - l.Form1.width()) / 2);
    QVERIFY(!l.splash->isVisible());
    QCOMPARE(l.writes(), QStringList{"SoundMode=2"});
  }

  void firstActivationBringsTheLauncherUpOnce() {
    Launcher l("2");
    QVERIFY(!l.splash->isVisible());
    l.Form1.show();
    l.Form1.activateWindow();
    QTRY_VERIFY(l.splash->isActiveWindow());

    l.splash->hide();
    l.about->bring_up();
    QTRY_VERIFY(l.about->isActiveWindow());
    l.Form1.activateWindow();
    QTRY_VERIFY(l.Form1.isActiveWindow());
    QVERIFY(!l.splash->isVisible());
  }

  void resetHiscores_data() {
    QTest::addColumn<bool>("failWrites");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<int>("errors");
    QTest::newRow("writes work") << false << QStringList{"HiScoreA=0", "HiScoreB=0", "beep"} << 0;
    QTest::newRow("first write fails") << true << QStringList{} << 1;
  }
  void resetHiscores() {
    QFETCH(bool, failWrites);
    QFETCH(QStringList, writes);
    QFETCH(int, errors);
    Launcher l("2");
    Device& d = l.controller.device();
    d.HiscoreA = 120;
    d.HiscoreB = 85;
    d.RiempiSchermo();
    std::vector<bool> shown_before;
    for (int i = 0; i < ElementCount; ++i) shown_before.push_back(d.visible(static_cast<ElementId>(i)));
    l.rig->settings.fail_writes = failWrites;

    l.splash->PM_8Hiscore->trigger();

    QCOMPARE(d.HiscoreA, 0);
    QCOMPARE(d.HiscoreB, 0);
    QCOMPARE(l.writes(), writes);
    QCOMPARE(l.errors.size(), errors);
    for (int i = 0; i < ElementCount; ++i) QCOMPARE(d.visible(static_cast<ElementId>(i)), shown_before[i]);
  }

  void rightClick_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("menu");
    QTest::newRow("launcher") << "launcher" << false;
    QTest::newRow("CB_Sound") << "CB_Sound" << false;
    QTest::newRow("Puls_Play") << "Puls_Play" << false;
    QTest::newRow("La_Http") << "La_Http" << false;
    QTest::newRow("game window") << "game window" << true;
  }
  void rightClick() {
    QFETCH(QString, target);
    QFETCH(bool, menu);
    Launcher l("2");
    l.Form1.move(0, 0);
    l.Form1.show();
    l.splash->move(400, 100);
    l.splash->show();
    QVERIFY(QTest::qWaitForWindowExposed(l.splash.get()));
    QVERIFY(QTest::qWaitForWindowExposed(&l.Form1));
    const std::map<QString, QWidget*> widgets = {{"launcher", l.splash.get()},
                                                 {"CB_Sound", l.splash->CB_Sound},
                                                 {"Puls_Play", l.splash->Puls_Play},
                                                 {"La_Http", l.splash->La_Http},
                                                 {"game window", &l.Form1}};
    QWidget* w = widgets.at(target);
    QTest::mouseClick(w->window()->windowHandle(), Qt::RightButton, {}, w->mapTo(w->window(), w->rect().center()));

    QCOMPARE(QApplication::activePopupWidget(), menu ? static_cast<QWidget*>(l.splash->PM_Menu) : nullptr);
    if (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
  }

  void shortcutsActOnTheGameWindow_data() {
    QTest::addColumn<bool>("onGameWindow");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("aboutShown");
    QTest::addColumn<bool>("closed");
    QTest::newRow("F1") << true << int(Qt::Key_F1) << "" << true << false;
    QTest::newRow("F2") << true << int(Qt::Key_F2) << "readme.txt" << false << false;
    QTest::newRow("F3") << true << int(Qt::Key_F3) << "whatsnew.txt" << false << false;
    QTest::newRow("F4") << true << int(Qt::Key_F4) << "Manual.EXE" << false << false;
    QTest::newRow("Esc") << true << int(Qt::Key_Escape) << "" << false << true;
    QTest::newRow("F2 on the launcher") << false << int(Qt::Key_F2) << "" << false << false;
  }
  void shortcutsActOnTheGameWindow() {
    QFETCH(bool, onGameWindow);
    QFETCH(int, key);
    QFETCH(QString, opened);
    QFETCH(bool, aboutShown);
    QFETCH(bool, closed);
    Launcher l("2");
    l.activate_game_window();
    QWidget* target = &l.Form1;
    if (!onGameWindow) {
      l.splash->bring_up();
      QTRY_VERIFY(l.splash->isActiveWindow());
      target = l.splash.get();
    }

    QTest::keyClick(target, Qt::Key(key));

    QCOMPARE(l.opened, opened.isEmpty() ? QList<QUrl>{}
                                        : QList<QUrl>{QUrl::fromLocalFile(QDir::current().absoluteFilePath(opened))});
    QCOMPARE(l.about->isVisible(), aboutShown);
    QCOMPARE(l.closes, closed ? 1 : 0);
  }

  void aHeldShortcutActsOncePerPress_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("F2") << int(Qt::Key_F2);
    QTest::newRow("F3") << int(Qt::Key_F3);
    QTest::newRow("F4") << int(Qt::Key_F4);
  }
  void aHeldShortcutActsOncePerPress() {
    QFETCH(int, key);
    Launcher l("2");
    l.activate_game_window();
    // A held key: one press, then the repeats the window system makes of it.
    QTest::sendKeyEvent(QTest::KeyAction::Press, &l.Form1, Qt::Key(key), QString(), {});
    // Through the shortcut map, as the window system's keys come.
    for (int i = 0; i < 10; ++i) {
      QTest::simulateEvent(&l.Form1, false, key, Qt::NoModifier, QString(), true);
      QTest::simulateEvent(&l.Form1, true, key, Qt::NoModifier, QString(), true);
    }
    QTest::sendKeyEvent(QTest::KeyAction::Release, &l.Form1, Qt::Key(key), QString(), {});
    QCOMPARE(l.opened.size(), 1);
    // The next press acts again.
    QTest::keyClick(&l.Form1, Qt::Key(key));
    QCOMPARE(l.opened.size(), 2);
  }

  // One press, one action, whatever the window system makes of a held key.
  // The script's items are P (press), p (press flagged as auto-repeat), R, r
  // (the same for releases) with the system's time stamp after the @, or
  // +ms for a wait.
  void aHeldShortcutActsOnceWhateverItsRepeatsLookLike_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("actions");
    const int f2 = Qt::Key_F2;
    QTest::newRow("both halves of each repeat together") << f2 << "P@1000 r@1660 p@1660 r@1700 p@1700 R@2000" << 1;
    QTest::newRow("the halves of a repeat apart") << f2 << "P@1000 R@1660 +5 P@1660 R@1700 +5 P@1701 R@2000" << 1;
    QTest::newRow("F3, the halves apart") << int(Qt::Key_F3) << "P@1000 R@1660 +5 P@1660 R@2000" << 1;
    QTest::newRow("F4, the halves apart") << int(Qt::Key_F4) << "P@1000 R@1660 +5 P@1660 R@2000" << 1;
    QTest::newRow("the press of a repeat after the release went through")
        << f2 << "P@1000 R@1660 +80 P@1660 R@2000" << 1;
    QTest::newRow("repeats without releases") << f2 << "P@1000 p@1500 P@1540 R@2000" << 1;
    QTest::newRow("two presses") << f2 << "P@1000 R@1100 +5 P@1300 R@1400" << 2;
    QTest::newRow("two quick presses") << f2 << "P@1000 R@1100 P@1115 R@1200" << 2;
  }
  void aHeldShortcutActsOnceWhateverItsRepeatsLookLike() {
    QFETCH(int, key);
    QFETCH(QString, script);
    QFETCH(int, actions);
    Launcher l("2");
    l.activate_game_window();
    for (const QString& item : script.split(' ')) {
      if (item.startsWith('+')) {
        QTest::qWait(item.mid(1).toInt());
        continue;
      }
      const QChar kind = item[0];
      system_key(&l.Form1, kind.toUpper() == 'P', Qt::Key(key), item.mid(2).toULongLong(), kind.isLower());
    }
    QCOMPARE(l.opened.size(), actions);
  }

  void closingTheLauncherBeforePlayEndsTheProgram_data() {
    QTest::addColumn<bool>("afterPlay");
    QTest::addColumn<int>("closes");
    // Here the game window is never shown before PLAY, as where it waits hidden: its close still ends the program.
    QTest::newRow("before PLAY") << false << 1;
    QTest::newRow("after PLAY") << true << 0;
  }
  void closingTheLauncherBeforePlayEndsTheProgram() {
    QFETCH(bool, afterPlay);
    QFETCH(int, closes);
    Launcher l("2");
    l.splash->show();
    if (afterPlay) QTest::mouseClick(l.splash->Puls_Play, Qt::LeftButton);
    // The window manager's close.
    l.splash->close();
    QCOMPARE(l.closes, closes);
  }

  void linksOpenTheirOwnText() {
    Launcher l("2");
    l.splash->show();
    QTest::mouseClick(l.splash->La_Http, Qt::LeftButton);
    QTest::mouseClick(l.splash->La_Email, Qt::LeftButton);
    QCOMPARE(l.opened, (QList<QUrl>{QUrl(l.splash->La_Http->text()), QUrl(l.splash->La_Email->text())}));
    QCOMPARE(l.opened.back().scheme(), QString("mailto"));
  }

  // Without a program to open them, the text files show in a window of our own;
  // what cannot be shown so is an error box naming it, and a side file that is
  // not there is named without asking the desktop.
  void whatNothingOpensIsStillShown_data() {
    QTest::addColumn<int>("key");      // 0: the web link of the launcher
    QTest::addColumn<bool>("manual");  // Manual.EXE is there
    QTest::addColumn<int>("opened");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("readme") << int(Qt::Key_F2) << false << 1 << "readme.txt|how to play\n"
                            << "";
    QTest::newRow("missing what's new") << int(Qt::Key_F3) << false << 0 << ""
                                        << "There is no /";
    QTest::newRow("missing manual program") << int(Qt::Key_F4) << false << 0 << ""
                                            << "There is no /";
    QTest::newRow("manual program") << int(Qt::Key_F4) << true << 1 << ""
                                    << "No program could open /";
    QTest::newRow("link") << 0 << false << 1 << ""
                          << "No program could open http";
  }
  void whatNothingOpensIsStillShown() {
    QFETCH(int, key);
    QFETCH(bool, manual);
    QFETCH(int, opened);
    QFETCH(QString, text);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    write_file(dir.filePath("readme.txt"), "how to play\n");
    if (manual) write_file(dir.filePath("Manual.EXE"), "a manual program\n");
    QDir::setCurrent(dir.path());
    Launcher l("2");
    l.opener_found = false;
    if (key != 0) {
      l.activate_game_window();
      QTest::keyClick(&l.Form1, Qt::Key(key));
    } else {
      l.splash->show();
      QTest::mouseClick(l.splash->La_Http, Qt::LeftButton);
    }
    QDir::setCurrent(side_files_.path());

    QCOMPARE(l.opened.size(), opened);
    QCOMPARE(l.texts, text.isEmpty() ? QStringList{} : QStringList{text});
    if (error.isEmpty()) {
      QVERIFY(l.messages.isEmpty());
    } else {
      QCOMPARE(l.messages.size(), 1);
      QVERIFY2(l.messages[0].contains(error), qPrintable(l.messages[0]));
      // The box names the file by its full path, or the link.
      QVERIFY2(l.messages[0].contains(key == 0 ? l.splash->La_Http->text() : dir.path()), qPrintable(l.messages[0]));
    }
  }

  // The desktop's opener may start and still open nothing: its end decides.
  // A text file it did not open shows in our own window, anything else is
  // named in an error box; when it opened the target, nothing of ours shows.
  void theOpenersEndDecides_data() {
    QTest::addColumn<QString>("item");    // a shortcut of the menu, or a link
    QTest::addColumn<QByteArray>("end");  // how the opener ends
    QTest::addColumn<QString>("asked");   // what it is asked to open
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString http = "https://tramonto.example/zampo";
    const QString email = "mailto:zampo@tramonto.example";
    const QString dir = side_files_.path() + "/";
    QTest::newRow("readme, opener fails") << "F2" << QByteArray("exit 1") << dir + "readme.txt"
                                          << "readme.txt|how to play\n"
                                          << "";
    QTest::newRow("readme, opener cannot start") << "F2" << QByteArray("no interpreter") << ""
                                                 << "readme.txt|how to play\n"
                                                 << "";
    QTest::newRow("readme opened") << "F2" << QByteArray("exit 0") << dir + "readme.txt"
                                   << ""
                                   << "";
    QTest::newRow("what's new, opener fails") << "F3" << QByteArray("exit 4") << dir + "whatsnew.txt"
                                              << "whatsnew.txt|what is new\n"
                                              << "";
    QTest::newRow("what's new opened") << "F3" << QByteArray("exit 0") << dir + "whatsnew.txt"
                                       << ""
                                       << "";
    QTest::newRow("manual, opener fails") << "F4" << QByteArray("exit 3") << dir + "Manual.EXE"
                                          << ""
                                          << "No program could open " + dir + "Manual.EXE.";
    QTest::newRow("manual, opener killed") << "F4" << QByteArray("kill -9 $$") << dir + "Manual.EXE"
                                           << ""
                                           << "No program could open " + dir + "Manual.EXE.";
    QTest::newRow("manual opened") << "F4" << QByteArray("exit 0") << dir + "Manual.EXE"
                                   << ""
                                   << "";
    QTest::newRow("web link, opener fails") << "La_Http" << QByteArray("exit 1") << http << ""
                                            << "No program could open " + http + ".";
    QTest::newRow("web link, opener cannot start") << "La_Http" << QByteArray("no interpreter") << ""
                                                   << ""
                                                   << "No program could open " + http + ".";
    QTest::newRow("web link opened") << "La_Http" << QByteArray("exit 0") << http << ""
                                     << "";
    QTest::newRow("e-mail link, opener fails") << "La_Email" << QByteArray("exit 4") << email << ""
                                               << "No program could open " + email + ".";
    QTest::newRow("e-mail link opened") << "La_Email" << QByteArray("exit 0") << email << ""
                                        << "";
  }
  void theOpenersEndDecides() {
    QFETCH(QString, item);
    QFETCH(QByteArray, end);
    QFETCH(QString, asked);
    QFETCH(QString, text);
    QFETCH(QString, error);
    FakeOpener opener(end);
    Launcher l("2", {.opener = true});
    if (item.startsWith("La_")) {
      l.splash->show();
      QTest::mouseClick(item == "La_Http" ? l.splash->La_Http : l.splash->La_Email, Qt::LeftButton);
    } else {
      l.activate_game_window();
      QTest::keyClick(&l.Form1, QKeySequence(item)[0].key());
    }
    // Nothing is decided while the opener runs.
    QCOMPARE(l.opened.size(), 1);
    QVERIFY(l.outcomes.isEmpty());

    QTRY_COMPARE_WITH_TIMEOUT(l.outcomes.size(), 1, 10000);
    QCOMPARE(opener.asked(), asked.isEmpty() ? QStringList{} : QStringList{asked});
    QCOMPARE(l.outcomes.front(), end == "exit 0");
    QCOMPARE(l.texts, text.isEmpty() ? QStringList{} : QStringList{text});
    QCOMPARE(l.messages, error.isEmpty() ? QStringList{} : QStringList{QString(kApplicationTitle) + "|" + error});
    QVERIFY(l.errors.isEmpty());
  }

  // The program may close while an opener runs: the opener is stopped, not
  // waited for, and its answer goes to no one.
  void anOpenerStillRunningAtTheEndIsStoppedUnanswered() {
    // Quietly: Qt's own stop of a running program warns on the error stream.
    QTest::failOnWarning(QRegularExpression("QProcess"));
    FakeOpener opener("echo $$ > \"$(dirname \"$0\")/pid\"; exec sleep 60");
    bool told = false;
    QString pid;
    {
      DesktopOpener desktop;
      desktop.open(QUrl("https://tramonto.example/zampo"), [&](bool) { told = true; });
      const auto running = [&] {
        QFile file(opener.file("pid"));
        if (file.open(QIODevice::ReadOnly)) pid = QString::fromLatin1(file.readAll()).trimmed();
        return !pid.isEmpty() && QFileInfo::exists("/proc/" + pid);
      };
      QTRY_VERIFY_WITH_TIMEOUT(running(), 10000);
    }
    QVERIFY(!QFileInfo::exists("/proc/" + pid));
    QTest::qWait(50);
    QVERIFY(!told);
  }

  // The text window is our own read-only window with the file's text.
  void aTextNothingOpensShowsInOurWindow() {
    FakeOpener opener("exit 1");
    Launcher l("2", {.opener = true, .text_window = true});
    l.activate_game_window();
    QTest::keyClick(&l.Form1, Qt::Key_F3);
    QPlainTextEdit* view = nullptr;
    const auto shown = [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == "whatsnew.txt") view = w->findChild<QPlainTextEdit*>();
      }
      return view != nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shown(), 10000);
    QCOMPARE(view->toPlainText(), QString("what is new\n"));
    QVERIFY(view->isReadOnly());
    QVERIFY(l.messages.isEmpty());
    view->window()->close();
  }

  // Esc closes the About box as its close button does, and only the box.
  void escClosesTheAboutBox() {
    Launcher l("2");
    l.activate_game_window();
    QTest::keyClick(&l.Form1, Qt::Key_F1);
    QVERIFY(l.about->isVisible());
    QTRY_VERIFY(l.about->isActiveWindow());

    QTest::keyClick(l.about.get(), Qt::Key_Escape);

    QVERIFY(!l.about->isVisible());
    QCOMPARE(l.closes, 0);
    // It can be shown again.
    l.Form1.activateWindow();
    QTRY_VERIFY(l.Form1.isActiveWindow());
    QTest::keyClick(&l.Form1, Qt::Key_F1);
    QVERIFY(l.about->isVisible());
  }
};

}  // namespace zampo

QTEST_MAIN(zampo::LauncherTest)
#include "launcher_test.moc"
