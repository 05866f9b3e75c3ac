// SDL's own controller layer, driven by a virtual joystick that SDL maps as a
// standard pad, feeds the engine's input layer: the buttons and the stick
// arrive as the keys and game buttons a player's pad would produce.
#include "sdl_pad_source.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "input/input_layer.h"
#include "virtual_pad.h"
#include "virtual_timer_host.h"

namespace zampo {
namespace {

class SdlPadSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(source_.ready()) << SDL_GetError();
    const int index = attach_virtual_pad();
    ASSERT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (joystick_) {
      const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
      SDL_JoystickClose(joystick_);
      for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
      }
    }
  }

  void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
  void axis(SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, a, value); }
  // One poll, then ms of virtual time.
  void pump(std::uint64_t ms = 0) {
    for (const auto& e : source_.poll()) layer_.pad(e);
    timers_.advance(ms);
  }

  SdlPadSource source_;
  VirtualTimerHost timers_;
  std::string log_;
  InputLayer layer_{timers_,
                    {[this](int vk) { note("down " + std::to_string(vk)); },
                     [this](int vk) { note("up " + std::to_string(vk)); },
                     {[this](ElementId e, MouseButton, ShiftState, int, int) {
                        note(std::string(e == Puls_GameA ? "GameA" : "GameB") + " press");
                      },
                      [this](ElementId e, MouseButton, ShiftState, int, int) {
                        note(std::string(e == Puls_GameA ? "GameA" : "GameB") + " release");
                      },
                      {}}}};
  SDL_Joystick* joystick_ = nullptr;

 private:
  void note(const std::string& what) { log_ += std::to_string(timers_.now()) + " " + what + "\n"; }
};

TEST_F(SdlPadSourceTest, ButtonsAndStickArriveAsKeys) {
  pump();
  EXPECT_EQ(source_.attached(), 1);

  // One change per poll: within one poll SDL reports axes before buttons and buttons by number.
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  pump(520);  // held past the repeat delay
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  pump(10);
  button(SDL_CONTROLLER_BUTTON_A, true);
  pump(10);
  button(SDL_CONTROLLER_BUTTON_A, false);
  pump(10);
  button(SDL_CONTROLLER_BUTTON_B, true);
  pump(10);
  button(SDL_CONTROLLER_BUTTON_B, false);
  pump(10);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  pump(10);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  pump(10);
  // Buttons and axes the game has no use for stay silent.
  button(SDL_CONTROLLER_BUTTON_Y, true);
  button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
  axis(SDL_CONTROLLER_AXIS_RIGHTX, -30000);
  pump(10);
  button(SDL_CONTROLLER_BUTTON_START, true);
  pump(10);
  button(SDL_CONTROLLER_BUTTON_START, false);
  pump(10);
  button(SDL_CONTROLLER_BUTTON_BACK, true);
  pump(10);
  button(SDL_CONTROLLER_BUTTON_BACK, false);
  pump();

  EXPECT_EQ(log_,
            "0 down 37\n500 down 37\n520 up 37\n"
            "530 down 17\n540 up 17\n550 down 17\n560 up 17\n"
            "570 down 39\n580 up 39\n"
            "600 GameA press\n610 GameA release\n620 GameB press\n630 GameB release\n");
}

TEST_F(SdlPadSourceTest, UnpluggedWhileHeldReleasesAndPlugsBackIn) {
  pump();
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  pump(10);
  const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  pump(1000);  // no repeat once it is gone
  EXPECT_EQ(source_.attached(), 0);
  EXPECT_EQ(log_, "0 down 39\n10 up 39\n");

  SetUp();  // a pad plugged in again is picked up
  pump();
  EXPECT_EQ(source_.attached(), 1);
}

}  // namespace
}  // namespace zampo
