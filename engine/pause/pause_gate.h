#pragma once
// The inputs of a front end on their way to the device, and pausing.
// Paused, every game timer holds with the time it has left and the sound
// stops; the device takes no key and no mouse press, move or release, except
// on what drags the device. The release of a key or a button whose press the
// device had, coming while paused, waits for the resume and reaches the device
// then, after the timers run again, in the order the releases came.
// The window (or page) becoming inactive pauses when the stored setting asks
// for it; that pause ends when it is active again, unless the player paused or
// resumed meanwhile.

#include <functional>
#include <set>
#include <vector>

#include "ports.h"
#include "replay/record.h"
#include "sound/sound_service.h"

namespace zampo {

class PauseGate {
 public:
  // Hands an input to the device (through the recorder, when there is one).
  using Deliver = std::function<void(const replay::Event&)>;
  // Runs one handler of the device or the sound service under the front end's
  // guard: what it raises is reported there and ends only that handler.
  using Guard = std::function<void(const std::function<void()>&)>;

  PauseGate(PausableTimerHost& timers, SoundService& sound, Deliver deliver, Guard guard = {});
  PauseGate(const PauseGate&) = delete;
  PauseGate& operator=(const PauseGate&) = delete;

  void mouse_down(ElementId target, MouseButton button, ShiftState shift, int x, int y);
  void mouse_up(ElementId target, MouseButton button, ShiftState shift, int x, int y);
  void mouse_move(ElementId target, ShiftState shift, int x, int y);
  void key_down(int virtual_key);
  void key_up(int virtual_key);

  bool paused() const { return timers_.paused(); }
  // The player pauses or resumes; true when that changed whether the game is paused.
  bool set_paused(bool paused);

  // The stored setting: whether the window becoming inactive pauses.
  void set_pause_when_inactive(bool on) { pause_when_inactive_ = on; }
  bool pause_when_inactive() const { return pause_when_inactive_; }
  // The window was minimised or lost the keyboard (the page was hidden), and
  // came back; each returns true when that paused or resumed the game.
  bool window_inactive();
  bool window_active();

 private:
  // While paused the device takes only what drags it.
  static bool acts_while_paused(ElementId target);
  void pass(const replay::Event& input);

  PausableTimerHost& timers_;
  SoundService& sound_;
  Deliver deliver_;
  Guard guard_;
  bool pause_when_inactive_ = false;
  bool paused_while_inactive_ = false;    // the pause ends when the window is active again
  std::set<int> keys_down_;               // keys whose press the device has had and not their release
  std::set<ElementId> buttons_down_;      // the same for mouse presses on the device's elements
  std::vector<replay::Event> held_back_;  // releases that came while paused
};

}  // namespace zampo
