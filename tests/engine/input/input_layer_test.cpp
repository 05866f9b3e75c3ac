// The player's inputs on their way to the device, from scripted events of the
// keyboard, the touch pad and game controllers in virtual time: which holder
// holds what, what repeats, what a focus loss does, when a pad's Game A and
// Game B reach the device; and the same rules against a real device.
#include "input/input_layer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../device/play_support.h"
#include "fakes.h"
#include "virtual_timer_host.h"

namespace zampo {
namespace {

PadControl control_named(char c) {
  switch (c) {
    case 'L': return PadControl::DpadLeft;
    case 'R': return PadControl::DpadRight;
    case 'S': return PadControl::South;
    case 'E': return PadControl::East;
    case 'A': return PadControl::Start;
    case 'B': return PadControl::Back;
    case 'G': return PadControl::Guide;
    default: return PadControl::StickX;
  }
}

// A script is a list of "at event" items separated by commas:
//   K<key>=<device key>   a key of the keyboard goes down
//   k<key>=<device key>   the window system's repeat of it
//   U<key>                it goes up
//   F                     the window lost the keyboard
//   T<finger>=<key>       a finger holds a device key (0: lifted)
//   P<pad><control>=<v>   a pad's control: L R (d-pad), S E (face buttons),
//                         A (Start), B (Back), G (Guide), X (stick, -32768..32767)
//   P<pad>-               the pad was pulled out
//   C0, C1                the window stops or starts taking mouse clicks
// The log has a line "at down|up key" for each key event the device gets
// (a repeat is a press), and "at press|release element" for the mouse's.
std::string run(const std::string& script, RepeatTiming timing = {500, 40}) {
  VirtualTimerHost host;
  std::ostringstream log;
  const auto note = [&](const std::string& what) { log << host.now() << ' ' << what << '\n'; };
  InputSink sink;
  sink.key_down = [&](int vk) { note("down " + std::to_string(vk)); };
  sink.key_up = [&](int vk) { note("up " + std::to_string(vk)); };
  sink.pointer.mouse_down = [&](ElementId e, MouseButton, ShiftState s, int, int) {
    EXPECT_TRUE(s.left);
    note(std::string("press ") + element_info(e).name);
  };
  sink.pointer.mouse_up = [&](ElementId e, MouseButton, ShiftState, int, int) {
    note(std::string("release ") + element_info(e).name);
  };
  InputLayer layer(host, sink, timing);
  bool clicks = true;
  layer.set_takes_clicks([&] { return clicks; });
  std::istringstream items(script);
  for (std::string item; std::getline(items, item, ',');) {
    std::istringstream words(item);
    std::uint64_t at = 0;
    std::string event;
    words >> at >> event;
    host.advance(at - host.now());
    const char op = event[0];
    const std::string rest = event.substr(1);
    const auto eq = rest.find('=');
    const int first = rest.empty() || rest[0] < '0' || rest[0] > '9' ? 0 : std::stoi(rest);
    const int value = eq == std::string::npos ? 0 : std::stoi(rest.substr(eq + 1));
    switch (op) {
      case 'K': layer.key_press(first, value); break;
      case 'k': layer.key_repeat(first, value); break;
      case 'U': layer.key_release(first); break;
      case 'F': layer.focus_lost(); break;
      case 'T': layer.touch(first, value); break;
      case 'C': clicks = first != 0; break;
      case 'P': {
        const std::size_t after_pad = rest.find_first_not_of("0123456789");
        if (rest[after_pad] == '-') {
          layer.pad({PadEvent::Kind::Removed, first, PadControl::South, 0});
        } else {
          layer.pad({PadEvent::Kind::Control, first, control_named(rest[after_pad]), value});
        }
        break;
      }
      default: ADD_FAILURE() << "unknown event " << event;
    }
  }
  host.advance(1000);
  return log.str();
}

struct Case {
  const char* name;
  const char* script;
  const char* seen;
};

// 37 is the left arrow, 39 the right arrow, 17 CTRL; keys of the keyboard are
// numbered as the front end likes (here 1 and 2 are the two Control keys, 3 Space).
const Case kCases[] = {
    // The keyboard.
    {"an arrow repeats by the window system's repeats, none made here", "100 K37=37, 600 k37=37, 640 k37=37, 700 U37",
     "100 down 37\n600 down 37\n640 down 37\n700 up 37\n"},
    {"CTRL repeats here after the delay at the rate; the window system's repeats of it are dropped",
     "100 K1=17, 610 k1=17, 650 k1=17, 700 U1", "100 down 17\n600 down 17\n640 down 17\n680 down 17\n700 up 17\n"},
    {"a key chosen for CTRL repeats as CTRL does", "100 K3=17, 620 U3", "100 down 17\n600 down 17\n620 up 17\n"},
    {"two keys on CTRL: down with the first, up with the last, the repeat goes on",
     "100 K1=17, 200 K2=17, 300 U1, 620 U2", "100 down 17\n600 down 17\n620 up 17\n"},
    {"only the key pressed last repeats: an arrow stops CTRL's, and CTRL does not take it up again",
     "100 K1=17, 300 K37=37, 400 k1=17, 700 k37=37, 800 U37, 1500 U1",
     "100 down 17\n300 down 37\n700 down 37\n800 up 37\n1500 up 17\n"},
    {"only the key pressed last repeats: CTRL stops an arrow's",
     "100 K37=37, 600 k37=37, 620 K1=17, 640 k37=37, 1130 U1",
     "100 down 37\n600 down 37\n620 down 17\n1120 down 17\n1130 up 17\n"},
    {"a key held since before the window had the keyboard is held: its first repeat presses it",
     "100 k37=37, 140 k37=37, 200 U37", "100 down 37\n140 down 37\n200 up 37\n"},
    {"a press of a key already held is a repeat", "100 K37=37, 140 K37=37, 200 U37",
     "100 down 37\n140 down 37\n200 up 37\n"},
    {"a release of a key that holds nothing is nothing", "100 U37, 200 U1", ""},
    // Losing the keyboard.
    {"focus lost with CTRL held: the device gets its release, nothing repeats, the next press is new",
     "100 K1=17, 620 F, 900 K1=17, 950 U1", "100 down 17\n600 down 17\n620 up 17\n900 down 17\n950 up 17\n"},
    {"focus lost: every key of the keyboard goes up, the release that follows is nothing",
     "100 K37=37, 110 K1=17, 120 F, 300 U37, 310 U1", "100 down 37\n110 down 17\n120 up 17\n120 up 37\n"},
    {"focus lost: what a pad holds stays held and repeats", "100 K1=17, 200 P1L=1, 300 F, 790 P1L=0",
     "100 down 17\n200 down 37\n300 up 17\n700 down 37\n740 down 37\n780 down 37\n790 up 37\n"},
    {"focus lost: a key a pad holds as well stays down", "100 P1S=1, 200 K1=17, 300 F, 400 P1S=0",
     "100 down 17\n400 up 17\n"},
    // The touch pad.
    {"a finger slides from one half of the pad to the other", "100 T1=37, 150 T1=37, 200 T1=39, 300 T1=0",
     "100 down 37\n200 up 37\n200 down 39\n300 up 39\n"},
    {"a finger's arrow repeats here", "0 T1=39, 560 T1=0", "0 down 39\n500 down 39\n540 down 39\n560 up 39\n"},
    {"a finger and a key on CTRL", "0 T1=17, 100 K1=17, 200 T1=0, 300 U1", "0 down 17\n300 up 17\n"},
    // Game controllers.
    {"d-pad right held repeats after the delay at the rate", "0 P1R=1, 600 P1R=0",
     "0 down 39\n500 down 39\n540 down 39\n580 down 39\n600 up 39\n"},
    {"south and east share one CTRL: up with the last", "0 P1S=1, 10 P1E=1, 20 P1S=0, 30 P1E=0",
     "0 down 17\n30 up 17\n"},
    {"stick left, with a release point nearer the centre", "0 P1X=-16384, 50 P1X=-12001, 60 P1X=-12000",
     "0 down 37\n60 up 37\n"},
    {"stick short of the press point does nothing", "0 P1X=16383, 50 P1X=0", ""},
    {"stick flung across: one key up, the other down", "0 P1X=-30000, 10 P1X=30000, 20 P1X=0",
     "0 down 37\n10 up 37\n10 down 39\n20 up 39\n"},
    {"stick and d-pad hold the same arrow", "0 P1L=1, 10 P1X=-30000, 20 P1L=0, 30 P1X=0", "0 down 37\n30 up 37\n"},
    {"a pad pulled out lets go of what it held", "0 P1L=1, 0 P1A=1, 100 P1-, 200 P1L=0",
     "0 down 37\n0 press Puls_GameA\n100 release Puls_GameA\n100 up 37\n"},
    {"two pads hold one key until both let go", "0 P1L=1, 10 P2L=1, 20 P1-, 40 P2L=0", "0 down 37\n40 up 37\n"},
    {"a key held already and pressed on another pad is the key pressed last",
     "100 P1L=1, 200 P1S=1, 300 P2L=1, 850 P1L=0, 850 P2L=0, 900 P1S=0",
     "100 down 37\n200 down 17\n800 down 37\n840 down 37\n850 up 37\n900 up 17\n"},
    {"an arrow held by a key and a pad: the window system repeats it, then the pad's repeat takes over",
     "100 K37=37, 200 P1L=1, 600 k37=37, 700 U37, 800 P1L=0",
     "100 down 37\n600 down 37\n740 down 37\n780 down 37\n800 up 37\n"},
    {"Start is Game A, a left press and release on its face, never repeated", "0 P1A=1, 2000 P1A=0",
     "0 press Puls_GameA\n2000 release Puls_GameA\n"},
    {"Back and Guide are one Game B", "0 P1B=1, 10 P1G=1, 20 P1B=0, 30 P1G=0, 40 P1G=1, 50 P1G=0",
     "0 press Puls_GameB\n30 release Puls_GameB\n40 press Puls_GameB\n50 release Puls_GameB\n"},
    {"while the window takes no click a pad's Game A is nothing, nor is its release later",
     "0 C0, 10 P1A=1, 20 C1, 30 P1A=0, 40 P1A=1, 50 P1A=0", "40 press Puls_GameA\n50 release Puls_GameA\n"},
    {"a press taken is released even when the window has stopped taking clicks", "0 P1A=1, 10 C0, 20 P1A=0",
     "0 press Puls_GameA\n20 release Puls_GameA\n"},
    {"a pad's Game A does not stop a key's repeat", "0 P1R=1, 100 P1A=1, 560 P1R=0",
     "0 down 39\n100 press Puls_GameA\n500 down 39\n540 down 39\n560 up 39\n"},
};

TEST(InputLayer, Sequences) {
  for (const Case& c : kCases) EXPECT_EQ(run(c.script), c.seen) << c.name;
}

TEST(InputLayer, RepeatsAtTheFrontEndsTiming) {
  EXPECT_EQ(run("0 K1=17, 330 U1", {250, 25}),
            "0 down 17\n250 down 17\n275 down 17\n300 down 17\n325 down 17\n330 up 17\n");
}

TEST(InputLayer, RepeatIntervalFromRate) {
  const struct {
    int per_second;
    unsigned interval;
  } cases[] = {{30, 33}, {25, 40}, {50, 20}, {0, 33}, {-5, 33}, {1000, 1}};
  for (const auto& c : cases) EXPECT_EQ(repeat_interval_ms(c.per_second), c.interval) << c.per_second;
}

// The layer in front of a real device, as both front ends put it.
struct DeviceRig {
  std::unique_ptr<testing::TestRig> rig = testing::TestRig::created(testing::TestRig::Draws::Seeded);
  VirtualTimerHost& timers = rig->timers;
  InputLayer layer{timers, sink()};

