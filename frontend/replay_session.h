#pragma once
// The recorded games, played again: in the device window at their own speed
// (--replay), or rerun in virtual time without a window to check them
// (--verify).

#include <QString>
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

// Plays the record in the device window; Esc or closing the window ends it.
// Needs the application and the pictures; returns the event loop's code.
int run_replay(const replay::Record& record, const PictureSet& pictures);

}  // namespace zampo
