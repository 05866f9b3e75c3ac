// The engine's reader of input scripts for the page's tests, which play the
// same script through the page as the desktop's tests play through the
// desktop program.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

#include "input/input_script.h"

namespace zampo::web {

namespace {

using emscripten::val;

const char* button_name(MouseButton b) {
  switch (b) {
    case MouseButton::Right: return "right";
    case MouseButton::Middle: return "middle";
    default: return "left";
  }
}

// {ok: true, steps: [{at, kind, key, control, padIndex, x, y, button, line}]} or {ok: false, error}.
val parse_input_script(const std::string& text) {
  val result = val::object();
  try {
    val steps = val::array();
    for (const input_script::Step& s : input_script::parse(text)) {
      val step = val::object();
      step.set("at", static_cast<double>(s.at_ms));
      step.set("kind", std::string(input_script::kind_name(s.kind)));
      step.set("key", s.key);
      step.set("control", std::string(input_script::control_name(s.control)));
      // Where the control sits in a browser's standard gamepad layout.
      int pad_index = -1;
      for (const PadButton& b : kPadButtons) {
        if (b.control == s.control) pad_index = b.standard_index;
      }
      step.set("padIndex", pad_index);
      step.set("x", s.x);
      step.set("y", s.y);
      step.set("button", std::string(button_name(s.button)));
      step.set("line", s.line);
      steps.call<void>("push", step);
    }
    result.set("ok", true);
    result.set("steps", steps);
  } catch (const input_script::ScriptError& e) {
    result.set("ok", false);
    result.set("error", std::string(e.what()));
  }
  return result;
}

}  // namespace

}  // namespace zampo::web

EMSCRIPTEN_BINDINGS(zampo_input_script) { emscripten::function("parseInputScript", &zampo::web::parse_input_script); }
