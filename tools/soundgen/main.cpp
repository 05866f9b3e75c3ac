// Renders the game's sound samples from their note lists:
//   soundgen --out <dir> --banks <banks file> <tune file>...
// Each tune file "Name.tune" becomes "<dir>/Name.wav"; the banks file's notes become
// "<dir>/Note1.wav", "<dir>/Note2.wav", ... in the order they are listed.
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

int run(const std::vector<std::string>& args) {
  fs::path out_dir;
  fs::path banks;
  std::vector<fs::path> tunes;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) {
      out_dir = args[++i];
    } else if (args[i] == "--banks" && i + 1 < args.size()) {
      banks = args[++i];
    } else {
      tunes.emplace_back(args[i]);
    }
  }
  if (out_dir.empty() || banks.empty()) {
    std::cerr << "usage: soundgen --out <dir> --banks <banks file> <tune file>...\n";
    return 2;
  }
  fs::create_directories(out_dir);
  for (const fs::path& file : tunes) {
    auto in = open(file);
    save(out_dir / (file.stem().string() + ".wav"), read_tune(in, file.string()));
  }
  auto in = open(banks);
  const std::vector<Tune> notes = read_banks(in, banks.string());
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
