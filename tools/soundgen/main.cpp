// Renders the game's sound samples from their note lists:
//   soundgen --out <dir> --sources <dir>
// Every named sample of the engine's sample table, "Name", is rendered from
// "<sources>/Name.tune" into "<dir>/Name.wav"; the notes of "<sources>/notes.banks"
// become "<dir>/Note1.wav", "<dir>/Note2.wav", ... in the order they are listed,
// and there must be exactly as many as the table has note samples.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "synth.h"
#include "tune.h"
#include "wav.h"

namespace {

namespace fs = std::filesystem;
using namespace soundgen;

std::ifstream open(const fs::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return in;
}

void save(const fs::path& path, const Tune& tune) { write_wav(path.string(), render(tune), kSampleRate); }

// The named samples and the number of note samples, from the engine's sample table.
const std::vector<std::string> kNamedSamples = {
#define SAMPLE(handle, file, shortest, longest) #file,
#define NOTE_SAMPLES(count, shortest, longest)
#include "sound/samples.inc"
#undef SAMPLE
#undef NOTE_SAMPLES
};
constexpr std::size_t kNoteSamples =
#define SAMPLE(handle, file, shortest, longest)
#define NOTE_SAMPLES(count, shortest, longest) count
#include "sound/samples.inc"
#undef SAMPLE
#undef NOTE_SAMPLES
    ;

int run(const std::vector<std::string>& args) {
  fs::path out_dir;
  fs::path sources;
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    if (args[i] == "--out") {
      out_dir = args[i + 1];
    } else if (args[i] == "--sources") {
      sources = args[i + 1];
    }
  }
  if (out_dir.empty() || sources.empty()) {
    std::cerr << "usage: soundgen --out <dir> --sources <dir>\n";
    return 2;
  }
  fs::create_directories(out_dir);
  for (const std::string& name : kNamedSamples) {
    const fs::path file = sources / (name + ".tune");
    auto in = open(file);
    save(out_dir / (name + ".wav"), read_tune(in, file.string()));
  }
  const fs::path banks = sources / "notes.banks";
  auto in = open(banks);
  const std::vector<Tune> notes = read_banks(in, banks.string());
  if (notes.size() != kNoteSamples) {
    throw std::runtime_error(banks.string() + " lists " + std::to_string(notes.size()) + " notes, the game plays " +
                             std::to_string(kNoteSamples));
  }
  for (std::size_t k = 0; k < notes.size(); ++k) save(out_dir / ("Note" + std::to_string(k + 1) + ".wav"), notes[k]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "soundgen: " << e.what() << '\n';
    return 1;
  }
}
