#include "wav.h"

#include <fstream>
#include <stdexcept>

namespace soundgen {
namespace {

// WAVE fields are little-endian whatever the machine.
void put(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void write_wav(const std::string& path, const std::vector<std::int16_t>& samples, int sample_rate) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  put(out, 36 + data_bytes, 4);
  out.write("WAVEfmt ", 8);
  put(out, 16, 4);  // size of the format chunk
  put(out, 1, 2);   // PCM
  put(out, 1, 2);   // mono
  put(out, static_cast<std::uint32_t>(sample_rate), 4);
  put(out, static_cast<std::uint32_t>(sample_rate) * 2, 4);  // bytes per second
  put(out, 2, 2);                                            // bytes per frame
  put(out, 16, 2);                                           // bits per sample
  out.write("data", 4);
  put(out, data_bytes, 4);
  for (std::int16_t s : samples) put(out, static_cast<std::uint16_t>(s), 2);
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace soundgen
