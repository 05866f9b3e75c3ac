#pragma once
// The settings file's text as lines that keep their own line ends, so that a
// write changes only the lines it must and leaves every other byte alone.
// Plain byte files (with or without a UTF-8 byte-order mark) and UTF-16 files
// with a byte-order mark (little-endian, as the registry editor exports them,
// or big-endian) are read; a file is written back in the encoding it was read
// in. A line ends at LF, CR LF or a lone CR.

#include <string>
#include <string_view>
#include <vector>

namespace zampo {

// The registry key whose export the file is: its one section is named after it.
inline constexpr const char* kSettingsKeyPath = "Software\\Tramonto\\ZampoVistalunga";

struct SettingsText {
  enum class Encoding { Bytes, Utf8Bom, Utf16le, Utf16be };
  struct Line {
    std::string text;  // without its line end; UTF-8 for a UTF-16 file
    std::string end;   // "\n", "\r\n", "\r" or "" for a last line without one
  };

  Encoding encoding = Encoding::Bytes;
  std::vector<Line> lines;
  std::string odd_byte;  // a UTF-16 file's odd last byte, kept as it was

  static SettingsText decode(std::string_view bytes);
  std::string encode() const;
};

// The outcome of looking a value up in the key's section.
struct ValueLookup {
  enum class Kind { Missing, Text, OtherType };
  Kind kind = Kind::Missing;
  std::string text;  // for Text: the value's text up to its first NUL
};

bool has_key(const SettingsText& text);
// Adds the key's section at the end when it is missing.
void add_key(SettingsText& text);
ValueLookup find_value(const SettingsText& text, const std::string& name);
// Stores value as text under name in the key's section (adding the section
// when missing): replaces the first line of that name whatever its case and
// type, drops later ones, else adds a line after the section's last value.
void set_value(SettingsText& text, const std::string& name, int value);
// The same with a text of one line (no line end or NUL: the caller's check).
void set_text_value(SettingsText& text, const std::string& name, const std::string& value);

}  // namespace zampo
