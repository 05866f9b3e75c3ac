#pragma once
// A recorded game: where it began, every handler run in order (timer ticks by
// timer name, inputs as they reached the device) with its time, every reseed
// and draw the handlers made, and how it ended. Written and read as a small,
// versioned, line-based text that any build of the engine reads the same.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "elements/elements.h"
#include "input.h"

namespace zampo::replay {

inline constexpr int kFormatVersion = 1;
inline constexpr const char* kMagic = "zampo-replay";

// Limits a record must keep to be read at all: far above any game a person
// plays, small enough that a hostile file costs little memory and time.
inline constexpr std::size_t kMaxRecordBytes = std::size_t{32} << 20;
inline constexpr std::size_t kMaxLineBytes = 4096;
inline constexpr std::size_t kMaxEvents = 1'000'000;
inline constexpr std::uint64_t kMaxMs = 1'000'000'000'000ULL;  // about 31 years

// Raised: the handler before it ended on an error (a high score that could not be stored).
enum class EventKind { Tick, KeyDown, KeyUp, MouseDown, MouseUp, MouseMove, Seed, Draw, Raised };

constexpr bool is_handler_run(EventKind k) {
  return k != EventKind::Seed && k != EventKind::Draw && k != EventKind::Raised;
}

struct Event {
  EventKind kind = EventKind::Tick;
  std::uint64_t ms = 0;          // handler runs: time since the record began
  int timer = 0;                 // Tick: the timer's place in the device's timer table
  int key = 0;                   // KeyDown, KeyUp: virtual-key code
  ElementId target = NoElement;  // mouse events
  MouseButton button = MouseButton::Left;
  ShiftState shift{};
  int x = 0, y = 0;
  std::uint32_t seed = 0;  // Seed
  int bound = 0;           // Draw: the n of a draw in [0, n)
  int result = 0;          // Draw
  int line = 0;            // where the reader found it; 0 for a record made in play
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

// Names as the text writes them.
const char* timer_name(int timer);
// A timer's place in the device's timer table by its name; -1 for none.
int timer_index(std::string_view name);
const char* ending_name(Ending ending);
// The button whose release starts the variant's game.
ElementId game_button(char variant);

}  // namespace zampo::replay
