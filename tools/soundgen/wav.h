#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

// Writes a RIFF WAVE file of 16-bit PCM mono samples. Throws std::runtime_error when the file cannot be written.
void write_wav(const std::string& path, const std::vector<std::int16_t>& samples, int sample_rate);

}  // namespace soundgen
