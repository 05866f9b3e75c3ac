#pragma once
// Loads the game-controller module, which brings in SDL; the program calls it
// after its windows are up and runs on without controllers when it fails.

#include <memory>
#include <string>

#include "pad_events.h"

namespace zampo {

// The module's file name, beside the program.
inline constexpr const char* kPadModule = "libzampo_pad.so";

// A started controller source, or null when the module cannot be loaded or
// its controller layer does not start. The module stays loaded to the end.
std::unique_ptr<PadEventSource> load_pad_source(const std::string& module_path);

}  // namespace zampo
