#pragma once
// Reading a whole regular file of bounded size without ever blocking: the open
// does not wait for a FIFO's writer, and a device, a folder or a file larger
// than the caller allows is refused before it is read. Plain C++ and system
// calls only, so that every part of the program that reads its own files can
// link it.

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zampo {

// An open file descriptor, closed with its owner.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over to the caller, who closes it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

class FileReadError : public std::runtime_error {
 public:
  enum class Kind { Missing, CannotOpen, NotRegular, TooLarge, ReadFailed };
  // The message names the file and says what is wrong with it.
  FileReadError(Kind kind, const std::filesystem::path& file, int error_number);
  Kind kind() const { return kind_; }
  int error_number() const { return error_number_; }  // errno, 0 where there is none

 private:
  Kind kind_;
  int error_number_;
};

struct RegularFile {
  std::string bytes;
  mode_t mode = 0;  // permission bits
};

// The whole file, at most max_bytes of it, else FileReadError. A link is
// followed; its target has to be a regular file too.
RegularFile read_regular_file(const std::filesystem::path& file, std::size_t max_bytes);

// The same file handed over piece by piece, so that it need not be held
// whole: sized is told the file's size before the first piece. Returns the
// permission bits.
mode_t read_regular_file_in_pieces(const std::filesystem::path& file, std::size_t max_bytes,
                                   const std::function<void(std::size_t)>& sized,
                                   const std::function<void(std::string_view)>& piece);

}  // namespace zampo
