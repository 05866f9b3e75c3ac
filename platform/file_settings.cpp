#include "file_settings.h"

#include <cstdlib>

#include "settings_file_io.h"
#include "settings_text.h"
#include "system_services.h"

namespace zampo {

namespace fs = std::filesystem;

namespace {

// The text of the file as it is now; nothing at all reads as an empty text.
SettingsText current_text(const fs::path& file, FileContents& contents) {
  contents = read_settings_file(file);
  if (contents.state == FileContents::State::Unreadable) {
    throw SettingsFileError(file.string() + ": cannot be read");
  }
  return SettingsText::decode(contents.bytes);
}

// One read-change-replace under the lock, so that two programs writing at
// once each keep the other's values; a link is followed to the file it names.
template <typename Change>
void update(const fs::path& file, Change change) {
  if (file.empty()) throw SettingsFileError("no home folder to keep the settings in");
  const fs::path target = final_target(file);
  // Checked before the lock, whose file would otherwise land beside a device.
  std::error_code ec;
  if (const auto st = fs::status(target, ec); fs::exists(st) && !fs::is_regular_file(st)) {
    throw SettingsFileError(file.string() + ": not a regular file");
  }
  if (!target.parent_path().empty()) fs::create_directories(target.parent_path());
  SettingsLock lock(target);
  remove_stale_temporaries(target);
  FileContents contents;
  SettingsText text = current_text(target, contents);
  if (!change(text)) return;
  const std::string data = text.encode();
  // Refused whole, the file left as it is: the next start must be able to read it.
  if (data.size() > kMaxSettingsFileBytes) {
    throw SettingsFileError(file.string() + ": the write would make the file too large for a settings file");
  }
  replace_file(target, data, contents.state == FileContents::State::Read ? contents.mode : 0600);
}

// The integer a text value of the key holds; nothing for any other value.
std::optional<int> integer_in(const SettingsText& text, const std::string& name) {
  const ValueLookup v = find_value(text, name);
  if (v.kind == ValueLookup::Kind::Text) return stored_integer(v.text);
  return std::nullopt;
}

}  // namespace

fs::path settings_path_for(const char* xdg_config_home, const char* home, const std::function<fs::path()>& user_home,
                           const std::function<bool(const fs::path&)>& is_folder) {
  const fs::path base = xdg_base_folder(xdg_config_home, home, ".config", user_home, is_folder);
  return base.empty() ? base : base / "Tramonto" / "ZampoVistalunga.reg";
}

fs::path FileSettings::default_path() {
  return settings_path_for(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), home_from_user_database);
}

void FileSettings::open_or_create_key() noexcept {
  try {
    update(file_, [](SettingsText& text) {
      if (has_key(text)) return false;
      add_key(text);
      return true;
    });
  } catch (...) {
    // A key that cannot be created is no error: reads then give their defaults.
  }
}

std::optional<std::string> FileSettings::read_text(const std::string& name) {
  FileContents contents;
  try {
    contents = read_settings_file(file_);
  } catch (const SettingsFileError& e) {
    throw SettingsError(std::string("Cannot read the settings: ") + e.what());
  }
  // A key that cannot be opened reads as the defaults.
  if (contents.state != FileContents::State::Read) return std::nullopt;
  ValueLookup v = find_value(SettingsText::decode(contents.bytes), name);
  if (v.kind == ValueLookup::Kind::OtherType) throw SettingsError("Invalid data type for '" + name + "'");
  if (v.kind != ValueLookup::Kind::Text) return std::nullopt;
  return std::move(v.text);
}

int FileSettings::ReadInteger(const std::string&, const std::string& name, int def) {
  const auto text = read_text(name);
  return text ? read_integer_text(*text, def) : def;
}

void FileSettings::WriteInteger(const std::string&, const std::string& name, int value) {
  try {
    update(file_, [&](SettingsText& text) {
      set_value(text, name, value);
      return true;
    });
  } catch (const std::exception& e) {
    throw SettingsError("Failed to set data for '" + name + "': " + e.what());
  }
}

void FileSettings::write_text(const std::string& name, const std::string& value) {
  if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
    throw SettingsError("Failed to set data for '" + name + "': a value of more than one line");
  }
  try {
    update(file_, [&](SettingsText& text) {
      set_text_value(text, name, value);
      return true;
    });
  } catch (const std::exception& e) {
    throw SettingsError("Failed to set data for '" + name + "': " + e.what());
  }
}

void FileSettings::UpdateInteger(const std::string&, const std::string& name, const Update& change) {
  bool decided = false;
  try {
    update(file_, [&](SettingsText& text) {
      decided = true;
      const std::optional<int> value = change(integer_in(text, name));
      if (!value) return false;
      set_value(text, name, *value);
      return true;
    });
  } catch (const std::exception& e) {
    const std::string failure = "Failed to set data for '" + name + "': " + e.what();
    if (decided) throw SettingsError(failure);
    // No lock or no file to change (no home folder, the lock held too long, a
    // file that cannot be read): decided on what a read finds, as a read and
    // a write made apart would be, only a write asked for fails.
    std::optional<int> stored;
    try {
      if (const auto text = read_text(name)) stored = stored_integer(*text);
    } catch (const SettingsError&) {
      // Read as nothing stored.
    }
    if (change(stored)) throw SettingsError(failure);
  }
}

}  // namespace zampo
