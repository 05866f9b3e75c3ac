// The tables both front ends take from the engine: the device's size, the
// launcher's and the About box's places and photographs, and the sound choices.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fakes.h"
#include "product/launcher_layout.h"
#include "product/launcher_texts.h"
#include "product/product.h"
#include "sound/sound_choices.h"

namespace zampo {
namespace {

bool inside(const Place& p, int width, int height) {
  return p.left >= 0 && p.top >= 0 && p.width > 0 && p.height > 0 && p.left + p.width <= width &&
         p.top + p.height <= height;
}

// The window is the device photograph, and nothing of the device lies outside it.
TEST(ProductTables, TheDeviceIsItsPhotographAndHoldsEveryElement) {
  const ElementSpec& base = element_info(Im_Base);
  EXPECT_EQ(base.left, 0);
  EXPECT_EQ(base.top, 0);
  EXPECT_EQ(kDeviceWidth, base.width);
  EXPECT_EQ(kDeviceHeight, base.height);
  for (const ElementSpec& e : kElements) {
    EXPECT_TRUE(inside({e.left, e.top, e.width, e.height}, kDeviceWidth, kDeviceHeight)) << e.name;
  }
}

struct LayoutCase {
  const char* window;
  const PlacedElement* begin;
  const PlacedElement* end;
  int width, height;
};

TEST(ProductTables, EveryPlaceLiesInItsWindowUnderANameOfItsOwn) {
  const LayoutCase cases[] = {
      {"launcher", std::begin(launcher_layout::kElements), std::end(launcher_layout::kElements),
       launcher_layout::kClientWidth, launcher_layout::kClientHeight},
      {"About box", std::begin(about_layout::kElements), std::end(about_layout::kElements), about_layout::kClientWidth,
       about_layout::kClientHeight},
  };
  for (const LayoutCase& c : cases) {
    std::set<std::string> names;
    for (const PlacedElement* e = c.begin; e != c.end; ++e) {
      EXPECT_TRUE(names.insert(e->name).second) << c.window << ": " << e->name << " twice";
      EXPECT_TRUE(inside(e->place, c.width, c.height)) << c.window << ": " << e->name;
    }
  }
}

TEST(ProductTables, TheAuthorsLinesFitTheAboutBoxBelowThePhotograph) {
  using namespace about_layout;
  const Place bevel = place("Bevel_Foto");
  const int count = static_cast<int>(std::size(launcher_text::kAuthor));
  EXPECT_EQ(count, 5);
  EXPECT_GE(kLineTop, bevel.top + bevel.height);
  EXPECT_LE(kLineTop + (count - 1) * kLineStep + kLineHeight, kClientHeight);
  EXPECT_GE(kLineStep, kLineHeight);
  EXPECT_LT(kCaptionLeft, kValueRight);
  EXPECT_LE(kValueRight, kClientWidth);
}

// Each photograph is exactly its place, and lies in the frame drawn round it.
TEST(ProductTables, EachPhotographIsTheSizeOfItsPlace) {
  const struct {
    PhotoAsset photo;
    Place place;
  } cases[] = {
      {kPiccinaPhoto, launcher_layout::place("Im_Piccina")},
      {kFotoPhoto, about_layout::place("Im_Foto")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.photo.width, c.place.width) << c.photo.name;
    EXPECT_EQ(c.photo.height, c.place.height) << c.photo.name;
  }
  const Place bevel = about_layout::place("Bevel_Foto"), foto = about_layout::place("Im_Foto");
  EXPECT_TRUE(
      inside({foto.left - bevel.left, foto.top - bevel.top, foto.width, foto.height}, bevel.width, bevel.height));
}

// A choice with sound starts the service on its own output; the one without
// sound starts nothing. The stored positions are 0 up to the last choice.
TEST(ProductTables, EachSoundChoiceStartsTheServiceOnItsOwnOutput) {
  std::set<int> outputs;
  int silent = 0;
  for (const SoundChoice& c : kSoundChoices) {
    if (!c.sound_enabled) {
      ++silent;
      EXPECT_EQ(c.output_kind, 0) << c.text;
      EXPECT_STREQ(c.text, "(no sound)");
      continue;
    }
    EXPECT_TRUE(outputs.insert(c.output_kind).second) << c.text << ": output shared";
    testing::RecordingSoundLibrary lib;
    SoundService sound(lib);
    ASSERT_TRUE(sound.start(c.output_kind)) << c.text;
    ASSERT_FALSE(lib.calls.empty());
    EXPECT_EQ(lib.calls.front(), "SetOutput " + std::to_string(c.output_kind)) << c.text;
  }
  EXPECT_EQ(silent, 1);
  EXPECT_EQ(outputs, (std::set<int>{sound_constants::kOutputMultimedia, sound_constants::kOutputDirect}));
  EXPECT_STREQ(kSoundChoices[0].text, "Windows MM");
  EXPECT_STREQ(kSoundChoices[1].text, "DirectSound");
  EXPECT_EQ(std::size(kSoundChoices), 3u);
}

TEST(ProductTables, TheLauncherNamesTheVersionTheBuildHandsDown) {
  EXPECT_EQ(std::string(launcher_text::kVersion), std::string("Version ") + kProgramVersion);
  EXPECT_FALSE(std::string(kProgramVersion).empty());
}

}  // namespace
}  // namespace zampo
