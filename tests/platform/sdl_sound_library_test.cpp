// The sound service over the real SDL2_mixer backend, with SDL's disk driver
// capturing the mixed output in a file.

#include "sdl_sound_library.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "sound/sound_service.h"

namespace zampo {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 22050;
constexpr std::size_t kBufferBytes = 512 * 2 * 2;  // one mixer buffer: 512 stereo 16-bit frames

// A mono 16-bit WAV holding one constant level, so that mixed levels can be read back exactly.
void write_level_wav(const fs::path& file, std::int16_t level, int seconds) {
  const std::uint32_t frames = static_cast<std::uint32_t>(kRate * seconds);
  const std::uint32_t data_bytes = frames * 2;
  std::ofstream out(file, std::ios::binary);
  const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + data_bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data_bytes);
  std::vector<std::int16_t> samples(frames, level);
  out.write(reinterpret_cast<const char*>(samples.data()), data_bytes);
}

std::vector<std::int16_t> read_samples(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

std::uintmax_t size_of(const fs::path& file) {
  std::error_code ec;
  const auto n = fs::file_size(file, ec);
  return ec ? 0 : n;
}

// Waits until the captured output has grown to at least `bytes`; the disk driver writes in real time.
void wait_for_output(const fs::path& file, std::uintmax_t bytes) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (size_of(file) < bytes && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "zampo-sound-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(SdlSoundLibrary, TwoPlaysAreSummedAndSilenzioStopsBoth) {
  TempDir dir;
  const fs::path capture = dir.path() / "out.raw";
  constexpr int kSampleSeconds = 5;
  write_level_wav(dir.path() / "Chance.wav", 1000, kSampleSeconds);
  write_level_wav(dir.path() / "Hammer1.wav", 2000, kSampleSeconds);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);

  SdlSoundLibrary library;
  SoundService sound(library);
  ASSERT_TRUE(sound.start(sound_constants::kOutputMultimedia, dir.path().string()));
  ASSERT_EQ(sound.SampleJump, 0u);  // its file is missing
  sound.SoundEnabled = true;
  sound.Suona(sound.SampleChance);
  sound.Suona(sound.SampleHammer1);
  sound.Suona(sound.SampleJump);  // a 0 handle plays nothing
  wait_for_output(capture, 16 * kBufferBytes);
  sound.Silenzio();
  wait_for_output(capture, size_of(capture) + 16 * kBufferBytes);
  sound.release();

  const auto out = read_samples(capture);
  ASSERT_GE(out.size() * 2, 24 * kBufferBytes);
  std::size_t summed = 0, sounding = 0;
  for (auto s : out) {
    ASSERT_TRUE(s == 0 || s == 1000 || s == 2000 || s == 3000) << "unexpected level " << s;
    summed += s == 3000;
    sounding += s != 0;
  }
  EXPECT_GE(summed, kBufferBytes / 2) << "the two samples never sounded together for a whole buffer";
  EXPECT_LT(sounding, std::size_t{2} * kRate * kSampleSeconds) << "the samples played on after Silenzio";
  const std::size_t tail = 4 * kBufferBytes / 2;
  for (std::size_t i = out.size() - tail; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "at sample " << i;
}

struct DriverCase {
  const char* environment;  // SDL_AUDIODRIVER, or null when unset
  int output_kind;
  const char* driver;
};

TEST(SdlSoundLibrary, OutputKindTwoIsAlsaUnlessTheEnvironmentNamesADriver) {
  const DriverCase cases[] = {
      {nullptr, sound_constants::kOutputDirect, "alsa"},
      {"dummy", sound_constants::kOutputDirect, "dummy"},
      {"dummy", sound_constants::kOutputMultimedia, "dummy"},
  };
  for (const auto& c : cases) {
    if (c.environment) {
      setenv("SDL_AUDIODRIVER", c.environment, 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
    SdlSoundLibrary library;
    library.SetOutput(c.output_kind);
    library.Init(sound_constants::kMixRate, sound_constants::kChannels, 0);
    EXPECT_EQ(library.driver_name(), c.driver)
        << (c.environment ? c.environment : "(unset)") << " kind " << c.output_kind;
    library.Close();
  }
}

}  // namespace
}  // namespace zampo
