#pragma once
// Start-up and shutdown of the simulator: the game window first, then the
// launcher and the About box, then the event loop.

namespace zampo {

// Keeps the window at exact device pixels whatever the desktop's scale;
// call before the QApplication is constructed.
void prepare_qt_environment();

// Runs the simulator; returns the process exit code.
int run_simulator(int argc, char** argv);

}  // namespace zampo
