#pragma once
// The launcher's and the About box's photographs: assets of the same pictures
// folder as the game window's, but no elements of it. The art tool draws them
// at these sizes and the program refuses them at any other.

#include <QSize>

namespace zampo {

struct PhotoAsset {
  const char* name;  // the file is the name with ".jpg"
  int width;
  int height;
  QSize size() const { return {width, height}; }
};

inline constexpr PhotoAsset kPiccinaPhoto{"Im_Piccina", 198, 130};  // the handheld in its box, on the launcher
inline constexpr PhotoAsset kFotoPhoto{"Im_Foto", 252, 84};         // the author's workbench, in the About box
inline constexpr PhotoAsset kLauncherPhotos[] = {kPiccinaPhoto, kFotoPhoto};

}  // namespace zampo
