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
#include <functional>
#include <optional>
#include <string>

#include "decimal_text.h"
#include "ports.h"
#include "system_services.h"

namespace zampo {

class FileSettings : public SettingsStore {
 public:
  explicit FileSettings(std::filesystem::path file) : file_(std::move(file)) {}

  // settings_path_for this process's environment and user. An empty path (no
  // usable home) reads as the defaults and fails every write.
  static std::filesystem::path default_path();

  const std::filesystem::path& path() const { return file_; }

  void open_or_create_key() noexcept override;
  int ReadInteger(const std::string& section, const std::string& name, int def) override;
  void WriteInteger(const std::string& section, const std::string& name, int value) override;
  // Read, decided and written under the settings lock (see SettingsLock).
  void UpdateInteger(const std::string& section, const std::string& name, const Update& update) override;
  // A text value as stored, its escapes undone, up to its first NUL; nothing
  // when the value or the file is missing. Throws SettingsError as ReadInteger.
  std::optional<std::string> read_text(const std::string& name);
  // Stores a text value as WriteInteger stores an integer. A text that holds
  // a line end or a NUL, which the file's line could not keep, is refused
  // with SettingsError, as is a write that cannot be made.
  void write_text(const std::string& name, const std::string& value);

 private:
  std::filesystem::path file_;
};

// The settings file by the XDG rules: under XDG_CONFIG_HOME when that is an
// absolute path, else under .config in the home folder, which is HOME when
// that is absolute, else user_home() (the user database's entry); empty when
// none of them is absolute, so that nothing lands in the working folder, and
// when that home folder is not an existing folder (is_folder), so that a write
// does not make one.
std::filesystem::path settings_path_for(
    const char* xdg_config_home, const char* home, const std::function<std::filesystem::path()>& user_home,
    const std::function<bool(const std::filesystem::path&)>& is_folder = existing_folder);

}  // namespace zampo