  InputSink sink() {
    InputSink s;
    Device& d = rig->d();
    s.key_down = [&d](int vk) { d.FormKeyDown(vk); };
    s.key_up = [&d](int vk) { d.FormKeyUp(vk); };
    s.pointer.mouse_down = [&d](ElementId e, MouseButton b, ShiftState sh, int x, int y) {
      d.mouse_down(e, b, sh, x, y);
    };
    s.pointer.mouse_up = [&d](ElementId e, MouseButton b, ShiftState sh, int x, int y) { d.mouse_up(e, b, sh, x, y); };
    s.pointer.mouse_move = [&d](ElementId e, ShiftState sh, int x, int y) { d.mouse_move(e, sh, x, y); };
    return s;
  }
  Device& d() { return rig->d(); }
};

// CTRL held while the window loses the keyboard: the device has its release,
// so the hammer is armed again and the HIT face is up, as after any release.
TEST(InputLayer, CtrlHeldAcrossAFocusLossArmsTheHammerAgain) {
  DeviceRig r;
  testing::start_play(r);
  ASSERT_TRUE(r.d().ControlsEnabled);
  r.layer.key_press(1, keys::kControl);
  ASSERT_FALSE(r.d().HitArmed) << "the press struck";
  ASSERT_FALSE(r.d().visible(Puls_Hit));
  r.timers.advance(200);
  r.layer.focus_lost();
  EXPECT_TRUE(r.d().HitArmed);
  EXPECT_TRUE(r.d().visible(Puls_Hit));
  // Nothing repeats any more, and the next press strikes.
  r.timers.advance(1000);
  EXPECT_TRUE(r.d().HitArmed);
  r.layer.key_press(1, keys::kControl);
  EXPECT_FALSE(r.d().HitArmed);
}

// The pad's Game A is the button: refused before the lid is open but for its
// face, which is down while it is held; once the lid is open it starts a game.
TEST(InputLayer, PadGameAIsTheButtonLidClosedOrOpen) {
  DeviceRig r;
  const PadEvent start{PadEvent::Kind::Control, 1, PadControl::Start, 1};
  PadEvent start_up = start;
  start_up.value = 0;
  r.layer.pad(start);
  EXPECT_FALSE(r.d().visible(Puls_GameA));
  EXPECT_TRUE(r.d().visible(Im_BaseTop)) << "the lid stays shut";
  EXPECT_EQ(r.d().GameMode, ModeAllSegments);
  r.layer.pad(start_up);
  EXPECT_TRUE(r.d().visible(Puls_GameA));
  EXPECT_FALSE(r.d().GameRunning);

  testing::release(r.d(), Sh_Open);
  r.layer.pad(start);
  EXPECT_FALSE(r.d().visible(Puls_GameA));
  EXPECT_TRUE(r.d().visible(Im_GameA)) << "the high score of Game A while held";
  r.layer.pad(start_up);
  EXPECT_TRUE(r.d().GameRunning);
  EXPECT_EQ(r.d().GameMode, ModeGameA);
}

// The pointer: the element under the first press gets every move and release
// until all buttons are up, in its own coordinates.
TEST(InputLayer, APressCapturesThePointer) {
  std::vector<std::string> log;
  PointerSink sink{
      [&](ElementId e, MouseButton b, ShiftState, int x, int y) {
        log.push_back(std::string("down ") + element_info(e).name + " " + std::to_string(int(b)) + " " +
                      std::to_string(x) + "," + std::to_string(y));
      },
      [&](ElementId e, MouseButton b, ShiftState, int x, int y) {
        log.push_back(std::string("up ") + element_info(e).name + " " + std::to_string(int(b)) + " " +
                      std::to_string(x) + "," + std::to_string(y));
      },
      [&](ElementId e, ShiftState, int x, int y) {
        log.push_back(std::string("move ") + element_info(e).name + " " + std::to_string(x) + "," + std::to_string(y));
      },
  };
  PointerCapture p(sink);
  const auto& face = element_info(Puls_GameA);
  const ShiftState none{}, left{.left = true}, both{.left = true, .right = true}, right{.right = true};
  p.move(Im_Base, none, 10, 20);  // nothing held: the element under the pointer
  p.down(Puls_GameA, MouseButton::Left, left, face.left + 3, face.top + 4);
  p.move(Im_Base, left, 5, 6);                            // off the face: still the face's
  p.down(Puls_Time, MouseButton::Right, both, 300, 500);  // a second button: the face's too
  p.up(MouseButton::Left, right, 7, 8);
  EXPECT_EQ(p.captured(), Puls_GameA);
  p.up(MouseButton::Right, none, 9, 10);  // the last button up: captured no more
  EXPECT_EQ(p.captured(), NoElement);
  p.down(NoElement, MouseButton::Left, left, 0, 0);       // a press outside every element
  p.down(Puls_Time, MouseButton::Right, both, 300, 500);  // then one on an element picks it
  p.up(MouseButton::Right, left, 300, 500);
  p.up(MouseButton::Left, none, 300, 500);
  const std::string l = std::to_string(face.left), t = std::to_string(face.top);
  const auto rel = [&](int x, int y) { return std::to_string(x - face.left) + "," + std::to_string(y - face.top); };
  const auto& time = element_info(Puls_Time);
  const std::string at_time = std::to_string(300 - time.left) + "," + std::to_string(500 - time.top);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "move Im_Base 10,20",
                     "down Puls_GameA 0 3,4",
                     "move Puls_GameA " + rel(5, 6),
                     "down Puls_GameA 1 " + rel(300, 500),
                     "up Puls_GameA 0 " + rel(7, 8),
                     "up Puls_GameA 1 " + rel(9, 10),
                     "down Puls_Time 1 " + at_time,
                     "up Puls_Time 1 " + at_time,
                     "up Puls_Time 0 " + at_time,
                 }));
}

}  // namespace
}  // namespace zampo
