/*
 * Builds display states and paints them with the pictures of a book, an array indexed by element
 * number. The opened states start from closed_device_state, take the top away and then show their
 * own elements and digits. composite hands a state and a book to draw_elements, while
 * segments_sheet uses no display and lays the pictures out straight from the book.
 */
#include "artgen/compose.h"

#include <QFont>
#include <QPainter>

#include "pictures.h"

namespace zampo::art {

namespace {

void give_pictures(Display& d) { d.copy_shared_pictures(); }

// Picks each slot's picture by adding the digit to Im_Num0, so the ten digit elements must stay
// consecutive and in order, and each digit must be 0 to 9.
void show_digits(Display& d, const int (&digits)[4]) {
  const ElementId digit_slots[] = {Im_NumPos1, Im_NumPos2, Im_NumPos3, Im_NumPos4};
  for (int i = 0; i < 4; ++i) d.set_picture(digit_slots[i], static_cast<ElementId>(Im_Num0 + digits[i]));
}

bool is_segment_picture(const ElementSpec& s) {
  return s.picture == PictureKind::Bits1 || s.picture == PictureKind::Bits4 || s.picture == PictureKind::Copy;
}

bool is_digit_picture(ElementId id) { return id >= Im_Num0 && id <= Im_Num9; }

}  // namespace

PictureBook load_pictures(const QString& dir) {
  PictureBook book;
  for (int i = 0; i < ElementCount; ++i) {
    const auto& s = kElements[i];
    if (s.has_own_asset()) book[i] = load_asset(dir + "/" + s.name + asset_extension(s.picture), s.picture);
  }
  return book;
}

QImage composite(const Display& display, const PictureBook& book) {
  QImage out(element_info(Im_Base).width, element_info(Im_Base).height, QImage::Format_RGB32);
  out.fill(Qt::white);
  const PictureSet pictures = PictureSet::from_images(book);
  QPainter painter(&out);
  draw_elements(painter, display, pictures, out.rect());
  return out;
}

Display closed_device_state() {
  Display d;
  give_pictures(d);
  return d;
}

Display all_segments_state() {
  Display d = closed_device_state();
  d.hide(Im_BaseTop);
  for (int i = 0; i < ElementCount; ++i) {
    const auto id = static_cast<ElementId>(i);
    // The digit pictures are left out because they appear through the four digit slots, and
    // Im_TimePM because the time shown is in the morning.
    if (is_segment_picture(kElements[i]) && !is_digit_picture(id) && id != Im_TimePM) d.show(id);
  }
  show_digits(d, {1, 2, 0, 0});
  return d;
}

Display play_state() {
  Display d = closed_device_state();
  d.hide(Im_BaseTop);
  const ElementId shown[] = {
      Im_Albero,    Im_Albero2,       Im_Erba1,         Im_Erba2,     Im_Plat1,     Im_Plat2,
      Im_Plat3,     Im_Plat4,         Im_Cincio1d,      Im_Cincio2d,  Im_Cincio3d,  Im_Cincio4d,
      Im_Cincio1z1, Im_Cincio2z1,     Im_Cincio3z1,     Im_Cincio4z1, Im_Cincio1z2, Im_Cincio2z2,
      Im_Cincio3z2, Im_Cincio4z2,     Im_GameA,         Im_Nota11,    Im_Nota23,    Im_Nota32,
      Im_Nota44,    Im_Zampo2down,    Im_Zampo2Hup,     Im_Piano1,    Im_Tastino1,  Im_Pirra1,
      Im_Pirra1z1,  Im_Tastino1hand1, Im_Tastino1hand3, Im_Miss0,     Im_Miss1,     Im_Nota14down1};
  for (ElementId e : shown) d.show(e);
  show_digits(d, {0, 0, 4, 2});
  // Has to follow show_digits, which gives this slot a 0; without its picture the digits left are
  // 0, 4 and 2.
  d.set_picture(Im_NumPos1, NoElement);
  return d;
}

QImage segments_sheet(const PictureBook& book, int zoom) {
  const int columns = 6, cell_w = 280, label_h = 16, pad = 10;
  std::vector<ElementId> ids;
  for (int i = 0; i < ElementCount; ++i) {
    const auto& s = kElements[i];
    // Narrower than is_segment_picture: Copy elements get no cell.
    if (s.picture == PictureKind::Bits1 || s.picture == PictureKind::Bits4) ids.push_back(static_cast<ElementId>(i));
  }
  // Rows are as tall as their tallest picture; the wide tree gets a row of its own.
  std::vector<std::vector<ElementId>> rows;
  for (ElementId id : ids) {
    const bool wide = element_info(id).width * zoom > cell_w;
    // A new row starts at the first picture, after six, before a wide picture and after one, so a
    // wide picture stands alone. At zoom 4 anything over 70 pixels wide counts as wide.
    if (rows.empty() || rows.back().size() == columns || wide ||
        (!rows.back().empty() && element_info(rows.back().front()).width * zoom > cell_w)) {
      rows.emplace_back();
    }
    rows.back().push_back(id);
  }
  // This pass adds up the same row heights, labels and gaps as the drawing loop below; change both
  // together or the sheet no longer fits its rows.
  int height = pad;
  for (const auto& row : rows) {
    int h = 0;
    for (ElementId id : row) h = std::max(h, element_info(id).height * zoom);
    height += h + label_h + pad;
  }
  // Six cells or Im_Albero, whichever is wider, with a margin on both sides. At zoom 4 the cells
  // decide, giving 1700 pixels, unless Im_Albero is over 420 pixels wide.
  const int width = std::max(columns * cell_w, element_info(Im_Albero).width * zoom) + 2 * pad;
  QImage sheet(width, height, QImage::Format_RGB32);
  sheet.fill(QColor(40, 40, 44));
  QPainter p(&sheet);
  QFont font("DejaVu Sans");
  font.setPixelSize(11);
  p.setFont(font);
  int y = pad;
  for (const auto& row : rows) {
    int h = 0, x = pad;
    for (ElementId id : row) {
      const auto& s = element_info(id);
      const QImage& image = book[id];
      p.setPen(QColor(220, 220, 220));
      p.drawText(QRect(x, y, cell_w, label_h), Qt::AlignLeft | Qt::AlignVCenter,
                 QString("%1 %2x%3%4").arg(s.name).arg(s.width).arg(s.height).arg(s.transparent ? " T" : ""));
      // A null picture still gets its label and frame, so the gap shows on the sheet.
      if (!image.isNull()) {
        p.drawImage(QRect(x, y + label_h, s.width * zoom, s.height * zoom),
                    image.convertToFormat(QImage::Format_RGB32));
      }
      p.setPen(QColor(90, 90, 100));
      // The outline runs one pixel outside the picture on every side, so it covers none of it.
      p.drawRect(x - 1, y + label_h - 1, s.width * zoom + 1, s.height * zoom + 1);
      h = std::max(h, s.height * zoom);
      x += std::max(cell_w, s.width * zoom + pad);
    }
    y += h + label_h + pad;
  }
  return sheet;
}

}  // namespace zampo::art
