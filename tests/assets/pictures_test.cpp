// The generated pictures: one file per element with an asset of its own, in
// the element's size and format, and composites that draw as the window does.
#include "pictures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "artgen/bitmap_io.h"
#include "artgen/compose.h"
#include "photo_assets.h"

namespace zampo {
namespace {

const QString kDir = ZAMPO_PICTURES_DIR;

QString asset_path(const ElementSpec& s) { return kDir + "/" + s.name + asset_extension(s.picture); }

// Bits per pixel as stored in the BMP header, whatever Qt makes of it on loading.
int stored_bit_depth(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray head = f.read(30);
  if (head.size() < 30 || !head.startsWith("BM")) return -1;
  return static_cast<unsigned char>(head[28]) | static_cast<unsigned char>(head[29]) << 8;
}

bool is_jpeg(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) && f.read(3) == QByteArray("\xFF\xD8\xFF", 3);
}

class OwnAsset : public ::testing::TestWithParam<int> {};

TEST_P(OwnAsset, ExistsWithItsElementsSizeAndFormat) {
  const ElementSpec& s = kElements[GetParam()];
  const QString path = asset_path(s);
  ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
  QImage image;
  ASSERT_NO_THROW(image = load_asset(path, s.picture)) << path.toStdString();
  EXPECT_EQ(image.width(), s.width) << s.name;
  EXPECT_EQ(image.height(), s.height) << s.name;
  switch (s.picture) {
    case PictureKind::Jpeg: EXPECT_TRUE(is_jpeg(path)) << s.name; break;
    case PictureKind::Bits1: EXPECT_EQ(stored_bit_depth(path), 1) << s.name; break;
    case PictureKind::Bits4:
      EXPECT_EQ(stored_bit_depth(path), 4) << s.name;
      EXPECT_LE(image.colorCount(), 16) << s.name;
      break;
    default: FAIL() << s.name << " has no asset of its own";
  }
  if (s.transparent) {
    EXPECT_EQ(image.pixel(0, s.height - 1) & 0xFFFFFFu, 0u) << s.name << ": the key colour must be black";
  }
}

std::vector<int> own_assets() {
  std::vector<int> ids;
  for (int i = 0; i < ElementCount; ++i) {
    if (kElements[i].has_own_asset()) ids.push_back(i);
  }
  return ids;
}

INSTANTIATE_TEST_SUITE_P(AllPictures, OwnAsset, ::testing::ValuesIn(own_assets()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(kElements[info.param].name);
                         });

// Writing a loaded bitmap again (through the generator's own palette order)
// must give the very same bytes: a file holds nothing but its picture, no
// stray padding, so every build writes it alike.
TEST(OwnAssets, BitmapsRewriteToTheSameBytes) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  for (int i : own_assets()) {
    const ElementSpec& s = kElements[i];
    if (s.picture == PictureKind::Jpeg) continue;
    QFile original(asset_path(s));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << s.name;
    const QString copy = tmp.path() + "/" + s.name + ".bmp";
    art::write_bitmap(art::to_palette_image(load_asset(asset_path(s), s.picture), s.picture), copy);
    QFile rewritten(copy);
    ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly)) << s.name;
    EXPECT_EQ(original.readAll(), rewritten.readAll()) << s.name;
  }
}

TEST(OwnAssets, AreTheHundredAndTwoOfTheSet) { EXPECT_EQ(own_assets().size(), 102u); }

TEST(LauncherPhotos, AreJpegsOfTheirSize) {
  for (const auto& photo : kLauncherPhotos) {
    const QString path = kDir + "/" + photo.name + ".jpg";
    ASSERT_TRUE(is_jpeg(path)) << photo.name;
    const QImage image = decode_jpeg(path);
    EXPECT_EQ(image.size(), photo_size(photo)) << photo.name;
  }
}

class Composites : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { book_ = art::load_pictures(kDir); }
  static art::PictureBook book_;
  static QRect rect(ElementId id) {
    return {element_info(id).left, element_info(id).top, element_info(id).width, element_info(id).height};
  }
  static int lit_pixels(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) n += qGray(image.pixel(x, y)) > 40;
    }
    return n;
  }
};
art::PictureBook Composites::book_;

TEST_F(Composites, ScreenOfTheOpenDevicePhotographIsBlack) {
  const QImage base = book_[Im_Base];
  EXPECT_EQ(lit_pixels(base, rect(Sh_screen)), 0);
}

TEST_F(Composites, AllSegmentsScreenLightsEverySegmentShown) {
  const Display d = art::all_segments_state();
  const QImage image = art::composite(d, book_);
  ASSERT_EQ(image.size(), QSize(380, 580));
  EXPECT_FALSE(d.visible(Im_TimePM));
  EXPECT_FALSE(d.visible(Im_BaseTop));
  // The tree branch is the only segment large enough that later boxes may cover it all but its top.
  for (int i = 0; i < ElementCount; ++i) {
    const auto id = static_cast<ElementId>(i);
    if (!d.visible(id) || kElements[i].has_own_asset() == false || kElements[i].picture == PictureKind::Jpeg) continue;
    EXPECT_GT(lit_pixels(image, rect(id)), 0) << kElements[i].name << " draws nothing";
  }
  EXPECT_GT(lit_pixels(image, rect(Im_NumPos1)), 0) << "the digit slots show 12:00";
}

TEST_F(Composites, ClosedDeviceShowsTheLidOverTheScreen) {
  const QImage image = art::composite(art::closed_device_state(), book_);
  ASSERT_EQ(image.size(), QSize(380, 580));
  EXPECT_GT(lit_pixels(image, rect(Sh_screen)), rect(Sh_screen).width() * rect(Sh_screen).height() / 2);
}

// A face is a crop of the device with the button up: its rim, where no button
// moves, must continue the photograph around it without a visible seam.
TEST_F(Composites, ButtonFacesLineUpWithThePhotographBeneath) {
  const QImage& base = book_[Im_Base];
  for (ElementId face : {Puls_Hit, Puls_GameA, Puls_GameB, Puls_Time}) {
    const QImage& img = book_[face];
    const QRect r = rect(face);
    long diff = 0, n = 0;
    for (int x = 0; x < r.width(); ++x) {
      for (int y : {0, r.height() - 1}) {
        const QRgb a = img.pixel(x, y), b = base.pixel(r.left() + x, r.top() + y);
        diff += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        n += 3;
      }
    }
    EXPECT_LT(static_cast<double>(diff) / n, 12.0) << kElements[face].name;
  }
}

TEST_F(Composites, SegmentsSheetShowsEverySegmentPicture) {
  const QImage sheet = art::segments_sheet(book_);
  EXPECT_FALSE(sheet.isNull());
  EXPECT_GT(sheet.width(), 4 * element_info(Im_Albero).width);
}

}  // namespace
}  // namespace zampo

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
