// The settings text: every file comes back byte for byte, whatever its
// encoding or line ends, and values are found in any of them.
#include "settings_text.h"

#include <gtest/gtest.h>

#include "utf16_bytes.h"

namespace zampo {
namespace {

// Decodes settings files given as raw bytes, looks values up or sets them, and compares the
// encoded result byte for byte. The tables vary encoding, line ends and the spelling of names,
// because a write may change only the lines it concerns and must keep the form of the rest. This
// key is the section that lookups and writes work on; other sections have to stay as they are.
const std::string kKey = "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]";

TEST(SettingsText, EveryFileComesBackByteForByteAndItsValueIsFound) {
  struct Case {
    const char* what;
    std::string bytes;
    ValueLookup::Kind kind;  // of "HiscoreA"
    const char* text;
  };
  // The cases spell the name differently from the lookup, so each value found also shows that case
  // is ignored. In the surrogate case, substr(2) takes off the byte order mark that utf16le puts
  // in front, since a mark belongs only at the start.
  const Case cases[] = {
      {"empty", "", ValueLookup::Kind::Missing, ""},
      {"lines ended by lone carriage returns", kKey + "\r\"HiScoreA\"=\"6\"\r", ValueLookup::Kind::Text, "6"},
      {"a lone carriage return ends a line inside quotes too", kKey + "\n\"HiScoreA\"=\"1\r2\"\r\n",
       ValueLookup::Kind::Missing, ""},
      {"no line end at the end", kKey + "\r\n\"HiScoreA\"=\"5\"\r", ValueLookup::Kind::Text, "5"},
      {"a NUL ends the text", kKey + "\n\"HiScoreA\"=\"7" + std::string(1, '\0') + "9\"\n", ValueLookup::Kind::Text,
       "7"},
      {"the mark of UTF-8 alone", "\xEF\xBB\xBF", ValueLookup::Kind::Missing, ""},
      {"UTF-16 with a value of another type", utf16le(kKey + "\r\n\"HiScoreA\"=dword:00000001\r\n"),
       ValueLookup::Kind::OtherType, ""},
      {"UTF-16 with an odd last byte", utf16le(kKey + "\r\n\"HiScoreA\"=\"3\"\r\n") + "x", ValueLookup::Kind::Text,
       "3"},
      // A surrogate pair, then a lone high and a lone low surrogate.
      {"UTF-16 with surrogates whole and alone",
       utf16le(kKey + "\r\n\"N\"=\"") + std::string("\x3D\xD8\x00\xDE\x3D\xD8\x41\x00\x00\xDE", 10) +
           utf16le("\"\r\n\"HiScoreA\"=\"4\"").substr(2),
       ValueLookup::Kind::Text, "4"},
      {"UTF-16BE", utf16be(kKey + "\r\n\"HiScoreA\"=\"9\"\r\n"), ValueLookup::Kind::Text, "9"},
      {"UTF-16BE with an odd last byte", utf16be(kKey + "\r\"HiScoreA\"=\"2\"") + "x", ValueLookup::Kind::Text, "2"},
      {"the key's name in another case", "[hkey_current_user\\software\\TRAMONTO\\zampovistalunga]\n\"hiscorea\"=\"8\"",
       ValueLookup::Kind::Text, "8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SettingsText text = SettingsText::decode(c.bytes);
    // Checked for every case, so even bytes that carry no text, such as an odd last one or those
    // after a NUL, must be kept by decode.
    EXPECT_EQ(text.encode(), c.bytes);
    const ValueLookup v = find_value(text, "HiscoreA");
    EXPECT_EQ(v.kind, c.kind);
    EXPECT_EQ(v.text, c.text);
  }
}

TEST(SettingsText, AWriteToAFileWithoutTheKeyAddsItInTheFilesOwnForm) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  // The new lines take over the encoding and line end of the file, with a line feed for an empty
  // one. An unfinished last line is ended first, or the key would run on from "X"="1".
  const Case cases[] = {
      {"empty", "", kKey + "\n\"SoundMode\"=\"2\"\n"},
      {"another key without a last line end", "[Other]\r\n\"X\"=\"1\"",
       "[Other]\r\n\"X\"=\"1\"\r\n" + kKey + "\r\n\"SoundMode\"=\"2\"\r\n"},
      {"UTF-16", utf16le("Windows Registry Editor Version 5.00\r\n"),
       utf16le("Windows Registry Editor Version 5.00\r\n" + kKey + "\r\n\"SoundMode\"=\"2\"\r\n")},
      {"UTF-16 with only its mark", "\xFF\xFE", utf16le(kKey + "\r\n\"SoundMode\"=\"2\"\r\n")},
      {"UTF-16BE", utf16be("Windows Registry Editor Version 5.00\r\n"),
       utf16be("Windows Registry Editor Version 5.00\r\n" + kKey + "\r\n\"SoundMode\"=\"2\"\r\n")},
      {"lone carriage returns", "[Other]\r", "[Other]\r" + kKey + "\r\"SoundMode\"=\"2\"\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsText text = SettingsText::decode(c.before);
    // The number is stored as quoted text, not as a dword.
    set_value(text, "SoundMode", 2);
    EXPECT_EQ(text.encode(), c.after);
  }
}

TEST(SettingsText, AWriteFindsTheKeyWhateverItsLineEndAndNeverAddsASecondOne) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;  // after writing HiScoreA = 123
  };
  // A new value goes after the key's last line and takes that line's ending: after "HiScoreB" it
  // is a line feed, although the key itself ends with a carriage return. A replaced line keeps its
  // own ending but takes the name as the caller spells it.
  const Case cases[] = {
      {"the key alone, ended by a lone carriage return", kKey + "\r", kKey + "\r\"HiScoreA\"=\"123\"\r"},
      {"a lone carriage return after the key, line feeds elsewhere", "[Other]\n" + kKey + "\r\"HiScoreB\"=\"4\"\n",
       "[Other]\n" + kKey + "\r\"HiScoreB\"=\"4\"\n\"HiScoreA\"=\"123\"\n"},
      {"every kind of line end, the value replaced in place", kKey + "\r\n\"hiscorea\"=\"1\"\r\"SoundMode\"=\"2\"\n",
       kKey + "\r\n\"HiScoreA\"=\"123\"\r\"SoundMode\"=\"2\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsText text = SettingsText::decode(c.before);
    set_value(text, "HiScoreA", 123);
    EXPECT_EQ(text.encode(), c.after);
    // Decoded afresh from the written bytes, so the value must be found by a later reader and not
    // just in the text in memory.
    const ValueLookup v = find_value(SettingsText::decode(text.encode()), "HiscoreA");
    EXPECT_EQ(v.kind, ValueLookup::Kind::Text);
    EXPECT_EQ(v.text, "123");
  }
}

TEST(SettingsText, AWriteKeepsTheFirstLineOfTheNameAndDropsTheOthersOfTheKeyOnly) {
  SettingsText text =
      SettingsText::decode(kKey +
                           "\n\"A\"=\"1\"\n\"B\"=\"2\"\n\"a\"=\"3\"\n\n\"A\"=dword:00000001\n\"C\"=\"4\"\n"
                           "[Other]\n\"A\"=\"9\"\n");
  // The first "A" becomes 5 in its place. The later "a" and the dword "A" go although case and
  // type differ, while the blank line, "B", "C" and the "A" under [Other] stay.
  set_value(text, "A", 5);
  EXPECT_EQ(text.encode(), kKey + "\n\"A\"=\"5\"\n\"B\"=\"2\"\n\n\"C\"=\"4\"\n[Other]\n\"A\"=\"9\"\n");
}

}  // namespace
}  // namespace zampo
