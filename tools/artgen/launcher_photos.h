#pragma once
// The two photographs of the launcher: the handheld in its retail box, and
// the author's workbench for the About box.

#include <QImage>

namespace zampo::art {

QImage render_boxed_device();  // Im_Piccina, kPiccinaPhoto's size

// Im_Foto, kFotoPhoto's size: the open device showing a game (a 380 x 580 window
// picture) beside a pixel sketch of one of its figures on squared paper.
QImage render_workbench(const QImage& device_in_play, const QImage& sketch);

}  // namespace zampo::art
