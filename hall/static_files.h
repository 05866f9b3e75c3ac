#pragma once
// The browser edition's built files, served from one folder and never from
// outside it: a path with "..", a NUL or a backslash is refused, and the file
// found must still lie inside the folder once every symbolic link on its way
// is resolved.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zampo::hall {

class StaticFiles {
 public:
  // root must be a folder; it is made canonical once.
  explicit StaticFiles(const std::filesystem::path& root);
  // The file for a request target's path (before any '?'), "/" being
  // index.html; nothing for a path refused or not a regular file in the folder.
  std::optional<std::filesystem::path> resolve(std::string_view target) const;
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// The type a browser is told for the file's extension.
std::string mime_type(const std::filesystem::path& file);

// What every answer carries: the page may run only its own scripts and
// compile its own WebAssembly, and no answer is read as another type.
inline constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data: blob:; "
    "media-src 'self' blob:; connect-src 'self'; object-src 'none'; base-uri 'none'; frame-ancestors 'none'; "
    "form-action 'self'";

}  // namespace zampo::hall
