#include "settings_text.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace zampo {

namespace {

const std::string kSection = std::string("[HKEY_CURRENT_USER\\") + kSettingsKeyPath + "]";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Bom = "\xFF\xFE";

bool iequals(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

void append_utf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16LE to UTF-8. A lone surrogate is kept as its own three-byte form, so
// that encoding the result again gives back the same bytes.
std::string utf16le_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() / 2);
  const auto unit = [&](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[2 * i])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8;
  };
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const unsigned u = unit(i);
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
      append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

void append_utf16le(std::string& out, unsigned u) {
  out += static_cast<char>(u & 0xFF);
  out += static_cast<char>(u >> 8);
}

// The inverse of utf16le_to_utf8; a byte that starts no sequence becomes U+FFFD.
std::string utf8_to_utf16le(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= s.size();
    unsigned cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      append_utf16le(out, 0xFFFD);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      append_utf16le(out, 0xD800 + ((cp - 0x10000) >> 10));
      append_utf16le(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      append_utf16le(out, cp);
    }
    i += len;
  }
  return out;
}

std::vector<SettingsText::Line> split_lines(std::string_view s) {
  std::vector<SettingsText::Line> lines;
  while (!s.empty()) {
    const std::size_t nl = s.find('\n');
    std::string_view body = nl == std::string_view::npos ? s : s.substr(0, nl);
    std::string end = nl == std::string_view::npos ? "" : "\n";
    if (!end.empty() && !body.empty() && body.back() == '\r') {
      body.remove_suffix(1);
      end = "\r\n";
    }
    lines.push_back({std::string(body), end});
    s.remove_prefix(nl == std::string_view::npos ? s.size() : nl + 1);
  }
  return lines;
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

struct ValueLine {
  std::string name;
  bool is_text = false;
  std::string text;
};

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

// Index range [begin, end) of the lines inside the key's section; begin is npos when absent.
std::pair<std::size_t, std::size_t> section_range(const std::vector<SettingsText::Line>& lines) {
  std::size_t begin = std::string::npos;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (begin == std::string::npos) {
      if (iequals(lines[i].text, kSection)) begin = i + 1;
    } else if (!lines[i].text.empty() && lines[i].text[0] == '[') {
      return {begin, i};
    }
  }
  return {begin, lines.size()};
}

// The line end new lines get: the one the file already uses most recently.
std::string line_end_of(const SettingsText& text) {
  for (auto it = text.lines.rbegin(); it != text.lines.rend(); ++it) {
    if (!it->end.empty()) return it->end;
  }
  return text.encoding == SettingsText::Encoding::Utf16le ? "\r\n" : "\n";
}

// Inserts a line before position at, giving the line before it an end if it had none.
void insert_line(SettingsText& text, std::size_t at, std::string body) {
  const std::string end = line_end_of(text);
  if (at > 0 && text.lines[at - 1].end.empty()) text.lines[at - 1].end = end;
  text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(at), {std::move(body), end});
}

}  // namespace

SettingsText SettingsText::decode(std::string_view bytes) {
  SettingsText t;
  if (bytes.starts_with(kUtf16Bom)) {
    t.encoding = Encoding::Utf16le;
    bytes.remove_prefix(kUtf16Bom.size());
    if (bytes.size() % 2 != 0) {
      t.odd_byte = std::string(bytes.substr(bytes.size() - 1));
      bytes.remove_suffix(1);
    }
    t.lines = split_lines(utf16le_to_utf8(bytes));
  } else if (bytes.starts_with(kUtf8Bom)) {
    t.encoding = Encoding::Utf8Bom;
    t.lines = split_lines(bytes.substr(kUtf8Bom.size()));
  } else {
    t.lines = split_lines(bytes);
  }
  return t;
}

std::string SettingsText::encode() const {
  std::string joined;
  for (const auto& l : lines) joined += l.text + l.end;
  switch (encoding) {
    case Encoding::Utf16le: return std::string(kUtf16Bom) + utf8_to_utf16le(joined) + odd_byte;
    case Encoding::Utf8Bom: return std::string(kUtf8Bom) + joined;
    default: return joined;
  }
}

bool has_key(const SettingsText& text) { return section_range(text.lines).first != std::string::npos; }

void add_key(SettingsText& text) {
  if (!has_key(text)) insert_line(text, text.lines.size(), kSection);
}

ValueLookup find_value(const SettingsText& text, const std::string& name) {
  const auto [begin, end] = section_range(text.lines);
  if (begin == std::string::npos) return {};
  for (std::size_t i = begin; i < end; ++i) {
    const auto v = parse_value_line(text.lines[i].text);
    if (!v || !iequals(v->name, name)) continue;
    if (!v->is_text) return {ValueLookup::Kind::OtherType, ""};
    return {ValueLookup::Kind::Text, v->text};
  }
  return {};
}

void set_value(SettingsText& text, const std::string& name, int value) {
  add_key(text);
  auto [begin, end] = section_range(text.lines);
  const std::string entry = quote(name) + "=" + quote(std::to_string(value));
  bool placed = false;
  std::size_t last_filled = begin;  // the line after the section's last non-blank line
  for (std::size_t i = begin; i < end;) {
    const auto v = parse_value_line(text.lines[i].text);
    if (v && iequals(v->name, name)) {
      if (!placed) {
        text.lines[i++].text = entry;
        placed = true;
        last_filled = i;
      } else {
        text.lines.erase(text.lines.begin() + static_cast<std::ptrdiff_t>(i));
        --end;
      }
    } else {
      if (!text.lines[i].text.empty()) last_filled = i + 1;
      ++i;
    }
  }
  if (!placed) insert_line(text, last_filled, entry);
}

}  // namespace zampo
