/*
 * Reads a regular file of bounded size through a single descriptor: it is opened, examined with
 * fstat, then read in chunks that go to a callback. The whole-file reader is a thin layer over
 * this that gathers the chunks in a string. Failed system calls and refused files surface as
 * FileReadError, and the Fd closes the descriptor on every way out, also when a callback throws.
 */
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zampo {

namespace {

std::string describe(FileReadError::Kind kind, int error_number) {
  switch (kind) {
    case FileReadError::Kind::NotRegular: return "not a regular file";
    case FileReadError::Kind::TooLarge: return "larger than any file of its kind";
    default: return std::generic_category().message(error_number);
  }
}

}  // namespace

FileReadError::FileReadError(Kind kind, const std::filesystem::path& file, int error_number)
    : std::runtime_error(file.string() + ": " + describe(kind, error_number)),
      kind_(kind),
      error_number_(error_number) {}

mode_t read_regular_file_in_pieces(const std::filesystem::path& file, std::size_t max_bytes,
                                   const std::function<void(std::size_t)>& sized,
                                   const std::function<void(std::string_view)>& piece) {
  using Kind = FileReadError::Kind;
  // Non-blocking, so that a FIFO without a writer cannot hold the open.
  const Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    const int err = errno;
    throw FileReadError(err == ENOENT ? Kind::Missing : Kind::CannotOpen, file, err);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw FileReadError(Kind::CannotOpen, file, errno);
  if (!S_ISREG(st.st_mode)) throw FileReadError(Kind::NotRegular, file, 0);
  if (static_cast<std::size_t>(st.st_size) > max_bytes) throw FileReadError(Kind::TooLarge, file, 0);
  sized(static_cast<std::size_t>(st.st_size));
  // The size may change under us; never read past the limit whatever it says.
  char buffer[16384];
  std::size_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      // A signal came before any byte was transferred, so the same read can simply be repeated.
      if (errno == EINTR) continue;
      throw FileReadError(Kind::ReadFailed, file, errno);
    }
    // An empty file gets here at once: sized has been told 0 and piece is never called. The mask
    // drops the file type bits from the mode.
    if (n == 0) return st.st_mode & 07777;
    total += static_cast<std::size_t>(n);
    // Checked before the chunk is handed on, so the callback never receives more than max_bytes in
    // total. Earlier chunks have been delivered by then, so a caller must discard them when this
    // throws.
    if (total > max_bytes) throw FileReadError(Kind::TooLarge, file, 0);
    piece(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
}

RegularFile read_regular_file(const std::filesystem::path& file, std::size_t max_bytes) {
  RegularFile result;
  result.mode = read_regular_file_in_pieces(
      file, max_bytes, [&](std::size_t size) { result.bytes.reserve(size); },
      [&](std::string_view piece) { result.bytes.append(piece); });
  return result;
}

}  // namespace zampo
