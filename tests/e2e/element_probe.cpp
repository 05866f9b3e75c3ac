#include "element_probe.h"

#include <algorithm>
#include <cstdlib>

#include "pictures.h"

namespace zampo {

namespace {

// Pixels that differ may come from a screen that rounds colours; beyond a
// few, the screen shows another picture (a digit 8 is not a 0).
int allowed_misses(int telling) { return std::max(1, telling / 50); }
// Screens of fewer than 24 bits may round a colour slightly.
constexpr int kChannelTolerance = 6;

bool same_colour(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= kChannelTolerance && std::abs(qGreen(a) - qGreen(b)) <= kChannelTolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= kChannelTolerance;
}

ElementId element_named(const QString& name) {
  for (int i = 0; i < ElementCount; ++i)
    if (name == QLatin1String(kElements[i].name)) return static_cast<ElementId>(i);
  return NoElement;
}

// The element whose asset an element draws at creation.
PictureRef own_picture(ElementId id) {
  const ElementSpec& s = element_info(id);
  if (s.has_own_asset()) return id;
  if (s.picture == PictureKind::Copy) return s.copy_of;
  return NoElement;
}

}  // namespace

std::optional<ProbeQuery> parse_probe_query(const QString& text) {
  ProbeQuery q;
  QString rest = text;
  if (rest.startsWith('!')) {
    q.expect_shown = false;
    rest.remove(0, 1);
  }
  const qsizetype eq = rest.indexOf('=');
  q.element = element_named(eq < 0 ? rest : rest.left(eq));
  if (q.element == NoElement) return std::nullopt;
  q.picture = eq < 0 ? own_picture(q.element) : own_picture(element_named(rest.mid(eq + 1)));
  if (q.picture == NoElement || element_info(q.element).is_click_area()) return std::nullopt;
  const ElementSpec& e = element_info(q.element);
  const ElementSpec& p = element_info(q.picture);
  if (e.width != p.width || e.height != p.height) return std::nullopt;
  return q;
}

ElementProbe ElementProbe::load(const QString& dir) {
  std::array<QImage, ElementCount> assets;
  for (int i = 0; i < ElementCount; ++i) {
    const ElementSpec& s = kElements[i];
    if (!s.has_own_asset()) continue;
    assets[i] = load_asset(dir + '/' + s.name + asset_extension(s.picture), s.picture);
  }
  return ElementProbe(assets);
}

ElementProbe::ElementProbe(const std::array<QImage, ElementCount>& assets) {
  for (int i = 0; i < ElementCount; ++i)
    if (!assets[i].isNull()) assets_[i] = assets[i].convertToFormat(QImage::Format_RGB32);
}

// Whether a pixel of the window may be covered by an element drawn after the
// given one. The lid and the button photographs are left out: what they cover
// is rightly hidden.
bool coverable(ElementId id, int x, int y) {
  for (int j = id + 1; j < ElementCount; ++j) {
    const ElementSpec& s = kElements[j];
    if (s.picture == PictureKind::Area || s.picture == PictureKind::Jpeg) continue;
    if (rect_of(static_cast<ElementId>(j)).contains(x, y)) return true;
  }
  return false;
}

ProbeResult ElementProbe::probe(const QImage& screen, QPoint window, const ProbeQuery& query) const {
  const QImage& picture = assets_[query.picture];
  const QImage& photo = assets_[Im_Base];
  const ElementSpec& e = element_info(query.element);
  const bool keyed = e.transparent;
  const QRgb key = picture.pixel(0, picture.height() - 1);
  // Pixels no later element can cover decide; an element covered all over is
  // judged on all its pixels.
  ProbeResult open, all;
  for (int y = 0; y < e.height; ++y) {
    for (int x = 0; x < e.width; ++x) {
      const QRgb want = picture.pixel(x, y);
      if (keyed && want == key) continue;
      const QPoint at = window + QPoint(e.left + x, e.top + y);
      const bool seen = screen.rect().contains(at) && same_colour(screen.pixel(at), want);
      const bool telling = !same_colour(want, photo.pixel(e.left + x, e.top + y));
      for (ProbeResult* r : {&all, &open}) {
        if (r == &open && coverable(query.element, e.left + x, e.top + y)) continue;
        r->telling += telling;
        r->matching += telling && seen;
        r->stray += !telling && !seen;
      }
    }
  }
  ProbeResult& r = open.telling >= 4 ? open : all;
  r.shown =
      r.telling > 0 && r.telling - r.matching <= allowed_misses(r.telling) && r.stray <= allowed_misses(r.telling);
  return r;
}

}  // namespace zampo
