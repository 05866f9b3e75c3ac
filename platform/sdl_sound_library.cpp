#include "sdl_sound_library.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <string_view>

#include "regular_file.h"

namespace zampo {

namespace {
// Far above any sample of ours; a file this large is not one.
constexpr std::size_t kMaxSampleBytes = 16 << 20;

Mix_Chunk* chunk_of(SampleHandle h) { return reinterpret_cast<Mix_Chunk*>(h); }

// Whether a RIFF WAVE file holds every chunk its headers promise. The mixer
// would play the part of a cut file that is there; a cut sample counts as
// missing instead. Other formats are left to the mixer.
bool wave_complete(std::string_view b) {
  const auto u32 = [&](std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<std::size_t>(static_cast<unsigned char>(b[at + k])); };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    return true;
  }
  bool data = false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::size_t length = u32(at + 4);
    if (length > b.size() - at - 8) return false;
    data = data || std::memcmp(b.data() + at, "data", 4) == 0;
    at += 8 + length + (length & 1);
  }
  return data;
}

}  // namespace

SdlSoundLibrary::~SdlSoundLibrary() { Close(); }

void SdlSoundLibrary::SetOutput(int output_type) { output_ = output_type; }

bool SdlSoundLibrary::Init(int mix_rate, int max_channels, unsigned) {
  if (open_) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Output 2 talks to the ALSA device directly; output 1 leaves SDL to pick, and SDL
  // prefers the desktop's sound server. SDL_AUDIODRIVER in the environment wins over both.
  if (output_ == sound_constants::kOutputDirect) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "alsa");
  } else {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  sdl_ready_ = true;
  if (Mix_OpenAudioDevice(mix_rate, AUDIO_S16SYS, 2, buffer_frames_, nullptr, 0) != 0) return false;
  open_ = true;
  Mix_AllocateChannels(max_channels);
  Mix_MasterVolume(muted_ ? 0 : MIX_MAX_VOLUME);
  return true;
}

void SdlSoundLibrary::set_muted(bool muted) {
  muted_ = muted;
  if (open_) Mix_MasterVolume(muted_ ? 0 : MIX_MAX_VOLUME);
}

std::string SdlSoundLibrary::driver_name() const {
  const char* name = sdl_ready_ ? SDL_GetCurrentAudioDriver() : nullptr;
  return name ? name : "";
}

SampleHandle SdlSoundLibrary::SampleLoad(int, const std::string& path, unsigned, int, int) {
  if (!open_) return 0;
  // Only a regular file of a sane size is read: a FIFO cannot hang the program,
  // a device cannot feed it without end.
  std::string bytes;
  try {
    bytes = read_regular_file(path, kMaxSampleBytes).bytes;
  } catch (const FileReadError&) {
    return 0;
  }
  if (!wave_complete(bytes)) return 0;
  // The mixer converts the samples into a chunk of its own; the bytes may go after.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return reinterpret_cast<SampleHandle>(Mix_LoadWAV_RW(rw, 1));
}

int SdlSoundLibrary::PlaySound(int channel, SampleHandle sample) {
  if (!open_ || sample == 0) return -1;
  return Mix_PlayChannel(channel < 0 ? -1 : channel, chunk_of(sample), 0);
}

bool SdlSoundLibrary::StopSound(int channel) {
  if (!open_) return false;
  Mix_HaltChannel(channel < 0 ? -1 : channel);
  return true;
}

void SdlSoundLibrary::SampleFree(SampleHandle sample) {
  if (sample != 0) Mix_FreeChunk(chunk_of(sample));
}

void SdlSoundLibrary::Close() {
  if (open_) Mix_CloseAudio();
  open_ = false;
  if (sdl_ready_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sdl_ready_ = false;
}

}  // namespace zampo
