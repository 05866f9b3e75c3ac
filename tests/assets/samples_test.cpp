// Checks every sample of the run-time SOUND folder as the sound library will load it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kFullScale = 32768;

struct Wav {
  int format = 0, channels = 0, rate = 0, byte_rate = 0, block_align = 0, bits = 0;
  std::vector<std::int16_t> samples;
};

std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// Walks the RIFF chunks; nullopt when the file is missing or is not a well-formed WAVE file.
std::optional<Wav> read_wav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return std::nullopt;
  if (le(b, 4, 4) + 8 != b.size()) return std::nullopt;
  Wav w;
  bool fmt = false, data = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const std::size_t size = le(b, at + 4, 4), body = at + 8;
    if (body + size > b.size()) return std::nullopt;
    if (id == "fmt " && size >= 16) {
      fmt = true;
      w.format = static_cast<int>(le(b, body, 2));
      w.channels = static_cast<int>(le(b, body + 2, 2));
      w.rate = static_cast<int>(le(b, body + 4, 4));
      w.byte_rate = static_cast<int>(le(b, body + 8, 4));
      w.block_align = static_cast<int>(le(b, body + 12, 2));
      w.bits = static_cast<int>(le(b, body + 14, 2));
    } else if (id == "data") {
      data = true;
      for (std::size_t i = 0; i + 1 < size; i += 2) w.samples.push_back(static_cast<std::int16_t>(le(b, body + i, 2)));
    }
    at = body + size + (size & 1);
  }
  if (!fmt || !data) return std::nullopt;
  return w;
}

// Lowest lag whose autocorrelation comes near the best one: the period of the fundamental, not a
// multiple of it, and not fooled by the strong harmonics of a pulse wave.
double pitch_hz(const std::vector<std::int16_t>& s) {
  const int lo = kRate / 4000, hi = kRate / 150;
  std::vector<double> corr(hi + 1, 0.0);
  for (int lag = lo; lag <= hi; ++lag)
    for (std::size_t i = 0; i + lag < s.size(); ++i) corr[lag] += double(s[i]) * s[i + lag];
  const double best = *std::max_element(corr.begin() + lo, corr.end());
  for (int lag = lo; lag <= hi; ++lag)
    if (corr[lag] >= 0.9 * best && corr[lag] >= corr[lag - 1] && corr[lag] >= corr[lag + 1]) return double(kRate) / lag;
  return 0;
}

std::string sound_file(const std::string& name) { return std::string(ZAMPO_SOUND_DIR) + "/" + name; }

struct SampleCase {
  std::string name;
  double min_s, max_s;  // length that fits the sample's use in the game
};

// Every sample of the engine's table, with the length that fits its use.
std::vector<SampleCase> all_samples() {
  std::vector<SampleCase> cases;
#define SAMPLE(handle, file, shortest, longest) cases.push_back({#file ".wav", shortest, longest});
#define NOTE_SAMPLES(count, shortest, longest) \
  for (int k = 1; k <= (count); ++k) cases.push_back({"Note" + std::to_string(k) + ".wav", shortest, longest});
#include "sound/samples.inc"
#undef SAMPLE
#undef NOTE_SAMPLES
  return cases;
}

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class Sample : public testing::TestWithParam<SampleCase> {};

TEST_P(Sample, IsAQuietlyEdgedMono16BitPcmOfFittingLength) {
  const SampleCase& c = GetParam();
  const auto wav = read_wav(sound_file(c.name));
  ASSERT_TRUE(wav) << c.name << " is missing or not a RIFF WAVE file";
  EXPECT_EQ(wav->format, 1);
  EXPECT_EQ(wav->channels, 1);
  EXPECT_EQ(wav->rate, kRate);
  EXPECT_EQ(wav->bits, 16);
  EXPECT_EQ(wav->block_align, 2);
  EXPECT_EQ(wav->byte_rate, 2 * kRate);

  const auto& s = wav->samples;
  ASSERT_FALSE(s.empty());
  const double seconds = double(s.size()) / kRate;
  EXPECT_GE(seconds, c.min_s);
  EXPECT_LE(seconds, c.max_s);

  int peak = 0;
  double sum = 0;
  for (std::int16_t x : s) {
    peak = std::max(peak, std::abs(int(x)));
    sum += x;
  }
  EXPECT_LT(peak, kFullScale * std::pow(10.0, -1.0 / 20)) << "peak at or above -1 dBFS";
  EXPECT_GT(peak, kFullScale * std::pow(10.0, -12.0 / 20)) << "peak below -12 dBFS";
  EXPECT_LE(std::abs(s.front()), kFullScale / 100) << "click at the start";
  EXPECT_LE(std::abs(s.back()), kFullScale / 100) << "click at the end";
  EXPECT_LT(std::abs(sum / double(s.size())), kFullScale / 1000) << "DC offset";
}

INSTANTIATE_TEST_SUITE_P(SoundFolder, Sample, testing::ValuesIn(all_samples()),
                         [](const auto& info) { return info.param.name.substr(0, info.param.name.find('.')); });

// The note banks are played lane by lane and bank after bank as the score grows: within a bank the
// lanes rise left to right, and every bank starts above the one before it.
TEST(NoteBanks, RiseByLaneAndByBank) {
  double previous_bank = 0;
  for (int bank = 0; bank < 7; ++bank) {
    double previous_lane = 0;
    for (int lane = 1; lane <= 4; ++lane) {
      const std::string name = "Note" + std::to_string(4 * bank + lane) + ".wav";
      const auto wav = read_wav(sound_file(name));
      ASSERT_TRUE(wav) << name;
      const double hz = pitch_hz(wav->samples);
      EXPECT_GT(hz, previous_lane * 1.02) << name << " does not rise above the lane to its left";
      if (lane == 1) {
        EXPECT_GT(hz, previous_bank * 1.02) << name << " does not rise above the bank before";
        previous_bank = hz;
      }
      previous_lane = hz;
    }
  }
}

}  // namespace
