#pragma once
// The 96 segment drawings: text grids from assets/art/segments, and the
// tree branch, which is drawn by code.

#include <QImage>
#include <QString>
#include <array>

#include "elements/elements.h"

namespace zampo::art {

class Palette;

// Drawings (RGB, exactly element-sized) for every element whose picture kind
// is Bits1 or Bits4; the other entries stay null. Throws ArtError naming the
// file of a missing, misshapen or off-palette drawing.
std::array<QImage, ElementCount> draw_segments(const QString& art_dir);

// The tree branch with the four nests (Im_Albero).
QImage draw_tree(const Palette& palette);

}  // namespace zampo::art
