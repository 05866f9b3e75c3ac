#include "settings_file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "regular_file.h"

namespace zampo {

namespace fs = std::filesystem;

namespace {

// Long enough for any honest writer of a file this small, short enough that a
// stuck one cannot freeze the program.
constexpr auto kLockWait = std::chrono::seconds(5);

std::string system_message(int err) { return std::generic_category().message(err); }

[[noreturn]] void fail(const fs::path& file, const std::string& what) {
  throw SettingsFileError(file.string() + ": " + what);
}

void write_all(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "write");
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

FileContents read_settings_file(const fs::path& file) {
  FileContents c;
  try {
    RegularFile f = read_regular_file(file, kMaxSettingsFileBytes);
    c.bytes = std::move(f.bytes);
    c.mode = f.mode;
    c.state = FileContents::State::Read;
  } catch (const FileReadError& e) {
    switch (e.kind()) {
      case FileReadError::Kind::Missing: c.state = FileContents::State::Missing; break;
      case FileReadError::Kind::CannotOpen: c.state = FileContents::State::Unreadable; break;
      case FileReadError::Kind::TooLarge: fail(file, "too large for a settings file");
      default: throw SettingsFileError(e.what());
    }
  }
  return c;
}

fs::path final_target(const fs::path& file) {
  fs::path p = file;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) fail(p, ec.message());
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  fail(file, system_message(ELOOP));
}

SettingsLock::SettingsLock(const fs::path& file) {
  const fs::path lock = file.string() + ".lock";
  fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd_ < 0) fail(lock, system_message(errno));
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fail(lock, "not a regular file");
  }
  const auto give_up = std::chrono::steady_clock::now() + kLockWait;
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if ((err != EWOULDBLOCK && err != EINTR) || std::chrono::steady_clock::now() > give_up) {
      ::close(fd_);
      fail(lock, err == EWOULDBLOCK ? "held by another program" : system_message(err));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

SettingsLock::~SettingsLock() { ::close(fd_); }

void remove_stale_temporaries(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".tmp";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) != 0 && errno == ESRCH) fs::remove(entry.path(), ec);
  }
}

void replace_file(const fs::path& file, const std::string& data, mode_t mode) {
  if (!file.parent_path().empty()) fs::create_directories(file.parent_path());
  const fs::path tmp = file.string() + ".tmp" + std::to_string(::getpid());
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "open " + tmp.string());
  try {
    if (::fchmod(fd, mode) != 0) throw std::system_error(errno, std::generic_category(), "chmod");
    write_all(fd, data);
    if (::fsync(fd) != 0) throw std::system_error(errno, std::generic_category(), "fsync");
  } catch (...) {
    ::close(fd);
    ::unlink(tmp.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    throw std::system_error(err, std::generic_category(), "rename");
  }
  const fs::path dir_path = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (int dir = ::open(dir_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace zampo
