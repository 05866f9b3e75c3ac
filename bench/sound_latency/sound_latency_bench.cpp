// Time from a play request to its sample at the sound server's sink, for
// several mixing buffer sizes, with the machine idle and with every core busy,
// and whether the output had gaps while the cores were busy.
//
//   sound_latency_bench [--plays N] [buffer frames...]     (default: 512 256 128)
//
// It plays through the sound service and the SDL sound library exactly as a
// key handler does (Suona on a loaded sample), to the default PulseAudio sink,
// and records that sink's monitor in chunks of 64 frames, stamping each chunk
// as it arrives. run.sh starts a private PulseAudio server whose default sink
// is a null sink at 22050 Hz and runs this program against it.
//
// What plays: a quiet 220 Hz tone for the whole run, and a burst of noise at
// random moments; each burst is found in the recording by correlation. A gap
// in the tone (silence, or a step no 220 Hz tone can make) is an underrun.
#include <fcntl.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sdl_sound_library.h"
#include "sound/sound_service.h"
#include "wav.h"

extern char** environ;

using namespace zampo;
namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

namespace {

constexpr int kRate = sound_constants::kMixRate;
constexpr int kChunkFrames = 64;  // 2.9 ms: the resolution of the arrival stamps

// The tone under everything: slow enough that one step between frames stays small.
constexpr double kToneHz = 220;
constexpr int kToneLevel = 2000;
// The largest second difference a sampled kToneLevel tone at kToneHz has, about 8;
// anything far above it is a step the tone cannot make.
constexpr int kStepLimit = 150;
constexpr int kSilentRun = 3;  // frames of exact silence that a running tone never has

// The burst: white noise, found by its first kTemplateFrames.
constexpr int kBurstFrames = 2048;
constexpr int kTemplateFrames = 1024;
constexpr int kBurstLevel = 12000;
constexpr double kFound = 0.8;  // normalised correlation that counts as the burst

double now() { return std::chrono::duration<double>(Steady::now().time_since_epoch()).count(); }

// The sink's monitor, recorded on a thread of its own, with the time each
// chunk arrived. No frame arrives before the server mixed it, and a chunk can
// arrive late when the recording thread waits for a core, so the earliest
// arrivals near a moment tell best when the frames of that moment were mixed.
class MonitorRecorder {
 public:
  MonitorRecorder() {
    const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = kChunkFrames * 2;
    int error = 0;
    pa_ = pa_simple_new(nullptr, "sound latency bench", PA_STREAM_RECORD, "@DEFAULT_MONITOR@", "sink monitor", &format,
                        nullptr, &attr, &error);
    if (!pa_) {
      std::fprintf(stderr, "cannot record the sink's monitor: %s\n", pa_strerror(error));
      std::exit(1);
    }
    thread_ = std::thread([this] { record(); });
  }
  ~MonitorRecorder() {
    stop();
    pa_simple_free(pa_);
  }

  void stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
  }
  const std::vector<std::int16_t>& frames() const { return frames_; }

