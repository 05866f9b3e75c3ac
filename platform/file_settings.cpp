#include "file_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace zampo {

namespace fs = std::filesystem;

namespace {

const std::string kSection = std::string("[HKEY_CURRENT_USER\\") + kSettingsKeyPath + "]";

struct ValueLine {
  std::string name;
  bool is_text = false;
  std::string text;
};

bool iequals(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Reads a quoted string starting at line[pos] (which is '"'); returns the
// position after the closing quote, or npos when it is not closed.
std::size_t read_quoted(const std::string& line, std::size_t pos, std::string& out) {
  out.clear();
  for (std::size_t i = pos + 1; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      out += line[++i];
    } else if (line[i] == '"') {
      return i + 1;
    } else {
      out += line[i];
    }
  }
  return std::string::npos;
}

std::string quote(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + '"';
}

std::optional<ValueLine> parse_value_line(const std::string& line) {
  if (line.empty() || line[0] != '"') return std::nullopt;
  ValueLine v;
  std::size_t pos = read_quoted(line, 0, v.name);
  if (pos == std::string::npos || pos >= line.size() || line[pos] != '=') return std::nullopt;
  ++pos;
  if (pos < line.size() && line[pos] == '"') {
    std::string text;
    if (read_quoted(line, pos, text) == std::string::npos) return std::nullopt;
    v.is_text = true;
    v.text = text.substr(0, text.find('\0'));
  }
  return v;
}

std::vector<std::string> read_lines(const fs::path& file, bool& exists) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  exists = static_cast<bool>(in);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Index range [begin, end) of the lines inside the key's section; begin is npos when absent.
std::pair<std::size_t, std::size_t> section_range(const std::vector<std::string>& lines) {
  std::size_t begin = std::string::npos;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (begin == std::string::npos) {
      if (iequals(lines[i], kSection)) begin = i + 1;
    } else if (!lines[i].empty() && lines[i][0] == '[') {
      return {begin, i};
    }
  }
  return {begin, lines.size()};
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

// Replaces the file as a whole: a reader sees either the old or the new file.
void replace_file(const fs::path& file, const std::string& data) {
  fs::create_directories(file.parent_path());
  const fs::path tmp = file.string() + ".tmp" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "open " + tmp.string());
  try {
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
  if (int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

bool parse_int32(const std::string& text, int& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return false;
  out = static_cast<int>(v);
  return true;
}

fs::path FileSettings::default_path() {
  fs::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = fs::path(home) / ".config";
  } else {
    base = ".config";
  }
  return base / "Tramonto" / "ZampoVistalunga.reg";
}

void FileSettings::open_or_create_key() noexcept {
  try {
    bool exists = false;
    auto lines = read_lines(file_, exists);
    if (exists && section_range(lines).first != std::string::npos) return;
    std::string data;
    for (const auto& l : lines) data += l + "\n";
    replace_file(file_, data + kSection + "\n");
  } catch (...) {
    // A key that cannot be created is no error: reads then give their defaults.
  }
}

int FileSettings::ReadInteger(const std::string&, const std::string& name, int def) {
  bool exists = false;
  const auto lines = read_lines(file_, exists);
  const auto [begin, end] = section_range(lines);
  if (begin == std::string::npos) return def;
  for (std::size_t i = begin; i < end; ++i) {
    const auto v = parse_value_line(lines[i]);
    if (!v || !iequals(v->name, name)) continue;
    if (!v->is_text) throw SettingsError("Invalid data type for '" + name + "'");
    int result = 0;
    return parse_int32(v->text, result) ? result : def;
  }
  return def;
}

void FileSettings::WriteInteger(const std::string&, const std::string& name, int value) {
  try {
    bool exists = false;
    auto lines = read_lines(file_, exists);
    auto [begin, end] = section_range(lines);
    if (begin == std::string::npos) {
      lines.push_back(kSection);
      begin = end = lines.size();
    }
    const std::string entry = quote(name) + "=" + quote(std::to_string(value));
    bool placed = false;
    for (std::size_t i = begin; i < end;) {
      const auto v = parse_value_line(lines[i]);
      if (v && iequals(v->name, name)) {
        if (!placed) {
          lines[i++] = entry;
          placed = true;
        } else {
          lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
          --end;
        }
      } else {
        ++i;
      }
    }
    if (!placed) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), entry);
    std::string data;
    for (const auto& l : lines) data += l + "\n";
    replace_file(file_, data);
  } catch (const std::exception& e) {
    throw SettingsError("Failed to set data for '" + name + "': " + e.what());
  }
}

}  // namespace zampo
