#pragma once
// The two photographs of the launcher: the handheld in its retail box, and
// the author's workbench for the About box.

#include <QImage>

namespace zampo::art {

QImage render_boxed_device();  // Im_Piccina, 198 x 130
QImage render_workbench();     // Im_Foto, 252 x 84

}  // namespace zampo::art
