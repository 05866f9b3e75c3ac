// The gate between a front end's inputs and the device: what reaches the
// device while paused, what waits for the resume, and the pause the window
// makes by becoming inactive.
#include "pause/pause_gate.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes.h"
#include "replay/delivery.h"

namespace zampo {
namespace {

using testing::TestRig;

// A gate over a created device on virtual timers; every input the gate lets
// through is logged before it reaches the device, and so is every change of
// the pause a step made.
struct GateRig {
  // Must stay ahead of gate: members are initialised in the order they are declared, and gate is
  // built from this rig's timers and sound.
  std::unique_ptr<TestRig> rig = TestRig::created();
  std::vector<std::string> log;
  // The input is logged before it is delivered, so it stands in the log whatever the device then
  // does with it. The lambda holds this, so a GateRig must stay where it was built.
  PauseGate gate{rig->timers, rig->sound, [this](const replay::Event& e) {
                   log.push_back(describe(e));
                   replay::deliver(rig->d(), e);
                 }};

  // Turns an input into the text the cases compare. Button, shift state and coordinates are left
  // out, so the sequences do not check them.
  static std::string describe(const replay::Event& e) {
    switch (e.kind) {
      case replay::EventKind::KeyDown: return "key down " + std::to_string(e.key);
      case replay::EventKind::KeyUp: return "key up " + std::to_string(e.key);
      case replay::EventKind::MouseDown: return std::string("down ") + element_info(e.target).name;
      case replay::EventKind::MouseUp: return std::string("up ") + element_info(e.target).name;
      case replay::EventKind::MouseMove: return std::string("move ") + element_info(e.target).name;
      // No expected list contains this word, so an input of any further kind fails its case.
      default: return "other";
    }
  }
  // Runs a pause or resume; a change is logged ahead of the inputs it delivered.
  void change(const std::function<bool()>& call) {
    // Taken before the call, because resuming delivers the held-back releases while it runs. With
    // two entries logged, "key up 17" lands at index 2, and "resumed" is then inserted there,
    // ahead of it. An offset is kept because an iterator could be invalidated when the log grows.
    const auto at = static_cast<std::ptrdiff_t>(log.size());
    // A call that changes nothing returns false and leaves no entry, which is how a second pause
    // in a row shows up as nothing.
    if (call()) log.insert(log.begin() + at, gate.paused() ? "paused" : "resumed");
  }
};

// Pause and Resume are the player's doing, Inactive and Active the window's; the gate has to tell
// the two sources apart.
enum class Op { KeyDown, KeyUp, Down, Up, Move, Pause, Resume, Inactive, Active };

struct Step {
  Op op;
  int what = 0;  // the key, or the element
};

// Plays one step on the gate. Inputs go straight in and are logged only if the gate lets them
// through, while the four pause steps go through change so that their effect is logged too.
void run(GateRig& g, const Step& s) {
  // Converted for every step, but used only by the mouse steps; for a key step the number is a key
  // code and the element means nothing.
  const auto target = static_cast<ElementId>(s.what);
  // The left button counts as held during a press and a move. The release passes an empty state
  // instead, since the button is up by then.
  const ShiftState held{.left = true};
  switch (s.op) {
    case Op::KeyDown: g.gate.key_down(s.what); break;
    case Op::KeyUp: g.gate.key_up(s.what); break;
    case Op::Down: g.gate.mouse_down(target, MouseButton::Left, held, 10, 10); break;
    case Op::Up: g.gate.mouse_up(target, MouseButton::Left, {}, 12, 14); break;
    case Op::Move: g.gate.mouse_move(target, held, 12, 14); break;
    case Op::Pause: g.change([&] { return g.gate.set_paused(true); }); break;
    case Op::Resume: g.change([&] { return g.gate.set_paused(false); }); break;
    case Op::Inactive: g.change([&] { return g.gate.window_inactive(); }); break;
    case Op::Active: g.change([&] { return g.gate.window_active(); }); break;
  }
}

constexpr int kCtrl = keys::kControl, kLeft = keys::kLeft, kRight = keys::kRight;

// These helpers keep a sequence on one line. An element is stored as a plain int, which run turns
// back into an ElementId.
Step kd(int key) { return {Op::KeyDown, key}; }
Step ku(int key) { return {Op::KeyUp, key}; }
Step md(ElementId e) { return {Op::Down, e}; }
Step mu(ElementId e) { return {Op::Up, e}; }
Step mm(ElementId e) { return {Op::Move, e}; }
const Step kPause{Op::Pause}, kResume{Op::Resume}, kInactive{Op::Inactive}, kActive{Op::Active};

// A sequence of steps played on a fresh gate, and the log it must leave.
struct SequenceCase {
  const char* label;
  // Whether the window becoming inactive pauses the game; without it, Inactive and Active leave no
  // trace in the log.
  bool pause_when_inactive;
  std::vector<Step> steps;
  std::vector<std::string> reached;  // the inputs that reached the device and the pause's changes, in order
};

// While paused, a press is dropped, and a release is held back only if its press had reached the
// device and is still open. So Control pressed before the pause and released twice during it gives
// one "key up 17" on resuming. Im_Base is let through even then. A window's pause ends with the
// window's return unless the player has paused as well.
TEST(PauseGate, InputsAcrossAPause) {
  const std::vector<SequenceCase> cases = {
      {"a key released while paused reaches the device on resuming",
       false,
       {kd(kCtrl), kPause, ku(kCtrl), kResume},
       {"key down 17", "paused", "resumed", "key up 17"}},
      {"releases held back arrive on resuming in the order they came",
       false,
       {kd(kLeft), md(Sh_Open), kd(kCtrl), kPause, ku(kCtrl), mu(Sh_Open), ku(kLeft), kResume},
       {"key down 37", "down Sh_Open", "key down 17", "paused", "resumed", "key up 17", "up Sh_Open", "key up 37"}},
      {"presses while paused are dropped, their releases and moves too",
       false,
       {kPause, kd(kRight), ku(kRight), md(Puls_GameA), mm(Puls_GameA), mu(Puls_GameA), kResume},
       {"paused", "resumed"}},
      {"a press repeated while paused leaves one release to deliver",
       false,
       {kd(kCtrl), kPause, kd(kCtrl), kd(kCtrl), ku(kCtrl), ku(kCtrl), kResume, ku(kCtrl)},
       {"key down 17", "paused", "resumed", "key up 17", "key up 17"}},
      {"a release that came before the pause is not delivered again",
       false,
       {kd(kCtrl), ku(kCtrl), md(Sh_Open), mu(Sh_Open), kPause, ku(kCtrl), mu(Sh_Open), kResume},
       {"key down 17", "key up 17", "down Sh_Open", "up Sh_Open", "paused", "resumed"}},
      {"a key held through the pause is released as usual after it",
       false,
       {kd(kLeft), kPause, kResume, ku(kLeft)},
       {"key down 37", "paused", "resumed", "key up 37"}},
      {"what drags the device passes while paused",
       false,
       {kPause, md(Im_Base), mm(Im_Base), mu(Im_Base), kResume},
       {"paused", "down Im_Base", "move Im_Base", "up Im_Base", "resumed"}},
      {"a drag begun before the pause ends during it",
       false,
       {md(Im_Base), kPause, mm(Im_Base), mu(Im_Base), kResume},
       {"down Im_Base", "paused", "move Im_Base", "up Im_Base", "resumed"}},
      {"pausing twice changes nothing the second time, and nor does resuming twice",
       false,
       {kd(kCtrl), kPause, kPause, ku(kCtrl), kResume, kResume},
       {"key down 17", "paused", "resumed", "key up 17"}},
      {"the window inactive pauses only when the setting asks",
       false,
       {kd(kCtrl), kInactive, ku(kCtrl), kActive},
       {"key down 17", "key up 17"}},
      {"the window's pause ends when it is active again, with the releases",
       true,
       {kd(kCtrl), kInactive, kd(kLeft), ku(kCtrl), kActive, kd(kLeft)},
       {"key down 17", "paused", "resumed", "key up 17", "key down 37"}},
      {"the player's own pause outlasts the window's coming back", true, {kPause, kInactive, kActive}, {"paused"}},
      {"the player resuming and pausing while inactive keeps the pause",
       true,
       {kInactive, kResume, kPause, kActive},
       {"paused", "resumed", "paused"}},
      {"the player pausing again while inactive keeps the pause", true, {kInactive, kPause, kActive}, {"paused"}},
      {"coming back twice resumes once", true, {kInactive, kInactive, kActive, kActive}, {"paused", "resumed"}},
  };
  for (const SequenceCase& c : cases) {
    // A new rig for each case, so no held key, pending release or pause carries over into the
    // next.
    GateRig g;
    g.gate.set_pause_when_inactive(c.pause_when_inactive);
    for (const Step& s : c.steps) run(g, s);
    EXPECT_EQ(g.log, c.reached) << c.label;
  }
}

// Through to the device: paused, the lid's button does nothing and CTRL's
// release waits (the hit button stays pressed); resumed, the release shows it again.
TEST(PauseGate, TheDeviceSeesNothingButWhatPassed) {
  GateRig g;
  Device& d = g.rig->d();
  g.gate.key_down(keys::kControl);
  // Pressing hides the button, so visible means released. Without this starting point the later
  // checks on Puls_Hit would prove nothing.
  ASSERT_FALSE(d.display().visible(Puls_Hit));
  g.gate.set_paused(true);
  // This press and its release are both dropped, not queued, so the lid must still be shut after
  // the resume as well as during the pause.
  g.gate.mouse_down(Sh_Open, MouseButton::Left, {.left = true}, 1, 1);
  g.gate.mouse_up(Sh_Open, MouseButton::Left, {}, 1, 1);
  g.gate.key_up(keys::kControl);
  EXPECT_FALSE(d.LidOpen);
  EXPECT_FALSE(d.display().visible(Puls_Hit)) << "the release waits";
  g.gate.set_paused(false);
  EXPECT_TRUE(d.display().visible(Puls_Hit));
  // Asked again after resuming, because a press that had merely been postponed would open the lid
  // only now.
  EXPECT_FALSE(d.LidOpen);
}

// Pausing holds the timers and stops the sound; resuming runs the timers
// again before the held-back releases arrive.
TEST(PauseGate, PausingHoldsTheTimersAndStopsTheSound) {
  TestRig rig;
  ASSERT_TRUE(rig.sound.start(1));
  rig.sound.SoundEnabled = true;
  // Filled by the gate's delivery callback, which here records the state of the timers instead of
  // passing the input to a device.
  std::vector<bool> timers_paused_at_delivery;
  PauseGate gate{rig.timers, rig.sound,
                 [&](const replay::Event&) { timers_paused_at_delivery.push_back(rig.timers.paused()); }};
  // Pressed before the pause so that its release is held back; it also makes the first entry in
  // the list of timer states.
  gate.key_down(keys::kLeft);
  // Forgets the calls made while the sound was set up, so that what is left comes from pausing
  // alone.
  rig.sound_library.calls.clear();
  ASSERT_TRUE(gate.set_paused(true));
  EXPECT_TRUE(rig.timers.paused());
  EXPECT_EQ(rig.sound_library.calls, std::vector<std::string>({"Stop -3"}));
  gate.key_up(keys::kLeft);
  ASSERT_TRUE(gate.set_paused(false));
  EXPECT_FALSE(rig.timers.paused());
  // The first false is the press before the pause, the second the release delivered inside
  // set_paused(false). If releases went out before the timers ran again, the second would be true.
  EXPECT_EQ(timers_paused_at_delivery, std::vector<bool>({false, false}));
}

// Each input runs under the front end's guard: a held-back release that
// raises ends only itself, and the next one still arrives.
TEST(PauseGate, AReleaseThatRaisesEndsOnlyItself) {
  TestRig rig;
  std::vector<std::string> delivered, reported;
  PauseGate gate{rig.timers, rig.sound,
                 [&](const replay::Event& e) {
                   delivered.push_back(std::to_string(e.key));
                   // Only the release of Left raises, after it has been recorded; its press goes
                   // through normally.
                   if (e.kind == replay::EventKind::KeyUp && e.key == keys::kLeft) throw std::runtime_error("left");
                 },
                 [&](const std::function<void()>& handler) {
                   // The guard receives each delivery as a handler and returns normally after
                   // catching, which lets the gate go on to the next held-back release.
                   try {
                     handler();
                   } catch (const std::exception& e) {
                     reported.push_back(e.what());
                   }
                 }};
  gate.key_down(keys::kLeft);
  gate.key_down(keys::kRight);
  gate.set_paused(true);
  gate.key_up(keys::kLeft);
  gate.key_up(keys::kRight);
  gate.set_paused(false);
  // Two presses, then two releases in the order they came. The second "37" is the one that raised,
  // and the "39" after it shows that the exception did not end the resume.
  EXPECT_EQ(delivered, std::vector<std::string>({"37", "39", "37", "39"}));
  EXPECT_EQ(reported, std::vector<std::string>({"left"}));
}

}  // namespace
}  // namespace zampo
