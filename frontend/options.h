#pragma once
// The program's command-line options. They are read before Qt is started, so
// that --help, --version and a wrong option are answered on a terminal without
// a display: no window is made and no display server is reached.

#include <QString>
#include <QStringList>
#include <optional>

#include "panel/panel_model.h"

namespace zampo {

struct ProgramOptions {
  // --zoom N: the game window's enlargement, kept for later starts.
  std::optional<int> zoom;
  // --fullscreen: the device on the whole screen, kept for later starts.
  bool fullscreen = false;
  // --panel off|ghost|real: how the LCD shows its segments, kept for later starts.
  std::optional<PanelMode> panel;
  // --replay FILE: plays a recorded game in the device window instead of a new one.
  QString replay_file;
  // --verify FILE: reruns a recorded game without a window and says whether it holds.
  QString verify_file;
  // --submit FILE [--to URL] [--name NAME]: sends a record to a hall of fame;
  // --to and --name are null when not given (the kept ones serve).
  QString submit_file;
  QString submit_server;
  QString submit_name;
};

// What the command line asks for: to run with options, or to print a text and
// end with a code (0 after --help or --version, 2 after a wrong option).
struct CommandLine {
  ProgramOptions options;
  std::optional<int> exit_code;
  QString output;  // for the standard output on 0, the error stream otherwise
};

// Reads the arguments as the process received them, program name first. Qt's
// own options (-platform, -display, -style, ...) are let through for Qt.
CommandLine parse_command_line(const QStringList& arguments);

// The process's arguments as text.
QStringList arguments_of(int argc, char** argv);

}  // namespace zampo
