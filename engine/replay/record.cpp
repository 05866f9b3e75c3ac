/*
 * Writes a game record as lines of text and reads such text back under strict checks. On reading,
 * RecordParser::feed joins the pieces it is given and cuts them into lines; Reader splits a line
 * into words, and State sends the first seven lines to header_line and the rest to body_line,
 * which fill one Record. finish reads a last line without LF, checks that the header and the end
 * line came, and moves the record out, so it is called once, after the last feed. Bad input is
 * thrown as RecordError with its line number.
 */
#include "replay/record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>

#include "decimal_text.h"
#include "device/device.h"

namespace zampo::replay {

static_assert(sizeof(Event) <= 32, "a million events within 32 MB");

namespace {

// The order is that of Ending: ending_name indexes this table by the enum's value, and body_line
// casts the index found back to it. kButtonNames is used both ways in the same manner with
// MouseButton.
constexpr std::array<const char*, 3> kEndingNames = {"game-over", "acl", "closed"};
constexpr std::array<const char*, 3> kButtonNames = {"left", "right", "middle"};
// The shift state as letters, in this order; "-" for none.
constexpr std::string_view kShiftLetters = "LRMSCA";

std::string shift_text(const ShiftState& s) {
  std::string t;
  // Keeps the order of kShiftLetters, as the pointer list in shift_at must too, or flags would
  // change meaning between writing and reading. Left with ctrl gives "LC".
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
    // From here on the lines carry no time, as these events are not handler runs; read_event knows
    // them by their first word.
    case EventKind::Seed: return "seed " + std::to_string(e.seed);
    case EventKind::Draw: return "draw " + std::to_string(e.bound) + " " + std::to_string(e.result);
    case EventKind::Raised: return "raised";
    case EventKind::Paused: return "paused " + std::to_string(e.paused_us);
  }
  return {};
}

// --- reading ----------------------------------------------------------------

class Reader {
 public:
  // Takes the next line (without its LF) and splits it into words.
  void take(std::string_view l) {
    // Counted before any check, so that a failure names the line being read, from 1.
    ++line_;
    if (l.size() > kMaxLineBytes) fail("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
    // Drops the CR of a CRLF end. The length check above has already counted it, and a CR anywhere
    // else fails below as an unprintable character.
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    words_.clear();
    std::size_t i = 0;
    while (i < l.size()) {
      const unsigned char c = static_cast<unsigned char>(l[i]);
      // Only the space separates words, and a run of spaces counts as one; a tab is refused as a
      // character.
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
  }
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
    // from_chars takes no sign or leading space and reports overflow in err; the test of end
    // refuses a tail, as in "12x", where it stops after the 2.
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
  int line_ = 0;
  // Views into the line given to take, not copies: they hold only while the caller's text stays
  // unchanged, so whatever the record keeps of them is copied out.
  std::vector<std::string_view> words_;
};

const std::map<std::string_view, ElementId>& elements_by_name() {
  // Built once, at the first call. Should two elements share a name, emplace keeps the one with
  // the lower id.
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
    // Searching only past the last letter found forces the order and refuses repeats. "LC" finds L
    // at 0, then C at 4; in "CL" the search for L starts at 5 and fails, as does the second L of
    // "LL".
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
  // Counts the time and the event's name as well: with a button the words are time, event,
  // element, button, shift state, x and y.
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
  // Needs at least one word, which body_line ensures by turning empty lines away first.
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
  if (w[0] == "paused") {
    r.expect("paused", 1);
    e.kind = EventKind::Paused;
    e.paused_us = r.unsigned_at(1, kMaxMs * 1000, "a pause in microseconds");
    return e;
  }
  if (w[0] == "draw") {
    r.expect("draw", 2);
    e.kind = EventKind::Draw;
    e.bound = r.int_at(1, 1, 1 << 30, "a draw's bound");
    // The bound is read first because it limits the result: a draw in [0, 6) may give 0 to 5, and
    // a bound of 1 leaves only 0.
    e.result = r.int_at(2, 0, e.bound - 1, "a draw's result");
    return e;
  }
  // What is left begins with a time and has at least three words, so w[1] and w[2] can be read
  // below without further checks.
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
    // The range matters beyond this reader: FigureWatch indexes its arrays of 256 by this code.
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

// Whatever is not 'B' counts as A; for a record that was read, header_line has let only these two
// through.
ElementId game_button(char variant) { return variant == 'B' ? Puls_GameB : Puls_GameA; }

std::string to_text(const Record& r) {
  std::string t;
  t.reserve(64 + r.events.size() * 20);
  // The current version is written whatever was read, so a version 1 record comes out as version
  // 2.
  t += std::string(kMagic) + " " + std::to_string(kFormatVersion) + "\n";
  t += std::string("variant ") + r.variant + "\n";
  t += "program " + r.program + "\n";
  t += "started " + r.started + "\n";
  t += "hiscore " + std::to_string(r.hiscore) + "\n";
  t += std::string("jump-left ") + (r.jump_left ? "1" : "0") + "\n";
  // With no element visible the line is the keyword alone, which header_line accepts as an empty
  // list.
  t += "shown";
  for (ElementId e : r.shown) t += std::string(" ") + element_info(e).name;
  t += "\n";
  for (const Event& e : r.events) t += event_text(e) + "\n";
  t += std::string("end ") + ending_name(r.ending) + " duration " + std::to_string(r.duration_ms) + " score " +
       std::to_string(r.score) + "\n";
  return t;
}

std::optional<std::uint64_t> start_microseconds_of_day(std::string_view t) {
  // 2026-12-16T13:03:13.123: the year, month, day, hour, minute, second and milliseconds.
  constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd.ddd";
  // Two lengths pass: 23 characters, or 19 without the dot and the three digits. Checking this
  // first keeps the indexes into shape, and the fixed places read by number, within bounds.
  if (t.size() != shape.size() && t.size() != shape.size() - 4) return std::nullopt;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool digit = t[i] >= '0' && t[i] <= '9';
    // A 'd' in the shape stands for a digit; any other character there must appear as itself.
    if (shape[i] == 'd' ? !digit : t[i] != shape[i]) return std::nullopt;
  }
  const auto number = [&t](std::size_t at, std::size_t digits) {
    int v = 0;
    for (std::size_t i = at; i < at + digits; ++i) v = v * 10 + (t[i] - '0');
    return v;
  };
  const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
  const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  const int ms = t.size() == shape.size() ? number(20, 3) : 0;
  // The Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr int days_in[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested first, as it indexes days_in; the added 1 lets 29 February through in a
  // leap year.
  if (month < 1 || month > 12 || day < 1 || day > days_in[month - 1] + (month == 2 && leap ? 1 : 0)) {
    return std::nullopt;
  }
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  // Widened to 64 bits at the hour, since a day's microseconds overflow 32. For 13:03:13.123 this
  // is 46993 seconds, giving 46,993,123,000.
  return ((static_cast<std::uint64_t>(hour) * 60 + minute) * 60 + second) * 1'000'000 +
         static_cast<std::uint64_t>(ms) * 1000;
}

struct RecordParser::State {
  Reader r;
  Record rec;
  std::string pending;  // a line begun in one piece and going on in the next
  std::size_t bytes = 0;
  int header_lines = 0;  // of the seven
  std::uint64_t last_ms = 0;
  bool ended = false;

  void line(std::string_view text);
  void header_line();
  void body_line();
};

RecordParser::RecordParser(std::size_t size_hint) : s_(std::make_unique<State>()) {
  // No event line is shorter than "seed 0": room for them all at once, so that
  // the list never doubles over a copy of itself. Room not filled costs nothing.
  s_->rec.events.reserve(std::min(size_hint / 7 + 1, kMaxEvents));
}

RecordParser::~RecordParser() = default;

void RecordParser::feed(std::string_view bytes) {
  State& s = *s_;
  s.bytes += bytes.size();
  if (s.bytes > kMaxRecordBytes) {
    throw RecordError(0, "the file is larger than " + std::to_string(kMaxRecordBytes) + " bytes");
  }
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
      // An unfinished line waits here for its rest: "see" and then "d 5" with its LF are read as
      // "seed 5".
      s.pending.append(bytes);
      // Said as soon as it is known, without keeping more of the line.
      if (s.pending.size() > kMaxLineBytes) s.r.take(s.pending);
      return;
    }
    if (s.pending.empty()) {
      // A line that lies whole within the piece is read in place, without a copy.
      s.line(bytes.substr(0, end));
    } else {
      s.pending.append(bytes.substr(0, end));
      s.line(s.pending);
      // Cleared only after the line has been handled, because the reader's words point into
      // pending.
      s.pending.clear();
    }
    bytes.remove_prefix(end + 1);
  }
}

void RecordParser::State::line(std::string_view text) {
  r.take(text);
  if (header_lines < 7) return header_line();
  body_line();
}

namespace {

bool readable_version(std::string_view word) {
  // Compared as text, so "02" is refused although its value would fit.
  for (int v = kOldestFormatVersion; v <= kFormatVersion; ++v)
    if (word == std::to_string(v)) return true;
  return false;
}

}  // namespace

void RecordParser::State::header_line() {
  const auto& w = r.words();
  // Counted as soon as the line arrives, so that zero in finish means there was no line at all.
  switch (header_lines++) {
    case 0:
      if (w.size() != 2 || w[0] != kMagic) r.fail("not a replay: it does not begin with \"zampo-replay\"");
      if (!readable_version(w[1])) {
        r.fail("format version \"" + std::string(w[1]) + "\" is not one this program reads (it reads " +
               std::to_string(kOldestFormatVersion) + " to " + std::to_string(kFormatVersion) + ")");
      }
      break;
    case 1:
      r.expect("variant", 1);
      if (w[1] != "A" && w[1] != "B") r.fail("the variant is A or B");
      rec.variant = w[1][0];
      break;
    case 2:
      r.expect("program", 1);
      rec.program = r.text_at(1, "the program's version");
      break;
    case 3:
      r.expect("started", 1);
      // The parse serves only as a check here; the text itself is kept as it was written.
      if (!start_microseconds_of_day(w[1])) {
        r.fail("the start time is not a local date and time such as 2026-12-16T13:03:13.123: \"" +
               std::string(w[1].substr(0, 64)) + "\"");
      }
      rec.started = std::string(w[1]);
      break;
    case 4:
      r.expect("hiscore", 1);
      // The lowest int is spelled as a subtraction because the literal 0x80000000 would be
      // unsigned.
      rec.hiscore = r.int_at(1, -0x7FFFFFFF - 1, 0x7FFFFFFF, "the high score");
      break;
    case 5:
      r.expect("jump-left", 1);
      rec.jump_left = r.int_at(1, 0, 1, "jump-left") == 1;
      break;
    default:
      // expect does not fit here, since the number of names is open and may be zero.
      if (w.empty() || w[0] != "shown") r.fail("expected the line \"shown ...\"");
      for (std::size_t i = 1; i < w.size(); ++i) rec.shown.push_back(element_at(r, i));
      break;
  }
}

void RecordParser::State::body_line() {
  const auto& w = r.words();
  if (w.empty()) {
    // Only the end of the text may follow the end line.
    if (ended) return;
    r.fail("an empty line");
  }
  // Blank lines after the end line are let through above; anything with a word in it is refused.
  if (ended) r.fail("a line after the end line");
  if (w[0] == "end") {
    r.expect("end", 5);
    const int ending = index_of(kEndingNames, w[1]);
    if (ending < 0) r.fail("a record ends with game-over, acl or closed");
    if (w[2] != "duration" || w[4] != "score") r.fail("expected \"end HOW duration MS score N\"");
    rec.ending = static_cast<Ending>(ending);
    rec.duration_ms = r.unsigned_at(3, kMaxMs, "the duration");
    // Equal is allowed: a record may end in the same millisecond as its last handler.
    if (rec.duration_ms < last_ms) r.fail("the duration is shorter than the time of the last event");
    rec.score = r.int_at(5, 0, 0x7FFFFFFF, "the score");
    rec.end_line = r.line();
    ended = true;
    return;
  }
  // Stands after the end line's branch, so that a record with exactly kMaxEvents events can still
  // be closed.
  if (rec.events.size() >= kMaxEvents) r.fail("more than " + std::to_string(kMaxEvents) + " events");
  Event e = read_event(r);
  if (rec.events.empty()) {
    // The kind is tested first, since target shares its place with the timer, key and seed of
    // other kinds and holds an element only for mouse events.
    if (e.kind != EventKind::MouseUp || e.target != game_button(rec.variant) || e.button != MouseButton::Left) {
      r.fail(std::string("a record begins with the left release of ") + element_info(game_button(rec.variant)).name);
    }
  }
  // Only handler runs take part in the order of times. A pause keeps its length in the same place
  // as ms, so comparing it here would take that length for a time. Two handlers may share a
  // millisecond.
  if (is_handler_run(e.kind)) {
    if (e.ms < last_ms) r.fail("the time goes back: " + std::to_string(e.ms) + " after " + std::to_string(last_ms));
    last_ms = e.ms;
  }
  rec.events.push_back(e);
}

Record RecordParser::finish() {
  State& s = *s_;
  // The last line may lack its LF.
  if (!s.pending.empty()) {
    s.line(s.pending);
    s.pending.clear();
  }
  if (s.header_lines == 0) throw RecordError(1, "the file is empty");
  // The line named is the one after the last line read, where the next header line was due.
  if (s.header_lines < 7) throw RecordError(s.r.line() + 1, "the record ends inside its header");
  if (!s.ended) throw RecordError(s.r.line() + 1, "the record ends without its end line");
  return std::move(s.rec);
}

Record parse_record(std::string_view text) {
  // Checked before the parser is built, because its constructor reserves room for events by the
  // text's size.
  if (text.size() > kMaxRecordBytes) {
    throw RecordError(0, "the file is larger than " + std::to_string(kMaxRecordBytes) + " bytes");
  }
  RecordParser parser(text.size());
  parser.feed(text);
  return parser.finish();
}

}  // namespace zampo::replay
