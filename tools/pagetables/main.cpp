// Writes the page's copy of the engine's tables as a JavaScript module: the
// texts, the version, the device's and the launcher's sizes and places, the
// photographs and the sound choices. The page imports it before the engine's
// WebAssembly is loaded, so that even a missing engine is reported in the
// program's own words.
//   page_tables OUT.js

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "keys/key_names.h"
#include "product/launcher_layout.h"
#include "product/launcher_texts.h"
#include "product/product.h"
#include "product/state_label.h"
#include "settings/hall_values.h"
#include "settings/setting_specs.h"
#include "sound/sound_choices.h"

namespace {

using namespace zampo;

// A JavaScript string literal of text.
std::string quoted(std::string_view text) {
  // Quotes and backslashes get a backslash, control characters become \x escapes, and all other
  // bytes, UTF-8 sequences included, pass through unchanged.
  std::string out = "'";
  for (const char c : text) {
    // Where plain char is signed, bytes of 0x80 and above are negative and would pass the control
    // character test below; the unsigned value prevents that.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\'' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      // The escape takes four characters and a terminator. JavaScript wants exactly two hex digits
      // after \x, hence the zero padding: a newline becomes \x0a.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string place(const Place& p) {
  std::ostringstream out;
  out << "{ left: " << p.left << ", top: " << p.top << ", width: " << p.width << ", height: " << p.height << " }";
  return out.str();
}

// Taking the array by reference lets N be deduced, so the loop covers the whole table. Element
// names are written without quotes and must be valid JavaScript property names, each used once,
// since a repeated one would replace the earlier entry.
template <std::size_t N>
void places(std::ostream& out, const PlacedElement (&table)[N]) {
  out << "  places: {\n";
  for (const PlacedElement& e : table) out << "    " << e.name << ": " << place(e.place) << ",\n";
  out << "  },\n";
}

// Writes the module from top to bottom without testing the stream; main checks it once after
// closing. Text values go through quoted, while numbers are written as they are.
void write(std::ostream& out) {
  namespace t = launcher_text;
  out << "// Generated at build from the engine's tables (engine/product, engine/sound/sound_choices.h)\n"
         "// by tools/pagetables: edit those, not this file.\n\n";
  out << "export const applicationTitle = " << quoted(kApplicationTitle) << ";\n";
  out << "export const programVersion = " << quoted(kProgramVersion) << ";\n";
  out << "export const gameWindowTitle = " << quoted(kGameWindowTitle) << ";\n";
  out << "export const titleSeparator = " << quoted(kTitleSeparator) << ";\n";
  out << "export const pausedTitle = " << quoted(kPausedTitle) << ";\n";
  out << "export const mutedTitle = " << quoted(kMutedTitle) << ";\n";
  out << "export const device = { width: " << kDeviceWidth << ", height: " << kDeviceHeight << " };\n";
  {
    const Place& p = kStateLabelPlace;
    // Eight characters hold '#', six hex digits and the terminator, so the colours must not exceed
    // 0xffffff. Zero padding keeps the leading digits: 0x00ff80 becomes #00ff80.
    char plate[8], ink[8];
    std::snprintf(plate, sizeof plate, "#%06x", kStateLabelPlate);
    std::snprintf(ink, sizeof ink, "#%06x", kStateLabelInk);
    out << "export const stateLabel = { left: " << p.left << ", top: " << p.top << ", width: " << p.width
        << ", height: " << p.height << ", letterHeight: " << kStateLabelLetterHeight << ", plate: " << quoted(plate)
        << ", ink: " << quoted(ink) << " };\n\n";
  }

  out << "export const launcherText = {\n";
  // The left strings become the property names of launcherText, written bare, so renaming one
  // changes what importing code has to ask for.
  const std::pair<const char*, const char*> texts[] = {
      {"caption", t::kCaption},
      {"version", t::kVersion},
      {"released", t::kReleased},
      {"dedicated", t::kDedicated},
      {"inventor", t::kInventor},
      {"http", t::kHttp},
      {"email", t::kEmail},
      {"selectSound", t::kSelectSound},
      {"play", t::kPlay},
      {"soundErrorCaption", t::kSoundErrorCaption},
      {"soundError", t::kSoundError},
      {"aboutCaption", t::kAboutCaption},
  };
  for (const auto& [name, text] : texts) out << "  " << name << ": " << quoted(text) << ",\n";
  out << "  author: [\n";
  for (const t::AuthorLine& line : t::kAuthor) {
    out << "    { captionLabel: " << quoted(line.caption_label) << ", caption: " << quoted(line.caption)
        << ", valueLabel: " << quoted(line.value_label) << ", value: " << quoted(line.value) << " },\n";
  }
  out << "  ],\n};\n\n";

  out << "export const launcherLayout = {\n";
  out << "  width: " << launcher_layout::kClientWidth << ",\n  height: " << launcher_layout::kClientHeight << ",\n";
  places(out, launcher_layout::kElements);
  out << "};\n\n";

  out << "export const aboutLayout = {\n";
  out << "  width: " << about_layout::kClientWidth << ",\n  height: " << about_layout::kClientHeight << ",\n";
  places(out, about_layout::kElements);
  out << "  lineTop: " << about_layout::kLineTop << ",\n  lineStep: " << about_layout::kLineStep
      << ",\n  lineHeight: " << about_layout::kLineHeight << ",\n  captionLeft: " << about_layout::kCaptionLeft
      << ",\n  valueRight: " << about_layout::kValueRight << ",\n};\n\n";

  const auto photo = [](const PhotoAsset& p) {
    std::ostringstream o;
    o << "{ name: " << quoted(p.name) << ", width: " << p.width << ", height: " << p.height << " }";
    return o.str();
  };
  out << "// The launcher's and the About box's photographs; the file is the name with \".jpg\".\n";
  out << "export const photos = {\n  piccina: " << photo(kPiccinaPhoto) << ",\n  foto: " << photo(kFotoPhoto)
      << ",\n};\n\n";

  out << "// The browser's KeyboardEvent.key of every named key, with the engine's code.\n";
  out << "export const browserKeyCodes = [\n";
  // Written as pairs in an array, which keeps the table's order and would keep a repeated name,
  // where an object would hold only its last code.
  for (const KeyName& k : browser_key_names()) out << "  [" << quoted(k.name) << ", " << k.code << "],\n";
  out << "];\n\n";

  out << "// By position, the position being what \"SoundMode\" stores.\n";
  out << "export const soundChoices = [\n";
  // Reordering kSoundChoices changes which choice an already stored number selects.
  for (const SoundChoice& c : kSoundChoices) {
    // A stream prints a bool as 1 or 0 by default, so the JavaScript words are spelled out.
    out << "  { text: " << quoted(c.text) << ", soundEnabled: " << (c.sound_enabled ? "true" : "false")
        << ", outputKind: " << c.output_kind << " },\n";
  }
  out << "];\n\n";

  // The stored values the page keeps, by a JavaScript name: zoom for "Zoom".
  out << "// The names of the stored values the page keeps.\n";
  out << "export const settingNames = {\n";
  for (const SettingSpec& entry : kSettingSpecs) {
    // Settings not marked for the page are left out of the module.
    if (!entry.kept_by(kPage)) continue;
    std::string key(entry.name);
    // Shifts the first letter to lower case by its distance from 'A', so the name must not be
    // empty and must start with a capital from A to Z. "SoundMode" gives the line soundMode:
    // 'SoundMode', the value keeping the stored spelling.
    key[0] = static_cast<char>(key[0] - 'A' + 'a');
    out << "  " << key << ": " << quoted(entry.name) << ",\n";
  }
  out << "};\n\n";

  out << "// The longest name a hall of fame takes (the rule itself is the engine module's hallNameOk).\n";
  out << "export const hallNameMaxLength = " << kHallNameMaxLength << ";\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: page_tables OUT.js\n";
    return 2;
  }
  // Binary mode keeps each line end a single byte on Windows too, so the bytes do not depend on
  // the platform's line ends. An existing file is replaced.
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  write(out);
  // Closing flushes what is still buffered, and a failure there marks the stream. The one test
  // after it thus covers a failed open, write or flush.
  out.close();
  if (!out) {
    std::cerr << "page_tables: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
