#pragma once
// Keeps the record of every game played: a finished record is written once
// the handler that ended it has returned (at once while the window closes,
// when no event loop is left to wait for), into the records folder. A record
// that cannot be written costs that record only; the first such failure is
// said on the error stream, and later ones are not, so that a full disk does
// not fill the terminal. A box would interrupt play for something the player
// did not ask for.

#include <filesystem>
#include <functional>
#include <string>

#include "replay/recorder.h"

namespace zampo {

class RecordKeeping {
 public:
  explicit RecordKeeping(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The recorder's hooks: a steady clock, the local start time, this program's version and the keeping.
  replay::RecorderHooks hooks();
  // From now on records are written at once.
  void closing() { closing_ = true; }
  // Where a failure is said; the error stream unless replaced.
  std::function<void(const std::string&)> report;

 private:
  void keep(const replay::Record& record);
  void failed(const std::string& why);

  std::filesystem::path folder_;
  bool closing_ = false;
  bool reported_ = false;
};

}  // namespace zampo
