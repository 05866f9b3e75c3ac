#pragma once
// Composites of the generated pictures, drawn the way the game window paints
// its elements: table order, opaque rectangles, the key colour left out of
// transparent ones. Used by the review sheet and by the asset tests.

#include <QImage>
#include <QString>
#include <array>

#include "elements/display.h"

namespace zampo::art {

// Every element's own asset loaded from a pictures folder (null where the
// element has none). Throws PictureError naming a missing or unreadable file.
using PictureBook = std::array<QImage, ElementCount>;
PictureBook load_pictures(const QString& dir);

// The window as the game paints a display state.
QImage composite(const Display& display, const PictureBook& book);

// The display at start: the closed device.
Display closed_device_state();
// The lid opened: every segment the all-segments screen shows, 12:00 AM.
Display all_segments_state();
// A moment of play: backdrop, sleeping birds with marks, a few notes, the dog
// on platform 2 with the hammer raised, the pianist and the dozing girl.
Display play_state();

// Every segment picture enlarged, each with its name.
QImage segments_sheet(const PictureBook& book, int zoom = 4);

}  // namespace zampo::art
