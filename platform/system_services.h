#pragma once
// The engine's clock and random generator over the operating system, and the
// user's home folder as the user database records it.

#include <filesystem>
#include <functional>

#include "ports.h"
#include "time_seeded_draws.h"

namespace zampo {

class SystemClock : public Clock {
 public:
  LocalTime now() override;
};

// The game's draws, seeded from the system's local time of day.
class SystemRandom : public TimeSeededRandom {
 protected:
  long long microseconds_of_day() override;
};

// The home folder of the user running the program from the user database (not
// from HOME); empty when the user has no entry there.
std::filesystem::path home_from_user_database();

// True when the path names an existing folder (a link to one included).
bool existing_folder(const std::filesystem::path& path);

// A base folder by the XDG rules: xdg_value (XDG_CONFIG_HOME, XDG_DATA_HOME)
// when it is an absolute path, else home_subfolder in the home folder, which
// is HOME when that is absolute, else user_home(); empty when none of them is
// absolute, so that nothing lands in the working folder. A home folder for
// which is_folder is false counts as none, so that a write never makes one up
// (the folders below it are made as the writes need them; a missing xdg_value
// folder is made too, as the XDG rules ask).
std::filesystem::path xdg_base_folder(const char* xdg_value, const char* home,
                                      const std::filesystem::path& home_subfolder,
                                      const std::function<std::filesystem::path()>& user_home,
                                      const std::function<bool(const std::filesystem::path&)>& is_folder);

}  // namespace zampo
