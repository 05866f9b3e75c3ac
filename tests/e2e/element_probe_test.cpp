// The probe reads the program's own drawing back: scenes are drawn with the
// game window's drawing function into a larger screen at an offset, and every
// element the probe can judge must read as the display says.
#include "element_probe.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "pictures.h"

using namespace zampo;

// Qt Test stores data columns by metatype, so the vector needs one; the macro has to stand at
// global scope, hence the qualified name.
Q_DECLARE_METATYPE(std::vector<zampo::ElementId>)

namespace {

const QString kPictures = QStringLiteral(ZAMPO_PICTURES_DIR);
// Nonzero and different in x and y, so a probe that dropped the offset or swapped the axes would
// fail. The 380 by 580 window then ends at 523, 637, inside the 640 by 700 screen.
const QPoint kWindow(143, 57);

// The open device with the given elements shown, drawn at kWindow on a grey screen.
QImage screen_with(const PictureSet& pictures, zampo::Display& display) {
  display.hide(Im_BaseTop);
  display.copy_shared_pictures();
  QImage screen(640, 700, QImage::Format_RGB32);
  screen.fill(QColor(90, 90, 90));
  QPainter painter(&screen);
  painter.translate(kWindow);
  // The painter is already translated, so this rectangle is in window coordinates and starts at 0,
  // 0, not at kWindow.
  draw_elements(painter, display, pictures, QRect(0, 0, 380, 580));
  return screen;
}

}  // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without that ending.
// Scenes are drawn from pictures_ and read back through probe_.
class ElementProbeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    pictures_ = PictureSet::load(kPictures);
    // ElementProbe has no default constructor, so it waits in an optional until this slot, which
    // Qt Test runs once before the tests.
    probe_.emplace(ElementProbe::load(kPictures));
  }

  void every_element_reads_as_drawn_data() {
    QTest::addColumn<std::vector<ElementId>>("shown");
    QTest::newRow("open lid, nothing lit") << std::vector<ElementId>{};
    QTest::newRow("dog on 3 striking, notes, one miss") << std::vector<ElementId>{
        Im_Albero, Im_Cincio1d, Im_Cincio2d, Im_Cincio3d, Im_Cincio4d, Im_Zampo3down, Im_Zampo3Hdown, Im_Nota14,
        Im_Nota42, Im_Nota33,   Im_Miss0,    Im_Miss1,    Im_GameA,    Im_Tastino1,   Im_Piano1,      Im_Pirra1};
    QTest::newRow("dog on 2 with raised hammer, bird 2 awake") << std::vector<ElementId>{
        Im_Albero, Im_Cincio1d, Im_Cincio2u, Im_Zampo2down, Im_Zampo2Hup, Im_Nota25, Im_Miss0, Im_Miss1, Im_Miss2};
    QTest::newRow("fallen dog on the left, three misses")
        << std::vector<ElementId>{Im_Zampo0down, Im_Miss0, Im_Miss1, Im_Miss2, Im_Miss3, Im_Pirra1z1, Im_Pirra1z2};
  }

  void every_element_reads_as_drawn() {
    QFETCH(std::vector<ElementId>, shown);
    zampo::Display display;
    for (ElementId id : shown) display.show(id);
    const QImage screen = screen_with(pictures_, display);
    int judged = 0;
    for (int i = 0; i < ElementCount; ++i) {
      const auto query = parse_probe_query(QLatin1String(kElements[i].name));
      // Im_Base is the photograph that probe() compares against, so it has no telling pixels and
      // could never read as shown. Im_BaseTop is hidden in every scene here.
      if (!query || i == Im_Base || i == Im_BaseTop) continue;
      ++judged;
      const ProbeResult r = probe_->probe(screen, kWindow, *query);
      // Hidden elements are checked as strictly as shown ones. Visibility is read after
      // screen_with(), which changes the display itself.
      QVERIFY2(r.shown == display.visible(query->element),
               qPrintable(QString("%1 reads %2 (%3/%4 telling, %5 stray)")
                              .arg(kElements[i].name, r.shown ? "shown" : "hidden")
                              .arg(r.matching)
                              .arg(r.telling)
                              .arg(r.stray)));
    }
    // Without this the test would pass even if nearly every name failed to parse and was skipped.
    QVERIFY(judged > 100);
  }

  // A lit digit is told apart from the digits whose segments it contains.
  void digit_slots_tell_digits_apart_data() {
    QTest::addColumn<int>("drawn");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("shown");
    // Pairs run both ways because they fail differently: a 7 asked as 1 has lit pixels where the 1
    // is blank, counted as stray, while a 1 asked as 7 leaves telling pixels unmatched.
    const std::pair<int, int> pairs[] = {{7, 7}, {7, 1}, {1, 7}, {8, 0}, {0, 8}, {8, 8}, {3, 9}, {5, 5}};
    for (auto [drawn, asked] : pairs)
      QTest::addRow("%d asked as %d", drawn, asked) << drawn << asked << (drawn == asked);
  }

  void digit_slots_tell_digits_apart() {
    QFETCH(int, drawn);
    QFETCH(int, asked);
    QFETCH(bool, shown);
    zampo::Display display;
    // Relies on the digit ids being consecutive: drawn 7 gives Im_Num0 + 7, which must be the
    // element named Im_Num7.
    display.set_picture(Im_NumPos3, static_cast<ElementId>(Im_Num0 + drawn));
    const QImage screen = screen_with(pictures_, display);
    const auto query = parse_probe_query(QString("Im_NumPos3=Im_Num%1").arg(asked));
    QVERIFY(query);
    QCOMPARE(probe_->probe(screen, kWindow, *query).shown, shown);
  }

  // A window elsewhere on the screen is not found at the asked position.
  void the_window_position_counts() {
    zampo::Display display;
    display.show(Im_Zampo3down);
    const QImage screen = screen_with(pictures_, display);
    const auto query = parse_probe_query("Im_Zampo3down");
    QVERIFY(probe_->probe(screen, kWindow, *query).shown);
    QVERIFY(!probe_->probe(screen, kWindow + QPoint(3, 0), *query).shown);
    // Only a 40 by 50 corner of the window would fit on the screen here; probe() counts pixels
    // outside it as not seen instead of reading them.
    QVERIFY(!probe_->probe(screen, QPoint(600, 650), *query).shown);
  }

  void queries_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("element");
    QTest::addColumn<int>("picture");
    QTest::addColumn<bool>("expect_shown");
    QTest::newRow("own picture") << "Im_Zampo3down" << true << int(Im_Zampo3down) << int(Im_Zampo3down) << true;
    // Im_Miss2 has no asset of its own, so the query resolves to the element it copies.
    QTest::newRow("copied picture") << "Im_Miss2" << true << int(Im_Miss2) << int(Im_Miss1) << true;
    QTest::newRow("expected hidden") << "!Im_Miss1" << true << int(Im_Miss1) << int(Im_Miss1) << false;
    QTest::newRow("digit slot with a digit") << "Im_NumPos4=Im_Num7" << true << int(Im_NumPos4) << int(Im_Num7) << true;
    // In rows with valid false the last three values are placeholders: queries() returns before
    // fetching them.
    QTest::newRow("digit slot alone") << "Im_NumPos4" << false << 0 << 0 << true;
    QTest::newRow("click area") << "Sh_Open" << false << 0 << 0 << true;
    QTest::newRow("unknown name") << "Im_Zampo9down" << false << 0 << 0 << true;
    // Refused because probe() walks the element's width and height and reads the picture at the
    // same coordinates.
    QTest::newRow("picture of another size") << "Im_NumPos4=Im_Zampo3down" << false << 0 << 0 << true;
  }

  void queries() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto query = parse_probe_query(text);
    QCOMPARE(query.has_value(), valid);
    if (!valid) return;
    QFETCH(int, element);
    QFETCH(int, picture);
    QFETCH(bool, expect_shown);
    QCOMPARE(int(query->element), element);
    QCOMPARE(int(query->picture), picture);
    QCOMPARE(query->expect_shown, expect_shown);
  }

 private:
  PictureSet pictures_;
  std::optional<ElementProbe> probe_;
};

QTEST_MAIN(ElementProbeTest)
#include "element_probe_test.moc"
