#pragma once
// Tells whether elements of the game window are showing in a screenshot: the
// pixels at an element's rectangle are compared with the element's own
// picture. Where the picture differs from the photograph beneath it the
// screen must show the picture; where it does not, the screen must show the
// photograph, so a digit 8 is never read as a 1. Key-coloured pixels of
// transparent elements are left out, and so are pixels an element drawn
// later could cover, unless that leaves too few to judge.

#include <QImage>
#include <QPoint>
#include <QString>
#include <array>
#include <optional>

#include "elements/display.h"

namespace zampo {

// One question about a screenshot: "is element showing picture?", or the
// opposite when expect_shown is false. picture is the element's own picture
// unless named (digit slots have none of their own).
struct ProbeQuery {
  ElementId element = NoElement;
  PictureRef picture = NoElement;
  bool expect_shown = true;
};

// Reads "Name", "Name=Picture" or "!Name" (expected hidden); nullopt for an
// unknown name or an element without a picture to compare.
std::optional<ProbeQuery> parse_probe_query(const QString& text);

struct ProbeResult {
  // Counted over the pixels that decide.
  int telling = 0;   // pixels where the picture differs from the photograph beneath
  int matching = 0;  // of those, pixels on screen that match the picture
  int stray = 0;     // pixels where the picture is blank but the screen is not
  bool shown = false;
};

class ElementProbe {
 public:
  // The element pictures as files in dir, named after their elements.
  static ElementProbe load(const QString& dir);
  explicit ElementProbe(const std::array<QImage, ElementCount>& assets);

  // window is where the game window's top-left pixel lies in screen.
  ProbeResult probe(const QImage& screen, QPoint window, const ProbeQuery& query) const;

 private:
  std::array<QImage, ElementCount> assets_;
};

}  // namespace zampo
