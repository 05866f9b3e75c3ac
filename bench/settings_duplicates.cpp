// Prints how long the settings file takes over the largest file it reads when
// that file is all duplicates of one value: the write that drops them, a read
// of the duplicates, and a read of the file the write left.
//
//   bench_settings_duplicates [folder for the file]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "file_settings.h"
#include "settings_file_io.h"

using namespace zampo;
namespace fs = std::filesystem;

namespace {

template <typename F>
double seconds_of(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = fs::path(argc > 1 ? argv[1] : fs::temp_directory_path().string()) /
                       ("zampo-settings-bench-" + std::to_string(::getpid()));
  const fs::path file = dir / "ZampoVistalunga.reg";
  fs::create_directories(dir);
  std::string body = "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n";
  long lines = 0;
  for (const std::string line = "\"SoundMode\"=\"2\"\n"; body.size() + line.size() <= kMaxSettingsFileBytes; ++lines) {
    body += line;
  }
  std::ofstream(file, std::ios::binary) << body;

  FileSettings settings(file);
  int value = 0;
  const double read_before = seconds_of([&] { value = settings.ReadInteger("", "SoundMode", -1); });
  const double write = seconds_of([&] { settings.WriteInteger("", "SoundMode", 1); });
  const double read_after = seconds_of([&] { value += settings.ReadInteger("", "SoundMode", -1); });
  std::printf("%zu bytes, %ld duplicate lines of SoundMode\n", body.size(), lines);
  std::printf("read of the duplicates: %.1f ms\n", read_before * 1e3);
  std::printf("write dropping them:    %.1f ms (file now %ju bytes)\n", write * 1e3,
              static_cast<std::uintmax_t>(fs::file_size(file)));
  std::printf("read after the write:   %.1f ms (values read: %d)\n", read_after * 1e3, value);
  fs::remove_all(dir);
  return value == 3 ? 0 : 1;
}
