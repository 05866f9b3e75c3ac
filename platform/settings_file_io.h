#pragma once
// The system side of the settings file: reading only regular files of a sane
// size without ever blocking, the lock that makes read-change-replace one step
// between programs, and replacing a file whole in its own folder.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "regular_file.h"

namespace zampo {

class SettingsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No settings file of ours comes near this; anything larger is not one.
inline constexpr std::size_t kMaxSettingsFileBytes = 1 << 20;

struct FileContents {
  enum class State { Missing, Unreadable, Read };
  State state = State::Missing;
  std::string bytes;
  mode_t mode = 0600;  // permission bits of the file read
};

// Reads a file without blocking: a missing or unopenable file is reported as
// such; anything but a regular file, or one above kMaxSettingsFileBytes,
// raises SettingsFileError naming the file. A write never makes a file larger
// than that limit, so the program reads whatever it wrote itself.
FileContents read_settings_file(const std::filesystem::path& file);

// The path a write has to replace: the file itself, or the last target of a
// chain of symbolic links (which need not exist yet).
std::filesystem::path final_target(const std::filesystem::path& file);

// An exclusive advisory lock on "<file>.lock", held while alive. Waits a
// short bounded time for another holder, then raises SettingsFileError.
// Writers queue for it in turn (on "<file>.queue"), so that a program writing
// again and again cannot keep another one out.
class SettingsLock {
 public:
  explicit SettingsLock(const std::filesystem::path& file);

 private:
  Fd fd_;
};

// Removes "<file>.tmp<pid>" files whose process no longer exists.
void remove_stale_temporaries(const std::filesystem::path& file);

// Replaces file whole with data (temporary file beside it, flushed, renamed),
// with the given permission bits; a reader sees the old or the new file.
void replace_file(const std::filesystem::path& file, const std::string& data, mode_t mode);

}  // namespace zampo
