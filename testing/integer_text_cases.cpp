/*
 * Reads a text table of stored strings and the integers they should read as. Each line goes
 * through a small parser for the quoted text and its escapes, then through from_chars for the
 * number. A line that does not fit stops the whole read with an exception, so a typing error
 * cannot silently drop a case. The table is kept after the first successful read.
 */
#include "integer_text_cases.h"

#include <charconv>
#include <fstream>
#include <stdexcept>

namespace zampo {

namespace {

// A code point in UTF-8.
void append_utf8(std::string& out, unsigned c) {
  // The caller passes at most four hex digits, so three bytes are enough. For example, 0xE9 takes
  // the two-byte branch and becomes C3 A9.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The quoted text at the start of line, its escapes undone; pos moves past it.
std::optional<std::string> quoted(const std::string& line, std::size_t& pos) {
  if (pos >= line.size() || line[pos] != '"') return std::nullopt;
  std::string out;
  for (++pos; pos < line.size(); ++pos) {
    const char c = line[pos];
    if (c == '"') {
      ++pos;
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++pos >= line.size()) return std::nullopt;
    const char e = line[pos];
    if (e == '"' || e == '\\') {
      out += e;
    } else if (e == '0') {
      // A NUL becomes part of the string, which std::string holds like any other character.
      out += '\0';
    } else if (e == 'u' && pos + 4 < line.size()) {
      unsigned code = 0;
      const char* first = line.data() + pos + 1;
      const auto [end, err] = std::from_chars(first, first + 4, code, 16);
      // Stopping early means fewer than four hex digits, which is refused.
      if (err != std::errc() || end != first + 4) return std::nullopt;
      append_utf8(out, code);
      // This leaves pos on the last digit, and the loop's own step moves past it.
      pos += 4;
    } else {
      return std::nullopt;
    }
  }
  // The line ended before a closing quote.
  return std::nullopt;
}

}  // namespace

void PrintTo(const IntegerTextCase& c, std::ostream* os) {
  if (!c.text) {
    *os << "missing";
    return;
  }
  *os << '"';
  // A NUL is shown as \0 so that it stays visible in test output.
  for (const char ch : *c.text) *os << (ch == '\0' ? std::string("\\0") : std::string(1, ch));
  *os << '"';
}

std::vector<IntegerTextCase> read_integer_text_cases(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::vector<IntegerTextCase> cases;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    const auto fail = [&] { return std::runtime_error(path + ", line " + std::to_string(number) + ": " + line); };
    IntegerTextCase c;
    std::size_t pos = 0;
    if (line.starts_with("missing")) {
      // The length of "missing"; the check for a space below refuses a longer word such as
      // "missing1".
      pos = 7;
    } else if (auto text = quoted(line, pos)) {
      c.text = std::move(text);
    } else {
      throw fail();
    }
    if (pos >= line.size() || line[pos] != ' ') throw fail();
    // The expected value is written as the store writes one; read with the
    // parser under test it would prove nothing, so from_chars reads it.
    const char* first = line.data() + pos + 1;
    const char* last = line.data() + line.size();
    const auto [end, err] = std::from_chars(first, last, c.value);
    // Requiring the number to reach the end of the line refuses trailing text, and err catches a
    // value that does not fit an int.
    if (err != std::errc() || end != last) throw fail();
    cases.push_back(std::move(c));
  }
  // Tests that loop over an empty table would pass without checking anything.
  if (cases.empty()) throw std::runtime_error(path + ": no cases");
  return cases;
}

const std::vector<IntegerTextCase>& integer_text_cases() {
  static const std::vector<IntegerTextCase> cases = read_integer_text_cases(ZAMPO_INTEGER_TEXT_CASES);
  return cases;
}

}  // namespace zampo
