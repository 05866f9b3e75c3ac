/*
 * Reads, locks and replaces a settings file on POSIX calls. A write is meant to run under a
 * SettingsLock, whose constructor passes through a queue lock before taking the real one, both
 * within one deadline. The path to replace comes from final_target, since a rename onto a symbolic
 * link would replace the link and not its target. Reading and locking fail with SettingsFileError,
 * while replace_file throws std::system_error.
 */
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
// program holding the lock for longer costs a write, not a frozen window.
constexpr auto kLockWait = std::chrono::milliseconds(300);

std::string system_message(int err) { return std::generic_category().message(err); }

[[noreturn]] void fail(const fs::path& file, const std::string& what) {
  throw SettingsFileError(file.string() + ": " + what);
}

void write_all(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // A write may take only part of the data, so the loop goes on from done; a signal before any
    // byte was taken is simply retried.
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
    // Missing and unopenable files are ordinary results the caller can tell apart by state, with
    // bytes empty and mode still 0600; every other failure throws.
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
  // The hop limit ends a cycle of links, which would otherwise loop forever. A path that does not
  // exist is no symlink, so a dangling link yields its missing target.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) fail(p, ec.message());
    // A relative target counts from the folder of the link, not from the working directory.
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  fail(file, system_message(ELOOP));
}

namespace {

Fd open_lock_file(const fs::path& lock) {
  // O_NOFOLLOW refuses a link planted under the lock's name, and O_CLOEXEC keeps a child program
  // from inheriting the descriptor and with it the lock.
  Fd fd(::open(lock.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
  if (fd.get() < 0) fail(lock, system_message(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) fail(lock, "not a regular file");
  return fd;
}

void take_lock(const Fd& fd, const fs::path& lock, std::chrono::steady_clock::time_point give_up) {
  while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    // The deadline is checked only after a failed try, so a free lock is taken even when the time
    // is already up.
    if ((err != EWOULDBLOCK && err != EINTR) || std::chrono::steady_clock::now() > give_up) {
      fail(lock, err == EWOULDBLOCK ? "held by another program" : system_message(err));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The lock, taken in turn: the writer next in line holds the queue while it
// waits, and lets it go once it has the lock, so that a writer coming back for
// another write queues behind it.
int lock_in_turn(const fs::path& file) {
  // One deadline covers both locks, so the two waits together stay near kLockWait instead of
  // doubling it.
  const auto give_up = std::chrono::steady_clock::now() + kLockWait;
  const fs::path queue_path = file.string() + ".queue";
  const Fd queue = open_lock_file(queue_path);
  take_lock(queue, queue_path, give_up);
  const fs::path lock_path = file.string() + ".lock";
  Fd lock = open_lock_file(lock_path);
  take_lock(lock, lock_path, give_up);
  return lock.release();
}

}  // namespace

SettingsLock::SettingsLock(const fs::path& file) : fd_(lock_in_turn(file)) {}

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
    // Signal 0 only tests for existence. Another user's live process gives EPERM, not ESRCH, so
    // its file stays.
    if (::kill(pid, 0) != 0 && errno == ESRCH) fs::remove(entry.path(), ec);
  }
}

void replace_file(const fs::path& file, const std::string& data, mode_t mode) {
  if (!file.parent_path().empty()) fs::create_directories(file.parent_path());
  // The name differs between processes only, so two calls for the same file within one process
  // must not overlap.
  const fs::path tmp = file.string() + ".tmp" + std::to_string(::getpid());
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "open " + tmp.string());
  try {
    // The mode given to open is cut by the umask; fchmod sets the exact bits.
    if (::fchmod(fd, mode) != 0) throw std::system_error(errno, std::generic_category(), "chmod");
    write_all(fd, data);
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (::fsync(fd) != 0) throw std::system_error(errno, std::generic_category(), "fsync");
  } catch (...) {
    ::close(fd);
    ::unlink(tmp.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    // Saved first because unlink may overwrite errno.
    int err = errno;
    ::unlink(tmp.c_str());
    throw std::system_error(err, std::generic_category(), "rename");
  }
  // Flushing the folder makes the rename itself durable; a failure here is ignored, as the new
  // file is already in place.
  const fs::path dir_path = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (int dir = ::open(dir_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace zampo
