/*
 * Answers questions about local time and folders through POSIX calls and std::filesystem. Both
 * time functions convert with localtime_r, so they follow the system's time zone. The folder
 * functions report no answer as an empty path, and the first two have the signatures
 * xdg_base_folder takes as its user_home and is_folder callbacks.
 */
#include "system_services.h"

#include <pwd.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

namespace zampo {

LocalTime SystemClock::now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_hour, local.tm_min};
}

long long SystemRandom::microseconds_of_day() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm local{};
  localtime_r(&tv.tv_sec, &local);
  // At 01:02:03 and 4 microseconds this is 3723 * 1000000 + 4 = 3723000004, too large for a 32-bit
  // int, hence the LL factors.
  return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000000LL + tv.tv_usec;
}

std::filesystem::path home_from_user_database() {
  const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 1024);
  passwd entry{};
  passwd* found = nullptr;
  int err = 0;
  // ERANGE means the entry did not fit. From 1024 bytes, ten doublings reach the limit of 1048576,
  // which is still tried once.
  while ((err = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  if (err != 0 || found == nullptr || found->pw_dir == nullptr) return {};
  // pw_dir points into buffer, so the returned path must copy the text before buffer is destroyed.
  return found->pw_dir;
}

bool existing_folder(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

std::filesystem::path xdg_base_folder(const char* xdg_value, const char* home,
                                      const std::filesystem::path& home_subfolder,
                                      const std::function<std::filesystem::path()>& user_home,
                                      const std::function<bool(const std::filesystem::path&)>& is_folder) {
  namespace fs = std::filesystem;
  const auto absolute = [](const fs::path& p) { return p.is_absolute() ? p : fs::path(); };
  // Null, empty and relative values all become the empty path, so one empty() test covers them.
  const fs::path base = absolute(xdg_value ? xdg_value : "");
  if (!base.empty()) return base;
  fs::path home_dir = absolute(home ? home : "");
  if (home_dir.empty()) home_dir = absolute(user_home());
  // An absolute HOME that is missing is the home all the same: no other is looked for.
  return home_dir.empty() || !is_folder(home_dir) ? fs::path() : home_dir / home_subfolder;
}

}  // namespace zampo
