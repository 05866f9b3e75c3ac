// A controller among the input devices, read from the kernel's key
// capability bitmaps as it prints them.
#include "input_devices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace zampo {
namespace {

namespace fs = std::filesystem;

// Bitmaps as the kernel prints them for devices of each kind.
constexpr const char* kGamepad = "7cdb000000000000 0 0 0 0";  // A, B, X, Y, shoulders, Start, Back, Guide, thumbs
constexpr const char* kJoystick = "ffff00000000 0 0 0 0";     // trigger, thumb, ... the joystick buttons
constexpr const char* kKeyboard = "1000000000007 ff9f207ac14057ff febeffdfffefffff fffffffffffffffe";
constexpr const char* kMouse = "1f0000 0 0 0 0";                  // left, right, middle, side, extra
constexpr const char* kTouchscreen = "400 0 0 0 0 0";             // touch
constexpr const char* kTriggerHappy = "1 0 0 0 0 0 0 0 0 0 0 0";  // only the first extra button
constexpr const char* kTrigger = "100000000 0 0 0 0";             // the first joystick button alone
constexpr const char* kPen = "1 0 0 0 0 0";  // the pen tool, the code right after the gamepad buttons

// A folder laid out as /sys/class/input, one device per bitmap (null: a
// device without a key capability file).
class InputFolder {
 public:
  explicit InputFolder(const std::vector<const char*>& bitmaps) {
    root_ = fs::temp_directory_path() / ("input_devices_test_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
      const fs::path device = root_ / ("input" + std::to_string(i)) / "capabilities";
      fs::create_directories(device);
      if (bitmaps[i]) std::ofstream(device / "key") << bitmaps[i] << "\n";
    }
    fs::create_directories(root_);
  }
  ~InputFolder() { fs::remove_all(root_); }
  std::string path() const { return root_.string(); }

 private:
  fs::path root_;
};

struct BitmapCase {
  const char* bitmap;
  bool controller;
};

void PrintTo(const BitmapCase& c, std::ostream* os) { *os << '"' << c.bitmap << '"'; }

class ControllerBitmap : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(ControllerBitmap, OnlyJoystickAndGamepadButtonsMakeAController) {
  const InputFolder folder({GetParam().bitmap});
  EXPECT_EQ(controller_present(folder.path()), GetParam().controller) << GetParam().bitmap;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControllerBitmap,
                         ::testing::Values(BitmapCase{kGamepad, true}, BitmapCase{kJoystick, true},
                                           BitmapCase{kTriggerHappy, true}, BitmapCase{kKeyboard, false},
                                           BitmapCase{kMouse, false}, BitmapCase{kTouchscreen, false},
                                           BitmapCase{kTrigger, true}, BitmapCase{kPen, false}, BitmapCase{"0", false},
                                           BitmapCase{"", false}, BitmapCase{"not hex", false}));

TEST(HasKeyIn, ReadsTheWordsHighestFirst) {
  EXPECT_TRUE(has_key_in("1 0", 64, 64));
  EXPECT_FALSE(has_key_in("1 0", 0, 63));
  EXPECT_TRUE(has_key_in("0 8000000000000000", 63, 63));
  EXPECT_FALSE(has_key_in("0 8000000000000000", 64, 200));
}

struct FolderCase {
  const char* name;
  std::vector<const char*> bitmaps;
  bool present;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class ControllerPresent : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ControllerPresent, AnyDeviceWithControllerButtonsCounts) {
  const InputFolder folder(GetParam().bitmaps);
  EXPECT_EQ(controller_present(folder.path()), GetParam().present);
}

INSTANTIATE_TEST_SUITE_P(Folders, ControllerPresent,
                         ::testing::Values(FolderCase{"none", {}, false},
                                           FolderCase{"keyboard_and_mouse", {kKeyboard, kMouse}, false},
                                           FolderCase{"pad_among_others", {kKeyboard, kMouse, kGamepad}, true},
                                           FolderCase{"pad_without_file_skipped", {nullptr, kJoystick}, true},
                                           FolderCase{"only_a_device_without_file", {nullptr}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ControllerPresent, AFolderThatIsNotThereHasNone) {
  EXPECT_FALSE(controller_present("/nonexistent/sys/class/input"));
}

}  // namespace
}  // namespace zampo
