#pragma once
// --submit: a record sent to a hall of fame, on the command line only, never
// unasked. The player's key (made on first use), name and hall are kept in
// the settings file, so that after the first submission the record's file
// alone is enough.

#include <QString>
#include <cstdio>

namespace zampo {

struct SubmitOptions {
  QString file;    // the record
  QString server;  // --to: the hall's address, else the one kept
  QString name;    // --name: the player's name there, else the one kept
};

// Sends the record and says the outcome: the rank (or that the hall counts the
// game assisted) on out, exit 0; the hall's refusal or why it could not be
// reached on err, exit 1; a file that is no record, a missing or malformed
// name or address, or settings that cannot keep the key, on err, exit 2.
// Makes a QCoreApplication of its own: no display is needed.
int run_submit(const SubmitOptions& options, int& argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace zampo
