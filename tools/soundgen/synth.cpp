#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace soundgen {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Harmonics fade out between these frequencies: nothing folds back over the Nyquist limit, and the
// buzzer's edge is softened without losing its reedy colour.
constexpr double kBrightHz = 3500;
constexpr double kTopHz = 9000;
constexpr double kEdgeFadeS = 0.004;

double harmonic_weight(double hz) {
  if (hz <= kBrightHz) return 1;
  if (hz >= kTopHz) return 0;
  return 0.5 + 0.5 * std::cos(std::numbers::pi * (hz - kBrightHz) / (kTopHz - kBrightHz));
}

// One value of a pulse wave of the given width as its Fourier series without the constant term, so
// the wave carries no DC whatever its width.
double pulse(double phase, double hz, double duty) {
  double sum = 0;
  for (int k = 1; k * hz < kTopHz; ++k) {
    sum += harmonic_weight(k * hz) * std::sin(k * std::numbers::pi * duty) / k * std::cos(k * phase);
  }
  return sum;
}

// White noise through a one-pole low-pass: a soft hiss, the same on every run.
class Hiss {
 public:
  explicit Hiss(double cutoff_hz) : smooth_(1 - std::exp(-kTwoPi * cutoff_hz / kSampleRate)) {}
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    const double white = static_cast<double>(state_) / 2147483648.0 - 1;
    low_ += smooth_ * (white - low_);
    return low_;
  }

 private:
  std::uint32_t state_ = 0x2545F491u;
  double smooth_;
  double low_ = 0;
};

// Rises 0..1 over a raised-cosine ramp of the given number of samples.
double ramp(double position, double samples) {
  if (position >= samples) return 1;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * std::max(position, 0.0) / samples);
}

void add_tone(const Tone& tone, std::vector<double>& out) {
  const Voice& v = tone.voice;
  const auto start = static_cast<std::size_t>(std::lround(tone.start_s * kSampleRate));
  const double sounding_s = tone.slot_s * v.gate;
  const std::size_t count = std::min<std::size_t>(std::lround(sounding_s * kSampleRate), out.size() - start);
  double attack = v.attack_ms / 1000 * kSampleRate;
  double release = v.release_ms / 1000 * kSampleRate;
  if (attack + release > count) {  // a very short note: both ramps shrink to fit it
    const double fit = count / (attack + release);
    attack *= fit;
    release *= fit;
  }
  double phase = 0;
  Hiss hiss(v.noise_hz);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    double hz = tone.from_hz * std::pow(tone.to_hz / tone.from_hz, t / sounding_s);
    if (v.vibrato_cents > 0) hz *= std::pow(2.0, v.vibrato_cents / 1200 * std::sin(kTwoPi * v.vibrato_hz * t));
    double level = ramp(static_cast<double>(i), attack) * ramp(static_cast<double>(count - 1 - i), release);
    if (v.decay_ms > 0) level *= v.sustain + (1 - v.sustain) * std::exp(-t * 1000 / v.decay_ms);
    double value = pulse(phase, hz, v.duty);
    if (v.noise > 0) value += v.noise * hiss.next();
    out[start + i] += level * value;
    phase = std::fmod(phase + kTwoPi * hz / kSampleRate, kTwoPi);
  }
}

}  // namespace

std::vector<std::int16_t> render(const Tune& tune) {
  std::vector<double> wave(static_cast<std::size_t>(std::lround(tune.length_s * kSampleRate)), 0.0);
  for (const Tone& tone : tune.tones) {
    if (std::lround(tone.start_s * kSampleRate) < static_cast<long>(wave.size())) add_tone(tone, wave);
  }

  // Fade both ends so the first and last samples are silent and the sound starts and stops without a
  // click. Envelopes leave a trace of DC even on a wave without it: take it out in the shape of the
  // fade, which keeps the ends silent.
  const double fade = kEdgeFadeS * kSampleRate;
  const std::size_t last = wave.size() - 1;
  std::vector<double> window(wave.size());
  double sum = 0;
  double weight = 0;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    window[i] = ramp(static_cast<double>(i), fade) * ramp(static_cast<double>(last - i), fade);
    wave[i] *= window[i];
    sum += wave[i];
    weight += window[i];
  }
  double peak = 0;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    wave[i] -= sum / weight * window[i];
    peak = std::max(peak, std::abs(wave[i]));
  }
  if (peak == 0) throw std::runtime_error("the tune is silent");

  const double scale = std::pow(10.0, tune.peak_dbfs / 20) * 32767 / peak;
  std::vector<std::int16_t> samples(wave.size());
  std::transform(wave.begin(), wave.end(), samples.begin(),
                 [scale](double x) { return static_cast<std::int16_t>(std::lround(x * scale)); });
  return samples;
}

}  // namespace soundgen
