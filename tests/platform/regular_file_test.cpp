// Reading a regular file of bounded size: what stands in place of the file
// decides the error, never a hang, and the limit is exact.
#include "regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>

namespace zampo {
namespace {

namespace fs = std::filesystem;

// Runs read_regular_file over a table of things that can stand at a path. Each case makes its
// entry in a fresh folder and returns the path to read; the outcome is either the whole content or
// a FileReadError of the expected kind. A second test checks the mode returned along with the
// bytes.
TEST(RegularFile, WhatStandsInPlaceOfTheFileDecidesTheOutcome) {
  const fs::path dir = fs::temp_directory_path() / ("zampo-regular-file-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  constexpr std::size_t kLimit = 100;
  struct Case {
    const char* what;
    std::function<fs::path(const fs::path&)> make;  // makes it in the folder, gives the path to read
    std::optional<FileReadError::Kind> error;       // none: the file is read whole
  };
  // Returns a maker that holds the size by value, since it runs only later, in the loop. With the
  // limit of 100, sizes 100 and 101 sit on either side of it.
  const auto file_of = [](std::size_t size) {
    return [size](const fs::path& d) {
      std::ofstream(d / "f", std::ios::binary) << std::string(size, 'b');
      return d / "f";
    };
  };
  const auto special = [](std::function<void(const fs::path&)> make) {
    return [make](const fs::path& d) {
      make(d / "f");
      return d / "f";
    };
  };
  const Case cases[] = {
      {"nothing", [](const fs::path& d) { return d / "f"; }, FileReadError::Kind::Missing},
      {"an empty file", file_of(0), std::nullopt},
      {"a file of the largest size allowed", file_of(kLimit), std::nullopt},
      {"a byte more", file_of(kLimit + 1), FileReadError::Kind::TooLarge},
      {"a link to a file",
       [&](const fs::path& d) {
         fs::create_symlink(file_of(3)(d), d / "link");
         return d / "link";
       },
       std::nullopt},
      {"a folder", special([](const fs::path& f) { fs::create_directory(f); }), FileReadError::Kind::NotRegular},
      {"a FIFO without a writer", special([](const fs::path& f) { ::mkfifo(f.c_str(), 0600); }),
       FileReadError::Kind::NotRegular},
      {"a link to /dev/zero", special([](const fs::path& f) { fs::create_symlink("/dev/zero", f); }),
       FileReadError::Kind::NotRegular},
      {"a file in place of a folder on its path", [&](const fs::path& d) { return file_of(1)(d) / "g"; },
       FileReadError::Kind::CannotOpen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The makers share the name "f", so what the case before left would get in the way.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = c.make(dir);
    try {
      const RegularFile read = read_regular_file(file, kLimit);
      EXPECT_FALSE(c.error.has_value()) << "read " << read.bytes.size() << " bytes";
      // file_size follows links, so the link case expects the three bytes of its target.
      EXPECT_EQ(read.bytes, std::string(fs::file_size(file), 'b'));
    } catch (const FileReadError& e) {
      // ASSERT leaves the test here when no error was expected, before the empty optional would be
      // dereferenced below.
      ASSERT_TRUE(c.error.has_value()) << e.what();
      EXPECT_EQ(e.kind(), *c.error);
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
  }
  fs::remove_all(dir);
}

TEST(RegularFile, KeepsThePermissionBits) {
  const fs::path file = fs::temp_directory_path() / ("zampo-regular-file-mode-" + std::to_string(::getpid()));
  std::ofstream(file) << "x";
  // Set explicitly, because the mode of a new file depends on the umask. The comparison also
  // demands that the file type bits are absent from mode.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  EXPECT_EQ(read_regular_file(file, 10).mode, 0640u);
  fs::remove(file);
}

}  // namespace
}  // namespace zampo
