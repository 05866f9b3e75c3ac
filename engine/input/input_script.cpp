/*
 * Turns a script's text into a list of timed steps. parse takes one line at a time, strips the
 * comment, splits the rest into words, and checks time, event and arguments in that order; the
 * first bad line throws a ScriptError and no steps are returned. Between lines it carries the last
 * step's time and the pointer's position, since both limit what the next line may say. The name
 * tables serve parse and the name functions alike, so the two directions agree.
 */
#include "input/input_script.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "keys/key_names.h"

namespace zampo::input_script {

namespace {

// A new Kind needs a row here and a larger array size; without the row parse rejects its word and
// kind_name gives "?".
constexpr std::array<std::pair<Kind, std::string_view>, 10> kKinds{{
    {Kind::KeyDown, "key-down"},
    {Kind::KeyUp, "key-up"},
    {Kind::PadDown, "pad-down"},
    {Kind::PadUp, "pad-up"},
    {Kind::PointerDown, "pointer-down"},
    {Kind::PointerMove, "pointer-move"},
    {Kind::PointerUp, "pointer-up"},
    {Kind::FocusOut, "focus-out"},
    {Kind::FocusIn, "focus-in"},
    {Kind::Wait, "wait"},
}};

// A control without a row, such as StickX, cannot be scripted.
constexpr std::array<std::pair<PadControl, std::string_view>, 7> kControls{{
    {PadControl::Start, "Start"},
    {PadControl::Back, "Back"},
    {PadControl::Guide, "Guide"},
    {PadControl::South, "South"},
    {PadControl::East, "East"},
    {PadControl::DpadLeft, "DpadLeft"},
    {PadControl::DpadRight, "DpadRight"},
}};

constexpr std::array<std::pair<MouseButton, std::string_view>, 3> kButtons{{
    {MouseButton::Left, "left"},
    {MouseButton::Right, "right"},
    {MouseButton::Middle, "middle"},
}};

// Splits at runs of spaces and tabs. The words are views into the caller's text, not copies, so
// they must not outlive it.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

template <typename T>
bool number(std::string_view word, T& out) {
  // The whole word must be used up: "12x" stops at the x and fails. A number too large for T fails
  // too, as does a minus sign when T is unsigned, as it is for the time.
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), out);
  return error == std::errc() && end == word.data() + word.size();
}

[[noreturn]] void fail_at(int line, const std::string& why) {
  throw ScriptError("line " + std::to_string(line) + ": " + why);
}

}  // namespace

std::string_view kind_name(Kind kind) {
  for (const auto& [k, name] : kKinds) {
    if (k == kind) return name;
  }
  return "?";
}

std::string_view control_name(PadControl control) {
  for (const auto& [c, name] : kControls) {
    if (c == control) return name;
  }
  return "?";
}

std::vector<Step> parse(std::string_view text) {
  std::vector<Step> steps;
  int line_number = 0;
  // A press and a release come where the pointer is, as a mouse's do: a
  // front end whose pointer would first have to move there would see a move
  // the other does not.
  std::optional<std::pair<int, int>> pointer;
  while (!text.empty()) {
    // Without a final newline, end is npos: the line is all that is left, and text becomes empty,
    // which ends the loop.
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++line_number;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    // words_of does not split at a carriage return, so "wait" from a file with CRLF line ends
    // would otherwise be an unknown event.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto words = words_of(line);
    if (words.empty()) continue;
    // Always throws, so the code after a failed check, such as reading *code, runs only when the
    // check passed.
    const auto fail = [line_number](const std::string& why) { fail_at(line_number, why); };
    Step step;
    step.line = line_number;
    if (!number(words[0], step.at_ms)) fail("not a time in milliseconds: " + std::string(words[0]));
    // Equal times pass, so several events can share one moment; 1100 after 1200 fails.
    if (!steps.empty() && step.at_ms < steps.back().at_ms) fail("the time goes back");
    if (words.size() < 2) fail("no event");
    bool known = false;
    for (const auto& [k, name] : kKinds) {
      if (name == words[1]) {
        step.kind = k;
        known = true;
      }
    }
    if (!known) fail("unknown event " + std::string(words[1]));
    // Counts the time and the event word too, so 2 means an event without arguments.
    std::size_t wanted = 2;
    switch (step.kind) {
      case Kind::KeyDown:
      case Kind::KeyUp: {
        wanted = 3;
        if (words.size() < 3) fail("no key");
        const auto code = key_named(words[2]);
        if (!code) fail("unknown key " + std::string(words[2]));
        step.key = *code;
        break;
      }
      case Kind::PadDown:
      case Kind::PadUp: {
        wanted = 3;
        if (words.size() < 3) fail("no controller button");
        known = false;
        for (const auto& [c, name] : kControls) {
          if (name == words[2]) {
            step.control = c;
            known = true;
          }
        }
        if (!known) fail("unknown controller button " + std::string(words[2]));
        break;
      }
      case Kind::PointerDown:
      case Kind::PointerMove:
      case Kind::PointerUp: {
        wanted = step.kind == Kind::PointerMove ? 4 : 5;
        if (words.size() < 4 || !number(words[2], step.x) || !number(words[3], step.y)) fail("no device pixel x y");
        // The button may be left out: "1700 pointer-down 190 300" has four words, goes to the else
        // branch and keeps Step's default, the left button. A move goes there as well, so a fifth
        // word on it fails the count below.
        if (step.kind != Kind::PointerMove && words.size() >= 5) {
          known = false;
          for (const auto& [b, name] : kButtons) {
            if (name == words[4]) {
              step.button = b;
              known = true;
            }
          }
          if (!known) fail("unknown button " + std::string(words[4]));
        } else {
          wanted = 4;
        }
        // An empty pointer equals no position, so the first move passes wherever it goes, and a
        // press before any move fails. After a move to 190 300, a press at 190 301 fails.
        if (step.kind == Kind::PointerMove) {
          // A browser sends no move for a pointer that stays where it is.
          if (pointer == std::pair(step.x, step.y))
            fail("the pointer is at " + std::to_string(step.x) + " " + std::to_string(step.y) + " already");
          pointer = std::pair(step.x, step.y);
        } else if (pointer != std::pair(step.x, step.y)) {
          fail("the pointer is not at " + std::to_string(step.x) + " " + std::to_string(step.y) +
               ": move it there first");
        }
        break;
      }
      case Kind::FocusOut:
      case Kind::FocusIn:
      case Kind::Wait: break;
    }
    if (words.size() > wanted) fail("more words than the event takes");
    steps.push_back(step);
  }
  return steps;
}

}  // namespace zampo::input_script
