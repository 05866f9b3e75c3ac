/*
 * Maps a request target to a regular file under one root folder, and a file's extension to the
 * type sent with it. The root is canonical from construction on, so resolve can compare it
 * directly with the canonical path of the file found. Resolving cuts the query, decodes, checks
 * the text of the path, then asks the file system; a refusal at any stage gives an empty result.
 */
#include "static_files.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace zampo::hall {

namespace fs = std::filesystem;

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percent_decoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits must lie within the text: "%41" gives 4 * 16 + 1 = 65, 'A', while "%4" at the
    // end is refused.
    if (i + 2 >= s.size()) return std::nullopt;
    const int hi = hex_value(s[i + 1]), lo = hex_value(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

}  // namespace

StaticFiles::StaticFiles(const fs::path& root) : root_(fs::canonical(root)) {
  if (!fs::is_directory(root_)) throw std::runtime_error(root.string() + " is not a folder");
}

std::optional<fs::path> StaticFiles::resolve(std::string_view target) const {
  target = target.substr(0, target.find_first_of("?#"));
  if (target.empty() || target[0] != '/') return std::nullopt;
  // Decoding comes after the cut, so "%3F" stays part of a file name, and before the checks, so
  // "%2e%2e" is seen as "..". It is done once: "%252e" becomes the literal "%2e".
  const auto decoded = percent_decoded(target);
  if (!decoded) return std::nullopt;
  std::string path = *decoded;
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return std::nullopt;
  // Each segment: no "..", and no hidden files.
  for (std::size_t from = 1; from <= path.size();) {
    const std::size_t end = std::min(path.find('/', from), path.size());
    const std::string_view segment = std::string_view(path).substr(from, end - from);
    if (!segment.empty() && segment[0] == '.') return std::nullopt;
    from = end + 1;
  }
  if (path.back() == '/') path += "index.html";
  std::error_code ec;
  // The leading slash is dropped because joining an absolute path would replace the root. A
  // missing file sets ec here.
  const fs::path file = fs::canonical(root_ / fs::path(path.substr(1)), ec);
  if (ec) return std::nullopt;
  // Inside the folder after every link is resolved.
  const auto [r, f] = std::mismatch(root_.begin(), root_.end(), file.begin(), file.end());
  // Whole components are compared, so for a root /srv/www the file /srv/www2/a fails at "www2",
  // where a comparison of string prefixes would let it through.
  if (r != root_.end()) return std::nullopt;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

std::string mime_type(const fs::path& file) {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
      {".bmp", "image/bmp"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".wav", "audio/wav"},
      {".ogg", "audio/ogg"},
      {".mp3", "audio/mpeg"},
      {".woff2", "font/woff2"},
  };
  std::string ext = file.extension().string();
  // Folds ASCII letters only, so ".PNG" finds ".png".
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const auto it = types.find(ext);
  return it == types.end() ? "application/octet-stream" : it->second;
}

}  // namespace zampo::hall