  // The sink may take a while to serve a new recording: waits until frames
  // have come steadily for half a second.
  void wait_until_flowing() {
    while (chunks_ < kRate / 2 / kChunkFrames) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // When frame 0 was mixed, as seen by the chunks that arrived within a
  // quarter of a second of `at`; `at` and the result in seconds of the steady clock.
  double first_frame_near(double at) const {
    double first = std::numeric_limits<double>::infinity();
    for (std::size_t c = 0; c < arrivals_.size(); ++c) {
      if (std::abs(arrivals_[c] - at) > 0.25) continue;
      first = std::min(first, arrivals_[c] - static_cast<double>((c + 1) * kChunkFrames) / kRate);
    }
    return first;
  }

 private:
  void record() {
    std::int16_t chunk[kChunkFrames];
    while (!stopping_) {
      int error = 0;
      if (pa_simple_read(pa_, chunk, sizeof chunk, &error) < 0) {
        std::fprintf(stderr, "recording failed: %s\n", pa_strerror(error));
        std::exit(1);
      }
      arrivals_.push_back(now());
      frames_.insert(frames_.end(), chunk, chunk + kChunkFrames);
      ++chunks_;
    }
  }

  pa_simple* pa_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::vector<std::int16_t> frames_;
  std::vector<double> arrivals_;  // per chunk
  std::atomic<int> chunks_{0};
};

// `yes > /dev/null` on every core, for as long as the object lives.
class BusyCores {
 public:
  BusyCores() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char yes[] = "yes";
    char* argv[] = {yes, nullptr};
    for (long n = sysconf(_SC_NPROCESSORS_ONLN); n > 0; --n) {
      pid_t pid = 0;
      if (posix_spawnp(&pid, "yes", &actions, nullptr, argv, environ) == 0) pids_.push_back(pid);
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  ~BusyCores() {
    for (pid_t pid : pids_) kill(pid, SIGTERM);
    for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
  }
  std::size_t count() const { return pids_.size(); }

 private:
  std::vector<pid_t> pids_;
};

std::vector<std::int16_t> tone(double seconds) {
  std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<std::int16_t>(std::lround(kToneLevel * std::sin(2 * std::numbers::pi * kToneHz * i / kRate)));
  }
  return s;
}

std::vector<std::int16_t> burst() {
  std::mt19937 noise(7);
  std::uniform_int_distribution<int> level(-kBurstLevel, kBurstLevel);
  std::vector<std::int16_t> s(kBurstFrames);
  for (auto& v : s) v = static_cast<std::int16_t>(level(noise));
  return s;
}

// The best normalised correlation of the template with the recording at a
// frame in [from, to), and that frame.
std::pair<double, std::size_t> best_match(const std::vector<std::int16_t>& rec, const std::vector<std::int16_t>& tmpl,
                                          std::size_t from, std::size_t to) {
  double tmpl_energy = 0;
  for (int i = 0; i < kTemplateFrames; ++i) tmpl_energy += double(tmpl[i]) * tmpl[i];
  to = std::min(to, rec.size() >= kTemplateFrames ? rec.size() - kTemplateFrames : 0);
  double best = 0;
  std::size_t at = from;
  double energy = 0;
  for (std::size_t i = from; i < std::min(from + kTemplateFrames, rec.size()); ++i) energy += double(rec[i]) * rec[i];
  for (std::size_t p = from; p < to; ++p) {
    double dot = 0;
    for (int i = 0; i < kTemplateFrames; ++i) dot += double(rec[p + i]) * tmpl[i];
    const double c = energy > 0 ? dot / std::sqrt(energy * tmpl_energy) : 0;
    if (c > best) best = c, at = p;
    energy += double(rec[p + kTemplateFrames]) * rec[p + kTemplateFrames] - double(rec[p]) * rec[p];
  }
  return {best, at};
}

// Places in [from, to) where the tone breaks: a run of exact silence or a step
// it cannot make. Breaks closer than 20 ms count once.
int tone_breaks(const std::vector<std::int16_t>& rec, std::size_t from, std::size_t to,
                const std::vector<std::pair<std::size_t, std::size_t>>& skip) {
  int breaks = 0;
  std::size_t last = 0;
  int silent = 0;
  auto skipped = [&](std::size_t i) {
    return std::any_of(skip.begin(), skip.end(), [&](auto span) { return i + 1 >= span.first && i <= span.second; });
  };
  for (std::size_t i = std::max<std::size_t>(from, 1); i + 1 < to; ++i) {
    silent = rec[i] == 0 ? silent + 1 : 0;
    const int step = std::abs(rec[i + 1] - 2 * rec[i] + rec[i - 1]);
    if ((silent >= kSilentRun || step > kStepLimit) && !skipped(i)) {
      if (breaks == 0 || i > last + kRate / 50) ++breaks;
      last = i;
    }
  }
  return breaks;
}

struct Result {
  std::vector<double> latency_ms;  // one per burst found
  int plays = 0;
  int breaks = 0;
};

Result measure(int buffer_frames, int plays, const fs::path& dir) {
  std::mt19937 pacing(buffer_frames);
  std::uniform_int_distribution<int> gap_ms(120, 300);

  MonitorRecorder recorder;
  recorder.wait_until_flowing();
  SdlSoundLibrary library(buffer_frames);
  SoundService sound(library);
  if (!sound.start(sound_constants::kOutputMultimedia, dir.string()) || library.driver_name() != "pulseaudio") {
    std::fprintf(stderr, "the sound library did not open PulseAudio (driver \"%s\")\n", library.driver_name().c_str());
    std::exit(1);
  }
  sound.SoundEnabled = true;
  sound.Suona(sound.SampleChance);  // the tone
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  std::vector<double> asked;
  for (int n = 0; n < plays; ++n) {
    asked.push_back(now());
    sound.Suona(sound.SampleHammer1);  // the burst
    std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms(pacing)));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  recorder.stop();
  sound.release();

