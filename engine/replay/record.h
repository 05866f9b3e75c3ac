#pragma once
// A recorded game: where it began, every handler run in order (timer ticks by
// timer name, inputs as they reached the device) with its time, every reseed
// and draw the handlers made, and how it ended. Written and read as a small,
// versioned, line-based text that any build of the engine reads the same.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "elements/elements.h"
#include "input.h"

namespace zampo::replay {

// Version 2 adds the `paused` line; a version 1 record, which has none, reads as before.
inline constexpr int kFormatVersion = 2;
inline constexpr int kOldestFormatVersion = 1;
inline constexpr const char* kMagic = "zampo-replay";

// Limits a record must keep to be read at all: far above any game a person
// plays, small enough that a hostile file costs little memory and time.
inline constexpr std::size_t kMaxRecordBytes = std::size_t{32} << 20;
inline constexpr std::size_t kMaxLineBytes = 4096;
inline constexpr std::size_t kMaxEvents = 1'000'000;
inline constexpr std::uint64_t kMaxMs = 1'000'000'000'000ULL;  // about 31 years

// Raised: the handler before it ended on an error (a high score that could not be stored).
// Paused: the game was paused between two handlers for so long; the times leave it out.
enum class EventKind : std::uint8_t { Tick, KeyDown, KeyUp, MouseDown, MouseUp, MouseMove, Seed, Draw, Raised, Paused };

constexpr bool is_handler_run(EventKind k) {
  return k != EventKind::Seed && k != EventKind::Draw && k != EventKind::Raised && k != EventKind::Paused;
}

// One line of a record. A record may hold a million of them, so each kind
// keeps only its own values, in shared places: 32 bytes an event.
struct Event {
  union {
    std::uint64_t ms = 0;     // handler runs: time since the record began
    std::uint64_t paused_us;  // Paused: the pause's length in microseconds
  };
  union {
    int timer = 0;       // Tick: the timer's place in the device's timer table
    int key;             // KeyDown, KeyUp: virtual-key code
    std::uint32_t seed;  // Seed
    ElementId target;    // mouse events
  };
  union {
    int x = 0;  // mouse events
    int bound;  // Draw: the n of a draw in [0, n)
  };
  union {
    int y = 0;   // mouse events
    int result;  // Draw
  };
  int line = 0;  // where the reader found it; 0 for a record made in play
  EventKind kind = EventKind::Tick;
  MouseButton button = MouseButton::Left;
  ShiftState shift{};
};

enum class Ending { GameOver, Acl, Closed };

struct Record {
  char variant = 'A';            // 'A' or 'B'
  std::string program;           // the program's version
  std::string started;           // local start time, as the recording program wrote it
  int hiscore = 0;               // the variant's high score before the game
  bool jump_left = false;        // the dog's last direction, which the game carries over
  std::vector<ElementId> shown;  // the elements visible when the game button was released
  std::vector<Event> events;
  Ending ending = Ending::Closed;
  std::uint64_t duration_ms = 0;
  int score = 0;     // the score when the record ended
  int end_line = 0;  // where the reader found the end line
};

// A record that cannot be read; line is the first line that is wrong.
class RecordError : public std::runtime_error {
 public:
  RecordError(int line, const std::string& what);
  int line() const { return line_; }

 private:
  int line_;
};

std::string to_text(const Record& record);
// Reads a record; throws RecordError naming the line. Never reads past text,
// keeps no more than the limits above, and accepts LF or CRLF line ends.
Record parse_record(std::string_view text);

// Reads a record piece by piece as a file gives it, by parse_record's rules,
// so that the file's text need not be held besides its events.
class RecordParser {
 public:
  // size_hint: the whole text's length, when it is known.
  explicit RecordParser(std::size_t size_hint = 0);
  ~RecordParser();
  RecordParser(const RecordParser&) = delete;
  RecordParser& operator=(const RecordParser&) = delete;
  // The next piece of the text, cut anywhere; throws RecordError.
  void feed(std::string_view bytes);
  // The text has ended; throws RecordError.
  Record finish();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The microseconds since local midnight of a start time as the recording
// program writes it, "2026-12-16T13:03:13.123" (the milliseconds may be left
// out); nothing for any other text or an impossible date or time.
std::optional<std::uint64_t> start_microseconds_of_day(std::string_view started);

// Names as the text writes them.
const char* timer_name(int timer);
// A timer's place in the device's timer table by its name; -1 for none.
int timer_index(std::string_view name);
const char* ending_name(Ending ending);
// The button whose release starts the variant's game.
ElementId game_button(char variant);

}  // namespace zampo::replay
