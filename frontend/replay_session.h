#pragma once
// The recorded games, played again: in the device window at their own speed
// (--replay), or rerun in virtual time without a window to check them
// (--verify).

#include <QString>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "replay/record.h"

namespace zampo {

class PictureSet;

// The record in file, or nothing after saying on err why it cannot be read.
std::optional<replay::Record> read_record_or_say(const QString& file, std::FILE* err);

// Reruns the record in file and prints what it reached on out: 0 when its
// score holds, 1 when it does not or the record is inconsistent, 2 when the
// file cannot be read (said on err).
int run_verify(const QString& file, std::FILE* out, std::FILE* err);

// What run_verify prints of the file, its errors after its output.
QString verify_text(const QString& file);

// How far Left and Right move the replay.
inline constexpr std::int64_t kReplaySeekMs = 5000;
// The longest wait between two looks at the replay: the title's moment keeps up.
inline constexpr std::uint64_t kTitleRefreshMs = 250;

// What the replay's window title says.
struct ReplayState {
  std::uint64_t elapsed_ms = 0, total_ms = 0;
  int speed = 1;
  bool paused = false, muted = false, ended = false;
};
// The game window's title, the moment reached and the record's length, the speed and the state:
// "Zampo (Vistalunga Screen) Simulator - Replay 0:12 / 0:45 - 2x - Paused".
QString replay_title(const ReplayState& state);

// Plays the record in the device window at 1x, with the replay's keys: Space
// pauses and resumes, 1, 2 and 4 set the speed, Left and Right move 5 s back
// and forward, Home to the start; Esc or closing the window ends it.
// Needs the application and the pictures; returns the event loop's code.
int run_replay(const replay::Record& record, const PictureSet& pictures);

}  // namespace zampo
