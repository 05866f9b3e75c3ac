/*
 * Turns a registry-export style settings file into lines and back, and looks up or changes values
 * in one section of it. Decoding picks the encoding from the byte-order mark and splits the text
 * into lines; lookups and changes then work on those lines, and encoding joins them again under
 * the same mark. No index of values is kept: each call finds the section and parses its lines
 * anew, so positions from section_range hold only until a line is inserted or erased.
 */
#include "settings_text.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace zampo {

namespace {

// Compared with a whole line, ignoring case, so a header with trailing blanks does not match.
const std::string kSection = std::string("[HKEY_CURRENT_USER\\") + kSettingsKeyPath + "]";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16leBom = "\xFF\xFE";
constexpr std::string_view kUtf16beBom = "\xFE\xFF";

// Texts of different length are unequal, as both ends are given. The unsigned char parameters
// matter: tolower is undefined for negative values other than EOF.
bool iequals(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Surrogate values are not refused but take the three-byte branch, which utf16_to_utf8 relies on.
// For example, 0xE9 becomes C3 A9.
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

// UTF-16 in the given byte order to UTF-8. A lone surrogate is kept as its own
// three-byte form, so that encoding the result again gives back the same bytes.
std::string utf16_to_utf8(std::string_view bytes, bool big_endian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  // Offset of the low byte within a unit; the high byte is at 1 - low.
  const std::size_t low = big_endian ? 1 : 0;
  const auto unit = [&](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[2 * i + low])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[2 * i + 1 - low])) << 8;
  };
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const unsigned u = unit(i);
    // Only a high surrogate followed by a low one is joined: D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
      append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

// The inverse of utf16_to_utf8; a byte that starts no sequence becomes U+FFFD.
std::string utf8_to_utf16(std::string_view s, bool big_endian) {
  std::string out;
  out.reserve(s.size() * 2);
  const auto append_utf16 = [&](unsigned u) {
    const char low = static_cast<char>(u & 0xFF);
    const char high = static_cast<char>(u >> 8);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
  };
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation byte
    // such as 0xA9 matches no case and gets 0, which marks it as bad.
    const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= s.size();
    unsigned cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Only one byte is skipped, so valid text after a broken sequence survives: C3 41 becomes
    // U+FFFD and then "A".
    if (!ok) {
      append_utf16(0xFFFD);
      ++i;
      continue;
    }
    // Beyond 16 bits a pair is needed: 0x1F600 less 0x10000 is 0xF600, whose upper part 0x3D gives
    // D83D and whose low ten bits 0x200 give DE00.
    if (cp >= 0x10000) {
      append_utf16(0xD800 + ((cp - 0x10000) >> 10));
      append_utf16(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      append_utf16(cp);
    }
    i += len;
  }
  return out;
}

// A line ends at LF, CR LF or a lone CR.
std::vector<SettingsText::Line> split_lines(std::string_view s) {
  // Empty input gives no lines, and a final line end adds no empty line after it: "a\r\nb" gives
  // "a" with CR LF and "b" with no end.
  std::vector<SettingsText::Line> lines;
  while (!s.empty()) {
    const std::size_t at = s.find_first_of("\r\n");
    if (at == std::string_view::npos) {
      lines.push_back({std::string(s), ""});
      break;
    }
    const std::size_t end_length = s.substr(at).starts_with("\r\n") ? 2 : 1;
    lines.push_back({std::string(s.substr(0, at)), std::string(s.substr(at, end_length))});
    s.remove_prefix(at + end_length);
  }
  return lines;
}

// Reads a quoted string starting at line[pos] (which is '"'); returns the
// position after the closing quote, or npos when it is not closed.
std::size_t read_quoted(const std::string& line, std::size_t pos, std::string& out) {
  out.clear();
  for (std::size_t i = pos + 1; i < line.size(); ++i) {
    // A backslash makes the next character literal, whatever it is, so \" does not close the
    // string and \n reads as a plain n.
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

// Escapes exactly the two characters that read_quoted treats specially, so reading the result
// gives s back.
std::string quote(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + '"';
}

// One parsed value line; text stays empty unless the data after the equals sign is a quoted
// string.
struct ValueLine {
  std::string name;
  bool is_text = false;
  std::string text;
};

// Gives nothing for lines that are not a quoted name directly followed by an equals sign, such as
// blanks, comments and headers. Unquoted data like dword:00000005 still yields the name, with
// is_text false, so that a write can replace it. Anything after a text's closing quote is ignored.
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
      // Only the first section with this header counts; a later repeat is neither read nor
      // changed. A header on the last line gives an empty range, not an absent one.
      if (iequals(lines[i].text, kSection)) begin = i + 1;
    } else if (!lines[i].text.empty() && lines[i].text[0] == '[') {
      return {begin, i};
    }
  }
  return {begin, lines.size()};
}

