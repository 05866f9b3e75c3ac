#pragma once
// The pictures a desktop shows for the installed program: its icon and the
// screenshot in its software-centre entry, both from the generated pictures.

#include <QImage>

#include "artgen/compose.h"

namespace zampo::art {

// A square icon of size x size pixels: the screen in play, cut square around
// the dog, on a rounded tile the colour of the device's case.
QImage render_icon(const PictureBook& book, int size);

// The open device with every segment lit, as the review sheet shows it.
QImage render_open_device(const PictureBook& book);

}  // namespace zampo::art