  const auto& rec = recorder.frames();
  const std::vector<std::int16_t> tmpl = burst();
  Result result;
  result.plays = plays;
  std::vector<std::pair<std::size_t, std::size_t>> bursts;
  for (std::size_t n = 0; n < asked.size(); ++n) {
    // The bursts are all alike: the search for one ends where the next one may start.
    const double t = asked[n];
    const double first = recorder.first_frame_near(t);
    const double expected = (t - first) * kRate;
    const double next = n + 1 < asked.size() ? (asked[n + 1] - first) * kRate : expected + 0.25 * kRate;
    if (!(expected > 0)) continue;
    const auto from = static_cast<std::size_t>(std::max(0.0, expected - 0.005 * kRate));
    const auto [score, at] = best_match(rec, tmpl, from, static_cast<std::size_t>(next));
    if (score < kFound) continue;
    result.latency_ms.push_back(1000 * (first + double(at) / kRate - t));
    bursts.emplace_back(at, at + kBurstFrames + 1);
  }
  // The check starts just after the tone's first sound (a new stream may start
  // anywhere in its first buffer) and ends before the recording's last chunk.
  const auto onset =
      std::find_if(rec.begin(), rec.end(), [](std::int16_t v) { return v != 0; }) - rec.begin() + kRate / 100;
  const std::size_t end = rec.size() > std::size_t(kRate / 10) ? rec.size() - kRate / 10 : 0;
  result.breaks = tone_breaks(rec, static_cast<std::size_t>(onset), end, bursts);
  return result;
}

std::string figures(Result r) {
  char text[96];
  if (r.latency_ms.empty()) {
    std::snprintf(text, sizeof text, "none found 0/%d", r.plays);
    return text;
  }
  std::sort(r.latency_ms.begin(), r.latency_ms.end());
  const auto& v = r.latency_ms;
  const double median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  std::snprintf(text, sizeof text, "%6.1f  %5.1f-%5.1f %3zu/%d", median, v.front(), v.back(), v.size(), r.plays);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  int plays = 30;
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--plays" && i + 1 < argc) {
      plays = std::atoi(argv[++i]);
    } else if (std::atoi(argv[i]) > 0) {
      sizes.push_back(std::atoi(argv[i]));
    } else {
      std::fprintf(stderr, "usage: %s [--plays N] [buffer frames...]\n", argv[0]);
      return 2;
    }
  }
  if (sizes.empty()) sizes = {512, 256, 128};

  char pattern[] = "/tmp/zampo-latency-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const double seconds = 1 + plays * 0.31;
  soundgen::write_wav((dir / "Chance.wav").string(), tone(seconds), kRate);
  soundgen::write_wav((dir / "Hammer1.wav").string(), burst(), kRate);

  std::printf("play request to sample at the sink, ms (median, range, bursts found/played); %d Hz\n", kRate);
  std::printf("%-14s  %-27s  %-27s  %s\n", "buffer", "idle", "all cores busy", "tone breaks (busy)");
  for (int frames : sizes) {
    const Result idle = measure(frames, plays, dir);
    std::optional<BusyCores> busy(std::in_place);
    const std::size_t loaders = busy->count();
    const Result loaded = measure(frames, plays, dir);
    busy.reset();
    std::printf("%4d (%4.1f ms)  %-27s  %-27s  %d with %zu x yes (idle run: %d)\n", frames, 1000.0 * frames / kRate,
                figures(idle).c_str(), figures(loaded).c_str(), loaded.breaks, loaders, idle.breaks);
    std::fflush(stdout);
  }
  fs::remove_all(dir);
  return 0;
}
