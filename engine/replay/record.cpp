#include "replay/record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>

#include "decimal_text.h"
#include "device/device.h"

namespace zampo::replay {

namespace {

constexpr std::array<const char*, 3> kEndingNames = {"game-over", "acl", "closed"};
constexpr std::array<const char*, 3> kButtonNames = {"left", "right", "middle"};
// The shift state as letters, in this order; "-" for none.
constexpr std::string_view kShiftLetters = "LRMSCA";

std::string shift_text(const ShiftState& s) {
  std::string t;
  const bool flags[] = {s.left, s.right, s.middle, s.shift, s.ctrl, s.alt};
  for (std::size_t i = 0; i < kShiftLetters.size(); ++i) {
    if (flags[i]) t += kShiftLetters[i];
  }
  return t.empty() ? "-" : t;
}

std::string mouse_text(const Event& e, bool with_button) {
  std::string t = std::string(" ") + element_info(e.target).name;
  if (with_button) t += std::string(" ") + kButtonNames[static_cast<int>(e.button)];
  return t + " " + shift_text(e.shift) + " " + std::to_string(e.x) + " " + std::to_string(e.y);
}

std::string event_text(const Event& e) {
  const std::string at = std::to_string(e.ms);
  switch (e.kind) {
    case EventKind::Tick: return at + " tick " + timer_name(e.timer);
    case EventKind::KeyDown: return at + " key-down " + std::to_string(e.key);
    case EventKind::KeyUp: return at + " key-up " + std::to_string(e.key);
    case EventKind::MouseDown: return at + " mouse-down" + mouse_text(e, true);
    case EventKind::MouseUp: return at + " mouse-up" + mouse_text(e, true);
    case EventKind::MouseMove: return at + " mouse-move" + mouse_text(e, false);
    case EventKind::Seed: return "seed " + std::to_string(e.seed);
    case EventKind::Draw: return "draw " + std::to_string(e.bound) + " " + std::to_string(e.result);
    case EventKind::Raised: return "raised";
  }
  return {};
}

// --- reading ----------------------------------------------------------------

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // The next line's words; false at the end of the text.
  bool next() {
    if (pos_ >= text_.size()) return false;
    ++line_;
    const std::size_t end = std::min(text_.find('\n', pos_), text_.size());
    std::string_view l = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (l.size() > kMaxLineBytes) fail("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    words_.clear();
    std::size_t i = 0;
    while (i < l.size()) {
      const unsigned char c = static_cast<unsigned char>(l[i]);
      if (c == ' ') {
        ++i;
        continue;
      }
      const std::size_t start = i;
      while (i < l.size() && l[i] != ' ') {
        const unsigned char d = static_cast<unsigned char>(l[i]);
        if (d < 0x21 || d > 0x7e) fail("the line holds a character other than printable ASCII");
        ++i;
      }
      words_.push_back(l.substr(start, i - start));
    }
    return true;
  }
  bool at_end() const { return pos_ >= text_.size(); }
  int line() const { return line_; }
  const std::vector<std::string_view>& words() const { return words_; }

  [[noreturn]] void fail(const std::string& what) const { throw RecordError(line_, what); }

  // The line is "keyword value..." with exactly count values.
  void expect(std::string_view keyword, std::size_t count) const {
    if (words_.empty() || words_[0] != keyword) fail("expected the line \"" + std::string(keyword) + " ...\"");
    if (words_.size() != count + 1) {
      fail("\"" + std::string(keyword) + "\" takes " + std::to_string(count) + " value" + (count == 1 ? "" : "s"));
    }
  }

  std::uint64_t unsigned_at(std::size_t i, std::uint64_t max, const char* what) const {
    const std::string_view w = words_[i];
    std::uint64_t v = 0;
    const auto [end, err] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (err != std::errc() || end != w.data() + w.size() || w.empty() || v > max) {
      fail(std::string(what) + " is not a whole number from 0 to " + std::to_string(max) + ": \"" + std::string(w) +
           "\"");
    }
    return v;
  }

  int int_at(std::size_t i, int min, int max, const char* what) const {
    int v = 0;
    if (!parse_int32(words_[i], v) || v < min || v > max) {
      fail(std::string(what) + " is not a number from " + std::to_string(min) + " to " + std::to_string(max) + ": \"" +
           std::string(words_[i]) + "\"");
    }
    return v;
  }

  std::string text_at(std::size_t i, const char* what) const {
    if (words_[i].size() > 64) fail(std::string(what) + " is longer than 64 characters");
    return std::string(words_[i]);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 0;
  std::vector<std::string_view> words_;
};

const std::map<std::string_view, ElementId>& elements_by_name() {
  static const std::map<std::string_view, ElementId> names = [] {
    std::map<std::string_view, ElementId> m;
    for (int i = 0; i < ElementCount; ++i) m.emplace(kElements[i].name, static_cast<ElementId>(i));
    return m;
  }();
  return names;
}

ElementId element_at(const Reader& r, std::size_t i) {
  const auto& names = elements_by_name();
  const auto it = names.find(r.words()[i]);
  if (it == names.end()) r.fail("no element is called \"" + std::string(r.words()[i]) + "\"");
  return it->second;
}

template <std::size_t N>
int index_of(const std::array<const char*, N>& names, std::string_view word) {
  for (std::size_t i = 0; i < N; ++i) {
    if (word == names[i]) return static_cast<int>(i);
  }
  return -1;
}

ShiftState shift_at(const Reader& r, std::size_t i) {
  ShiftState s;
  const std::string_view w = r.words()[i];
  if (w == "-") return s;
  bool* flags[] = {&s.left, &s.right, &s.middle, &s.shift, &s.ctrl, &s.alt};
  std::size_t next = 0;
  for (char c : w) {
    const std::size_t at = kShiftLetters.find(c, next);
    if (at == std::string_view::npos) r.fail("a shift state is \"-\" or letters of \"LRMSCA\" in that order");
    *flags[at] = true;
    next = at + 1;
  }
  return s;
}

// Window coordinates of a mouse event, relative to its element.
constexpr int kMaxCoordinate = 100000;

void read_mouse(const Reader& r, Event& e, bool with_button) {
  const std::size_t count = with_button ? 7 : 6;
  if (r.words().size() != count)
    r.fail("a mouse event takes an element," + std::string(with_button ? " a button," : "") +
           " a shift state, x and y");
  e.target = element_at(r, 2);
  std::size_t i = 3;
  if (with_button) {
    const int b = index_of(kButtonNames, r.words()[i++]);
    if (b < 0) r.fail("a mouse button is left, right or middle");
    e.button = static_cast<MouseButton>(b);
  }
  e.shift = shift_at(r, i++);
  e.x = r.int_at(i++, -kMaxCoordinate, kMaxCoordinate, "x");
  e.y = r.int_at(i, -kMaxCoordinate, kMaxCoordinate, "y");
}

// One line of the body: a handler run, a reseed or a draw.
Event read_event(const Reader& r) {
  const auto& w = r.words();
  Event e;
  e.line = r.line();
  if (w[0] == "seed") {
    r.expect("seed", 1);
    e.kind = EventKind::Seed;
    e.seed = static_cast<std::uint32_t>(r.unsigned_at(1, 0xFFFFFFFFu, "a seed"));
    return e;
  }
  if (w[0] == "raised") {
    r.expect("raised", 0);
    e.kind = EventKind::Raised;
    return e;
  }
  if (w[0] == "draw") {
    r.expect("draw", 2);
    e.kind = EventKind::Draw;
    e.bound = r.int_at(1, 1, 1 << 30, "a draw's bound");
    e.result = r.int_at(2, 0, e.bound - 1, "a draw's result");
    return e;
  }
  if (w.size() < 3) r.fail("expected \"MS tick TIMER\", \"MS key-down CODE\", a mouse event, seed, draw or end");
  e.ms = r.unsigned_at(0, kMaxMs, "a time in milliseconds");
  const std::string_view what = w[1];
  if (what == "tick") {
    if (w.size() != 3) r.fail("\"tick\" takes a timer's name");
    e.kind = EventKind::Tick;
    e.timer = timer_index(w[2]);
    if (e.timer < 0) r.fail("no timer is called \"" + std::string(w[2]) + "\"");
  } else if (what == "key-down" || what == "key-up") {
    if (w.size() != 3) r.fail("a key event takes a virtual-key code");
    e.kind = what == "key-down" ? EventKind::KeyDown : EventKind::KeyUp;
    e.key = r.int_at(2, 0, 255, "a virtual-key code");
  } else if (what == "mouse-down" || what == "mouse-up") {
    e.kind = what == "mouse-down" ? EventKind::MouseDown : EventKind::MouseUp;
    read_mouse(r, e, true);
  } else if (what == "mouse-move") {
    e.kind = EventKind::MouseMove;
    read_mouse(r, e, false);
  } else {
    r.fail("no event is called \"" + std::string(what) + "\"");
  }
  return e;
}

}  // namespace

RecordError::RecordError(int line, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}

const char* timer_name(int timer) {
  return timer >= 0 && timer < static_cast<int>(kTimerCount) ? kTimerRows[timer].name : "?";
}

int timer_index(std::string_view name) {
  for (std::size_t i = 0; i < kTimerCount; ++i) {
    if (name == kTimerRows[i].name) return static_cast<int>(i);
  }
  return -1;
}

const char* ending_name(Ending ending) { return kEndingNames[static_cast<int>(ending)]; }

ElementId game_button(char variant) { return variant == 'B' ? Puls_GameB : Puls_GameA; }

std::string to_text(const Record& r) {
  std::string t;
  t.reserve(64 + r.events.size() * 20);
  t += std::string(kMagic) + " " + std::to_string(kFormatVersion) + "\n";
  t += std::string("variant ") + r.variant + "\n";
  t += "program " + r.program + "\n";
  t += "started " + r.started + "\n";
  t += "hiscore " + std::to_string(r.hiscore) + "\n";
  t += std::string("jump-left ") + (r.jump_left ? "1" : "0") + "\n";
  t += "shown";
  for (ElementId e : r.shown) t += std::string(" ") + element_info(e).name;
  t += "\n";
  for (const Event& e : r.events) t += event_text(e) + "\n";
  t += std::string("end ") + ending_name(r.ending) + " duration " + std::to_string(r.duration_ms) + " score " +
       std::to_string(r.score) + "\n";
  return t;
}

Record parse_record(std::string_view text) {
  if (text.size() > kMaxRecordBytes) {
    throw RecordError(0, "the file is larger than " + std::to_string(kMaxRecordBytes) + " bytes");
  }
  Reader r(text);
  Record rec;
  const auto header = [&r](std::string_view keyword, std::size_t count) {
    if (!r.next()) throw RecordError(r.line() + 1, "the record ends inside its header");
    r.expect(keyword, count);
  };

  if (!r.next()) throw RecordError(1, "the file is empty");
  if (r.words().size() != 2 || r.words()[0] != kMagic) r.fail("not a replay: it does not begin with \"zampo-replay\"");
  if (r.words()[1] != std::to_string(kFormatVersion)) {
    r.fail("format version \"" + std::string(r.words()[1]) + "\" is not one this program reads (it reads " +
           std::to_string(kFormatVersion) + ")");
  }
  header("variant", 1);
  if (r.words()[1] != "A" && r.words()[1] != "B") r.fail("the variant is A or B");
  rec.variant = r.words()[1][0];
  header("program", 1);
  rec.program = r.text_at(1, "the program's version");
  header("started", 1);
  rec.started = r.text_at(1, "the start time");
  header("hiscore", 1);
  rec.hiscore = r.int_at(1, -0x7FFFFFFF - 1, 0x7FFFFFFF, "the high score");
  header("jump-left", 1);
  rec.jump_left = r.int_at(1, 0, 1, "jump-left") == 1;
  if (!r.next()) throw RecordError(r.line() + 1, "the record ends inside its header");
  if (r.words().empty() || r.words()[0] != "shown") r.fail("expected the line \"shown ...\"");
  for (std::size_t i = 1; i < r.words().size(); ++i) rec.shown.push_back(element_at(r, i));

  std::uint64_t last_ms = 0;
  bool ended = false;
  while (r.next()) {
    if (r.words().empty()) {
      // Only the end of the text may follow the end line.
      if (ended) continue;
      r.fail("an empty line");
    }
    if (ended) r.fail("a line after the end line");
    if (r.words()[0] == "end") {
      r.expect("end", 5);
      const int ending = index_of(kEndingNames, r.words()[1]);
      if (ending < 0) r.fail("a record ends with game-over, acl or closed");
      if (r.words()[2] != "duration" || r.words()[4] != "score") r.fail("expected \"end HOW duration MS score N\"");
      rec.ending = static_cast<Ending>(ending);
      rec.duration_ms = r.unsigned_at(3, kMaxMs, "the duration");
      if (rec.duration_ms < last_ms) r.fail("the duration is shorter than the time of the last event");
      rec.score = r.int_at(5, 0, 0x7FFFFFFF, "the score");
      rec.end_line = r.line();
      ended = true;
      continue;
    }
    if (rec.events.size() >= kMaxEvents) r.fail("more than " + std::to_string(kMaxEvents) + " events");
    Event e = read_event(r);
    if (rec.events.empty()) {
      if (e.kind != EventKind::MouseUp || e.target != game_button(rec.variant) || e.button != MouseButton::Left) {
        r.fail(std::string("a record begins with the left release of ") + element_info(game_button(rec.variant)).name);
      }
    }
    if (is_handler_run(e.kind)) {
      if (e.ms < last_ms) r.fail("the time goes back: " + std::to_string(e.ms) + " after " + std::to_string(last_ms));
      last_ms = e.ms;
    }
    rec.events.push_back(e);
  }
  if (!ended) throw RecordError(r.line() + 1, "the record ends without its end line");
  return rec;
}

}  // namespace zampo::replay
