// Prints how fast the engine plays in virtual time: simulated game time per
// second of real time, for Game A played by the bench player over many
// simulated hours (a new game after each game over).
//
//   bench_virtual_speed [simulated hours]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "autoplayer.h"
#include "fakes.h"

using namespace zampo;

int main(int argc, char** argv) {
  const double hours = argc > 1 ? std::atof(argv[1]) : 10.0;
  const std::uint64_t end_ms = static_cast<std::uint64_t>(hours * 3600 * 1000);

  auto rig = testing::TestRig::created(testing::TestRig::Draws::Seeded, 7);
  Device& d = rig->d();
  const auto start = std::chrono::steady_clock::now();
  bench::start_game_a(d);
  long ticks = 0, games = 1, best = 0;
  while (rig->timers.now() < end_ms && rig->timers.step()) {
    ++ticks;
    bench::autoplay(d, bench::Aim::Play);
    if (d.Score > best) best = d.Score;
    if (!d.GameRunning) {
      bench::start_game_a(d);
      ++games;
    }
  }
  const double real_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double game_s = rig->timers.now() / 1000.0;
  std::printf("simulated %.0f s of Game A (%ld games, best score %ld, %ld timer ticks) in %.3f s of real time\n",
              game_s, games, best, ticks, real_s);
  std::printf("virtual-time speed: %.0f x real time, %.2f us per tick\n", game_s / real_s, real_s * 1e6 / ticks);
  return 0;
}
