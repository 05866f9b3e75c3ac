/*
 * Searches the device folders for a key bitmap with a bit in either of two button ranges, and
 * stops at the first match.
 */
#include "input_devices.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace zampo {

namespace {

// Key codes from the kernel's input-event-codes.h.
constexpr int kBtnJoystick = 0x120;
constexpr int kBtnGamepadLast = 0x13f;
constexpr int kBtnTriggerHappy = 0x2c0;
constexpr int kBtnTriggerHappyLast = 0x2e7;

}  // namespace

bool has_key_in(const std::string& bitmap, int first, int last) {
  std::istringstream in(bitmap);
  std::vector<unsigned long long> words;
  std::string word;
  while (in >> word) {
    try {
      words.push_back(std::stoull(word, nullptr, 16));
    } catch (const std::exception&) {
      return false;
    }
  }
  // The kernel prints the bitmap in words of its own long.
  constexpr int kBits = 8 * sizeof(long);
  for (int bit = first; bit <= last; ++bit) {
    // Bit 0 is in the last word, so words are counted from the end. With a 64-bit long, bit 0x120
    // (288) has index 4 and is bit 32 of the fifth word from the end.
    const std::size_t index = static_cast<std::size_t>(bit / kBits);
    // Words left out at the front hold no set bits, and later bits lie further forward still.
    if (index >= words.size()) break;
    if (words[words.size() - 1 - index] >> (bit % kBits) & 1) return true;
  }
  return false;
}

bool controller_present(const std::string& sys_class_input) {
  std::error_code error;
  // With the error code given, a folder that cannot be opened yields no entries, and the answer is
  // false.
  for (const auto& device : std::filesystem::directory_iterator(sys_class_input, error)) {
    std::ifstream file(device.path() / "capabilities" / "key");
    std::string bitmap;
    if (!file || !std::getline(file, bitmap)) continue;
    if (has_key_in(bitmap, kBtnJoystick, kBtnGamepadLast) ||
        has_key_in(bitmap, kBtnTriggerHappy, kBtnTriggerHappyLast)) {
      return true;
    }
  }
  return false;
}

}  // namespace zampo
