// Prints what recording every game costs and gives, for whole games played by
// the bench player in virtual time (its games last from one to ten minutes):
//  - the size of each game's record, and per minute of play;
//  - how fast --verify reruns each record, in times real time;
//  - the CPU time of the same game played with and without the recorder, side
//    by side (the engine's share only: painting, the same for both, is left out).
//
//   bench_record [games]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "recorded_game.h"
#include "replay/replayer.h"

using namespace zampo;

namespace {

double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Plays one game; returns the CPU milliseconds it took, best of a few runs.
double play_cpu(bool record, unsigned seed, replay::Record* out) {
  double best = 1e300;
  for (int run = 0; run < 5; ++run) {
    testing::RecordingRig rig(record);
    const double begun = cpu_ms();
    testing::play_recorded_game(rig, seed % 2 ? Puls_GameA : Puls_GameB, seed, 60 * 60 * 1000);
    best = std::min(best, cpu_ms() - begun);
    if (out && !rig.records.empty()) *out = rig.records.back();
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned games = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 8;
  std::printf("%4s %4s %6s %8s %9s %10s %9s %11s %11s %9s\n", "game", "var", "score", "minutes", "bytes", "bytes/min",
              "lines/min", "verify x", "cpu plain", "cpu rec");
  double all_bytes = 0, all_minutes = 0, cpu_plain = 0, cpu_rec = 0;
  for (unsigned seed = 1; seed <= games; ++seed) {
    replay::Record record;
    const double plain = play_cpu(false, seed, nullptr);
    const double recorded = play_cpu(true, seed, &record);
    const std::string text = replay::to_text(record);
    const double minutes = record.duration_ms / 60000.0;
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';

    const replay::Record read = replay::parse_record(text);
    const auto begun = std::chrono::steady_clock::now();
    const replay::Verdict v = replay::verify(read);
    const double verify_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
    if (!v.verified(read)) std::printf("game %u does not verify\n", seed);

    std::printf("%4u %4c %6d %8.2f %9zu %10.0f %9.0f %10.0fx %9.2fms %7.2fms\n", seed, record.variant, record.score,
                minutes, text.size(), text.size() / minutes, lines / minutes, record.duration_ms / verify_ms, plain,
                recorded);
    all_bytes += static_cast<double>(text.size());
    all_minutes += minutes;
    cpu_plain += plain;
    cpu_rec += recorded;
  }
  std::printf("all: %.1f minutes of play, %.0f bytes per minute (%.0f kB for ten minutes)\n", all_minutes,
              all_bytes / all_minutes, all_bytes / all_minutes * 10 / 1000);
  std::printf("CPU per minute of play: %.3f ms without recording, %.3f ms recording (+%.0f%%)\n",
              cpu_plain / all_minutes, cpu_rec / all_minutes, (cpu_rec / cpu_plain - 1) * 100);
  return 0;
}