// The line end new lines get: the one the file already uses most recently.
std::string line_end_of(const SettingsText& text) {
  // Searched from the back, past a last line that may have no end.
  for (auto it = text.lines.rbegin(); it != text.lines.rend(); ++it) {
    if (!it->end.empty()) return it->end;
  }
  const bool utf16 =
      text.encoding == SettingsText::Encoding::Utf16le || text.encoding == SettingsText::Encoding::Utf16be;
  return utf16 ? "\r\n" : "\n";
}

// Inserts a line before position at, giving the line before it an end if it had none.
void insert_line(SettingsText& text, std::size_t at, std::string body) {
  const std::string end = line_end_of(text);
  // Without this the new line would run on from an unterminated last line when the text is joined.
  if (at > 0 && text.lines[at - 1].end.empty()) text.lines[at - 1].end = end;
  text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(at), {std::move(body), end});
}

}  // namespace

SettingsText SettingsText::decode(std::string_view bytes) {
  SettingsText t;
  const bool big_endian = bytes.starts_with(kUtf16beBom);
  if (big_endian || bytes.starts_with(kUtf16leBom)) {
    t.encoding = big_endian ? Encoding::Utf16be : Encoding::Utf16le;
    bytes.remove_prefix(kUtf16leBom.size());
    // The odd byte is half a unit and cannot be converted, so it is set aside here and appended
    // again by encode.
    if (bytes.size() % 2 != 0) {
      t.odd_byte = std::string(bytes.substr(bytes.size() - 1));
      bytes.remove_suffix(1);
    }
    t.lines = split_lines(utf16_to_utf8(bytes, big_endian));
  } else if (bytes.starts_with(kUtf8Bom)) {
    t.encoding = Encoding::Utf8Bom;
    t.lines = split_lines(bytes.substr(kUtf8Bom.size()));
  } else {
    t.lines = split_lines(bytes);
  }
  return t;
}

std::string SettingsText::encode() const {
  std::size_t size = 0;
  for (const auto& l : lines) size += l.text.size() + l.end.size();
  std::string joined;
  joined.reserve(size);
  // Each line brings its own end, so mixed line ends come back unchanged.
  for (const auto& l : lines) joined.append(l.text).append(l.end);
  switch (encoding) {
    case Encoding::Utf16le: return std::string(kUtf16leBom) + utf8_to_utf16(joined, false) + odd_byte;
    case Encoding::Utf16be: return std::string(kUtf16beBom) + utf8_to_utf16(joined, true) + odd_byte;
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
    // The first line of that name decides, even when it is not text; later duplicates are not
    // consulted.
    if (!v || !iequals(v->name, name)) continue;
    if (!v->is_text) return {ValueLookup::Kind::OtherType, ""};
    return {ValueLookup::Kind::Text, v->text};
  }
  return {};
}

// The number is stored as quoted decimal text, not as a dword: 5 is written as "5".
void set_value(SettingsText& text, const std::string& name, int value) {
  set_text_value(text, name, std::to_string(value));
}

void set_text_value(SettingsText& text, const std::string& name, const std::string& value) {
  // Must come before section_range, since it may insert the header; afterwards begin is a valid
  // index.
  add_key(text);
  const auto [begin, end] = section_range(text.lines);
  const std::string entry = quote(name) + "=" + quote(value);
  // One pass over the section: the first line of that name takes the value,
  // later ones are left out as the lines that stay move up.
  bool placed = false;
  std::size_t kept = begin;         // where the next line that stays goes
  std::size_t last_filled = begin;  // the line after the section's last non-blank line
  for (std::size_t i = begin; i < end; ++i) {
    SettingsText::Line& line = text.lines[i];
    const auto v = parse_value_line(line.text);
    if (v && iequals(v->name, name)) {
      if (placed) continue;
      // Only the text changes; the line keeps its own end.
      line.text = entry;
      placed = true;
    }
    // Trailing blank lines do not move this mark. With one value and two blank lines in the
    // section it stays at begin + 1, so a new entry goes directly below the value.
    if (!line.text.empty()) last_filled = kept + 1;
    // Once a duplicate is dropped, kept trails i and later lines move up. The test avoids moving a
    // line onto itself, which could lose its text.
    if (kept != i) text.lines[kept] = std::move(line);
    ++kept;
  }
  // Removes the slots left over at the section's end, one for each dropped duplicate; lines after
  // the section are untouched.
  text.lines.erase(text.lines.begin() + static_cast<std::ptrdiff_t>(kept),
                   text.lines.begin() + static_cast<std::ptrdiff_t>(end));
  if (!placed) insert_line(text, last_filled, entry);
}

}  // namespace zampo
