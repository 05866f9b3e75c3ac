#pragma once
// The settings key kept in a per-user text file in the form of a registry
// export: one section named after the key, one line per value.
//
//   [HKEY_CURRENT_USER\Software\Tramonto\ZampoVistalunga]
//   "HiScoreA"="120"
//   "SoundMode"="2"
//
// A value written as "name"="text" is a text value; any other form (for
// instance "name"=dword:00000010) is a value of another type.

#include <filesystem>
#include <string>

#include "ports.h"

namespace zampo {

class FileSettings : public SettingsStore {
 public:
  explicit FileSettings(std::filesystem::path file) : file_(std::move(file)) {}

  // $XDG_CONFIG_HOME/Tramonto/ZampoVistalunga.reg, else ~/.config/Tramonto/ZampoVistalunga.reg.
  static std::filesystem::path default_path();

  const std::filesystem::path& path() const { return file_; }

  void open_or_create_key() noexcept override;
  int ReadInteger(const std::string& section, const std::string& name, int def) override;
  void WriteInteger(const std::string& section, const std::string& name, int value) override;

 private:
  std::filesystem::path file_;
};

// Decimal text to a 32-bit integer: an optional sign and digits, nothing else.
bool parse_int32(const std::string& text, int& out);

}  // namespace zampo
