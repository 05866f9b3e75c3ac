// The sound service over the real SDL2_mixer backend, with SDL's disk driver
// capturing the mixed output in a file.

#include "sdl_sound_library.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "sound/sound_service.h"

namespace zampo {
namespace {

namespace fs = std::filesystem;

// Plays generated samples through the sound library and checks what is mixed, which files load,
// how large the mixing buffer is and which driver is chosen. In the capture test, constant levels
// go from WAV files through SoundService and the mixer into a raw file, where each value tells
// which samples were sounding. The other tests drive the library directly, in the order SetOutput,
// Init, use, Close. SDL takes its driver from the environment, which outlives a test, so each test
// sets it before opening the audio.
constexpr int kRate = 22050;
constexpr std::size_t kBufferBytes =
    SdlSoundLibrary::kBufferFrames * 2 * 2;  // one mixer buffer of stereo 16-bit frames

// A mono 16-bit WAV holding one constant level, so that mixed levels can be read back exactly.
void write_level_wav(const fs::path& file, std::int16_t level, int seconds) {
  // In mono a frame is one sample of two bytes: 5 seconds make 110250 frames and 220500 bytes of
  // data.
  const std::uint32_t frames = static_cast<std::uint32_t>(kRate * seconds);
  const std::uint32_t data_bytes = frames * 2;
  std::ofstream out(file, std::ios::binary);
  // Writes the bytes as they lie in memory. WAV fields are little-endian, so this relies on a
  // little-endian machine.
  const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8 bytes of tag and length: the header's 44 bytes less 8 are
  // 36, plus the data.
  u32(36 + data_bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  // Bytes per second, followed by the bytes per frame and the bits per sample. The three must
  // agree with the mono 16-bit format above.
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
  // The division drops an odd last byte, so a capture ending within a sample still gives whole
  // samples.
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Gives 0 for a file that is not there yet, so waiting can begin before the driver has created its
// output.
std::uintmax_t size_of(const fs::path& file) {
  std::error_code ec;
  const auto n = fs::file_size(file, ec);
  return ec ? 0 : n;
}

// Waits until the captured output has grown to at least `bytes`; the disk driver writes in real time.
void wait_for_output(const fs::path& file, std::uintmax_t bytes) {
  // Running out of time is not reported here; the caller's checks on the captured samples have to
  // notice it.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (size_of(file) < bytes && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "zampo-sound-XXXXXX").string();
    // mkdtemp replaces the X's in place and needs a writable buffer, hence the string's own data.
    // path_ takes a copy of the finished name.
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
  // With levels 1000 and 2000, the sum 3000 can only mean both at once, so a captured value
  // identifies what was playing.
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
  // Counted from the size at this moment, so that more output, now expected to be silent, is
  // captured after the stop.
  wait_for_output(capture, size_of(capture) + 16 * kBufferBytes);
  sound.release();

  const auto out = read_samples(capture);
  // The two waits ask for at least 32 buffers in all, so 24 leaves some slack. It also guarantees
  // that the tail taken below is not longer than the capture.
  ASSERT_GE(out.size() * 2, 24 * kBufferBytes);
  std::size_t summed = 0, sounding = 0;
  for (auto s : out) {
    ASSERT_TRUE(s == 0 || s == 1000 || s == 2000 || s == 3000) << "unexpected level " << s;
    summed += s == 3000;
    sounding += s != 0;
  }
  // The count is in 16-bit samples, so half the buffer's bytes is one whole buffer.
  EXPECT_GE(summed, kBufferBytes / 2) << "the two samples never sounded together for a whole buffer";
  // One sample played to its end would sound in 2 channels * 22050 * 5 = 220500 values. Staying
  // below that shows that both were cut short.
  EXPECT_LT(sounding, std::size_t{2} * kRate * kSampleSeconds) << "the samples played on after Silenzio";
  const std::size_t tail = 4 * kBufferBytes / 2;
  // The last four buffers must be silent, which a brief gap between sounds would not satisfy.
  for (std::size_t i = out.size() - tail; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "at sample " << i;
}

TEST(SdlSoundLibrary, OnlyAWholeWavInARegularFileLoadsNothingElseBlocksOrFloods) {
  TempDir dir;
  const fs::path good = dir.path() / "good.wav";
  write_level_wav(good, 1000, 1);
  std::ifstream in(good, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    bool loads;
  };
  // The whole file has 44 header bytes and 44100 data bytes, so the cuts at 20, 44 and 4000 fall
  // inside the header, right after it and among the samples.
  const Case cases[] = {
      {"a whole WAV", [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << whole; }, true},
      {"a link to a whole WAV", [&](const fs::path& f) { fs::create_symlink(good, f); }, true},
      {"missing", [](const fs::path&) {}, false},
      // The mixer alone would play what a cut file holds.
      {"the header only", [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << whole.substr(0, 44); }, false},
      {"cut in the samples", [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << whole.substr(0, 4000); },
       false},
      {"cut inside the header", [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << whole.substr(0, 20); },
       false},
      {"text", [](const fs::path& f) { std::ofstream(f) << "not a sound"; }, false},
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, false},
      {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, false},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, false},
  };
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlSoundLibrary library;
  library.SetOutput(sound_constants::kOutputMultimedia);
  ASSERT_TRUE(library.Init(sound_constants::kMixRate, sound_constants::kChannels, 0));
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new name for each case, so nothing made earlier, such as a link or a folder, stands where
    // the next file goes.
    const fs::path file = dir.path() / ("Chance" + std::to_string(n++) + ".wav");
    c.make(file);
    // A handle of 0 means that nothing was loaded. A FIFO without a writer or an endless device
    // must come to that result too, without holding up the test.
    const SampleHandle h = library.SampleLoad(-1, file.string(), 0, 0, 0);
    EXPECT_EQ(h != 0, c.loads);
    library.SampleFree(h);
  }
  library.Close();
}

// A play is mixed into the next buffer, and that buffer is all the sound
// server holds ahead: the buffer sets the time from a key to the sound.
TEST(SdlSoundLibrary, MixesInBuffersOfTheSizeItWasGiven) {
  struct Case {
    int asked;  // 0: the library's default
    int frames;
  };
  const Case cases[] = {{512, 512}, {128, 128}, {0, SdlSoundLibrary::kBufferFrames}};
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    // The optional lets the default case use the constructor without an argument, so the library's
    // own default is tested and not a size of 0.
    std::optional<SdlSoundLibrary> library;
    if (c.asked) {
      library.emplace(c.asked);
    } else {
      library.emplace();
    }
    library->SetOutput(sound_constants::kOutputMultimedia);
    ASSERT_TRUE(library->Init(sound_constants::kMixRate, sound_constants::kChannels, 0));
    // Atomic because the mixer calls back on the audio thread while this one polls. The callback
    // has no captures, as a C function pointer requires, and gets the counter through its user
    // data.
    std::atomic<int> mixed_bytes{0};
    Mix_SetPostMix([](void* bytes, Uint8*, int length) { static_cast<std::atomic<int>*>(bytes)->store(length); },
                   &mixed_bytes);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (mixed_bytes == 0 && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Unhooked before mixed_bytes goes out of scope, or the audio thread could store into a dead
    // variable.
    Mix_SetPostMix(nullptr, nullptr);
    library->Close();
    // 512 frames must arrive as 2048 bytes and 128 as 512. If the callback never ran, the value is
    // still 0 and the check fails.
    EXPECT_EQ(mixed_bytes, c.frames * 2 * 2) << "stereo 16-bit frames per mixing buffer";
  }
  // 512 frames measured 26 ms from the play to the sink; 256 frames, 11 ms.
  EXPECT_LE(SdlSoundLibrary::kBufferFrames * 1000.0 / sound_constants::kMixRate, 12.0)
      << "a default buffer this long puts the sound well behind the key";
}

struct DriverCase {
  const char* environment;  // SDL_AUDIODRIVER, or null when unset
  int output_kind;
  const char* driver;
};

// With the variable unset, the direct kind must select alsa; once it names a driver, that driver
// wins for either kind.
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
      // Cleared explicitly, since an earlier test or the caller's environment may have set it.
      unsetenv("SDL_AUDIODRIVER");
    }
    SdlSoundLibrary library;
    library.SetOutput(c.output_kind);
    // The result is left unchecked: the name is compared even where opening fails, as it can for
    // alsa on a machine without a sound device.
    library.Init(sound_constants::kMixRate, sound_constants::kChannels, 0);
    EXPECT_EQ(library.driver_name(), c.driver)
        << (c.environment ? c.environment : "(unset)") << " kind " << c.output_kind;
    library.Close();
  }
}

}  // namespace
}  // namespace zampo
