// The session both front ends adapt: mute and its stored choice, the pause
// with mute, PLAY's sound choice and its failures, the input layer's way to
// the device, and a record for every game.
#include "session/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes.h"
#include "recorded_game.h"
#include "replay/replayer.h"
#include "virtual_timer_host.h"

namespace zampo {
namespace {

using testing::FakeWindow;
using testing::FixedClock;
using testing::MemorySettings;
using testing::RecordingSoundLibrary;
using testing::SeededRandom;
using testing::VirtualDayRandom;

// A session on virtual time over fakes: what its guard caught, what the mute
// switch heard and every state the listener was told are kept.
struct SessionRig {
  // With record set, the session draws from day_random and hands its records to the rig; own_input
  // gives it an input layer; play_on_unstored_choice lets PLAY go on when its choice cannot be
  // stored. The callbacks capture this, so the rig has to stay where it was built.
  explicit SessionRig(bool record = false, bool own_input = false, bool play_on_unstored_choice = false)
      : recorded(record) {
    session =
        std::make_unique<Session>(SessionServices{.timers = timers,
                                                  .clock = clock,
                                                  .random = recorded ? static_cast<Random&>(day_random) : seeded,
                                                  .sound_library = sound_library,
                                                  .settings = settings,
                                                  .window = window,
                                                  .guard =
                                                      [this](const std::function<void()>& handler) {
                                                        // Stands in for a front end's guard: the error's
                                                        // text is kept and the caller carries on, so a test
                                                        // can tell a reported error from one that reached it
                                                        // as an exception.
                                                        try {
                                                          handler();
                                                        } catch (const std::exception& e) {
                                                          errors.push_back(e.what());
                                                        }
                                                      },
                                                  .mute_output = [this](bool muted) { outputs.push_back(muted); },
                                                  .recorded_random = recorded ? &day_random : nullptr,
                                                  .recording = {[this] { return timers.now() * 1000; },
                                                                [this] { return day_random.started_at(); },
                                                                "test",
                                                                [this](replay::Record&& r) {
                                                                  records.push_back(std::move(r));
                                                                  // Taken at the moment of the handover, so that a
                                                                  // test can prove what the sound library had or had
                                                                  // not been asked by then.
                                                                  calls_at_record.push_back(sound_library.calls.size());
                                                                },
                                                                {}},
                                                  .input_timers = own_input ? &input_timers : nullptr,
                                                  .play_on_unstored_choice = play_on_unstored_choice});
    session->set_state_listener([this](bool paused, bool muted) {
      // Both flags go into one text, such as "paused muted", so a comparison of the list also
      // checks the flag that did not change.
      states.push_back(std::string(paused ? "paused" : "running") + (muted ? " muted" : ""));
    });
  }

  bool recorded;
  // Declared before day_random, which is built on it, and before the session that runs its timers
  // here.
  VirtualTimerHost timers;
  // Kept apart from the game's timers, so advancing the game does not advance the input layer's
  // own time.
  VirtualTimerHost input_timers;
  FixedClock clock;
  // The fixed seed makes the draws of unrecorded games the same in every run.
  SeededRandom seeded{3};
  VirtualDayRandom day_random{timers};
  RecordingSoundLibrary sound_library;
  MemorySettings settings;
  FakeWindow window;
  std::vector<std::string> errors;
  std::vector<bool> outputs;
  std::vector<std::string> states;
  std::vector<replay::Record> records;
  std::vector<std::size_t> calls_at_record;  // how many sound library calls had been made when each record came
  // Declared last so that it is destroyed first, while the timers, the fakes and the lists its
  // callbacks write to still exist.
  std::unique_ptr<Session> session;

  Session& s() { return *session; }
  void click(ElementId target, bool down) {
    const auto& e = element_info(target);
    if (down) {
      // The press lands in the middle of the element with the left button among those held; the
      // release below passes an empty set, since the button is up by then.
      s().mouse_down(target, MouseButton::Left, {.left = true}, e.width / 2, e.height / 2);
    } else {
      s().mouse_up(target, MouseButton::Left, {}, e.width / 2, e.height / 2);
    }
  }
  // Opens the lid and starts a game; the intro has played when it returns.
  void start_game(ElementId button = Puls_GameA) {
    // The order matters: the lid is opened before the game button is pressed, each as a full press
    // and release.
    click(Sh_Open, true);
    click(Sh_Open, false);
    click(button, true);
    click(button, false);
    // Virtual milliseconds, so the intro runs through at once without any real waiting.
    timers.advance(8000);
  }
  std::vector<std::string> writes_of(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& w : settings.writes) {
      // The "=" is part of the match, so a setting whose name merely begins with the same letters
      // is not counted.
      if (w.rfind(name + "=", 0) == 0) out.push_back(w);
    }
    return out;
  }
  int plays() const {
    int n = 0;
    // Each comparison adds 0 or 1, so only calls that begin with "Play " count; stops, frees and
    // output changes do not.
    for (const auto& c : sound_library.calls) n += c.rfind("Play ", 0) == 0;
    return n;
  }
};

// ---------------------------------------------------------------------------
// Mute
// ---------------------------------------------------------------------------

struct MuteCase {
  // Also used as the test's name by the lambda at the end of the table, so it may hold only
  // letters, digits and underscores and must be unique within it.
  const char* name;
  const char* stored;  // "Muted" as stored; null: none
  int toggles;         // mute key presses during a game
  bool fail_writes;
  bool muted;                       // after them
  std::vector<bool> outputs;        // what the output was told, the stored choice first
  std::vector<std::string> writes;  // "Muted=..." in order
  // One for each write that failed, as caught by the guard.
  std::size_t errors;
};

class MuteWhilePlaying : public ::testing::TestWithParam<MuteCase> {};

TEST_P(MuteWhilePlaying, IsHeardAtOnceStoredAndTheGameGoesOn) {
  const MuteCase& c = GetParam();
  SessionRig rig;
  // Filled in before form_create, which reads it. Going straight into the map leaves no entry in
  // the log of writes, so the case "stored_on" expects none.
  if (c.stored) rig.settings.text["muted"] = c.stored;
  rig.s().form_create();
  ASSERT_TRUE(rig.s().start_sound(sound_constants::kOutputMultimedia));
  // start_sound is called directly here instead of through play, so the test sets the flag itself.
  rig.s().sound().SoundEnabled = true;
  rig.start_game();
  ASSERT_TRUE(rig.s().device().GameRunning);
  // Switched on only after the game has started, so the failures fall on the mute key's writes and
  // not on the setup.
  rig.settings.fail_writes = c.fail_writes;
  for (int i = 0; i < c.toggles; ++i) rig.s().toggle_mute();

  EXPECT_EQ(rig.s().muted(), c.muted);
  // The stored choice is told first, then one entry follows for each toggle. A stored "7" counts
  // as off: the output hears false, then true after one press, and Muted=1 is written.
  EXPECT_EQ(rig.outputs, c.outputs);
  EXPECT_EQ(rig.writes_of("Muted"), c.writes);
  // A failed write does not undo the toggle: two presses with a failing store give the outputs
  // false, true, false, no writes and two errors.
  EXPECT_EQ(rig.errors.size(), c.errors);
  // Mute is the output's: the game and its sounds go on, unpaused.
  EXPECT_FALSE(rig.s().paused());
  // The intro has already played sounds, so only a rise of the count shows that the game still
  // sounds after the toggles.
  const int before = rig.plays();
  rig.timers.advance(3000);
  EXPECT_GT(rig.plays(), before);
  EXPECT_TRUE(rig.s().device().GameRunning);
}

INSTANTIATE_TEST_SUITE_P(
    Session, MuteWhilePlaying,
    ::testing::Values(MuteCase{"none_stored_untouched", nullptr, 0, false, false, {false}, {}, 0},
                      MuteCase{"stored_on", "1", 0, false, true, {true}, {}, 0},
                      MuteCase{"on", nullptr, 1, false, true, {false, true}, {"Muted=1"}, 0},
                      MuteCase{"on_and_off", nullptr, 2, false, false, {false, true, false}, {"Muted=1", "Muted=0"}, 0},
                      MuteCase{"stored_on_then_off", "1", 1, false, false, {true, false}, {"Muted=0"}, 0},
                      MuteCase{"out_of_range_reads_off", "7", 1, false, true, {false, true}, {"Muted=1"}, 0},
                      MuteCase{"write_fails_mute_holds", nullptr, 1, true, true, {false, true}, {}, 1},
                      MuteCase{"write_fails_twice", nullptr, 2, true, false, {false, true, false}, {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Session, AStoredChoiceThatCannotBeReadLeavesMuteAndThePauseSettingOff) {
  SessionRig rig;
  // Makes the stored pause setting one of another type, so reading it fails while the stored
  // "Muted" beside it is perfectly readable.
  rig.settings.other_type["pausewheninactive"] = true;
  rig.settings.text["muted"] = "1";
  rig.s().form_create();
  EXPECT_EQ(rig.errors.size(), 1u);
  EXPECT_FALSE(rig.s().muted());
  // An ordinary creation tells the output its state even when that is false; here the failed read
  // ends that step first, so the output hears nothing and the stored "1" has no effect.
  EXPECT_TRUE(rig.outputs.empty());
  // The device's own creation ran all the same.
  EXPECT_EQ(rig.s().device().GameMode, ModeAllSegments);
  // With the setting unread, losing the window reports no change of the pause.
  EXPECT_FALSE(rig.s().window_inactive());
}

// ---------------------------------------------------------------------------
// The pause, with mute
// ---------------------------------------------------------------------------

enum class Do { Pause, Resume, Mute, Inactive, Active, Key };

struct PauseStep {
  Do what;
  // Mute and Key steps leave this false, because the test takes no result from them.
  bool changed;  // whether the call reported a change of the pause
};

struct PauseCase {
  const char* name;
  bool pause_when_inactive;
  std::vector<PauseStep> steps;
  std::vector<std::string> states;  // what the listener heard, after the creation's
  bool paused, muted;
};

class PauseWithMute : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseWithMute, EachChangeIsToldWithBothStates) {
  const PauseCase& c = GetParam();
  SessionRig rig;
  // Has to be stored before form_create, which reads the setting once for the steps that follow.
  rig.settings.text["pausewheninactive"] = c.pause_when_inactive ? "1" : "0";
  rig.s().form_create();
  rig.start_game();
  rig.states.clear();
  for (const PauseStep& step : c.steps) {
    // Starts at false for each step, so a result from the step before cannot pass for this one.
    bool changed = false;
    switch (step.what) {
      case Do::Pause: changed = rig.s().set_paused(true); break;
      case Do::Resume: changed = rig.s().set_paused(false); break;
      case Do::Mute: rig.s().toggle_mute(); break;
      case Do::Inactive: changed = rig.s().window_inactive(); break;
      case Do::Active: changed = rig.s().window_active(); break;
      case Do::Key:
        // A paused device takes no key; a running one lowers the HIT face while CTRL is down.
        rig.s().key_down(keys::kControl);
        EXPECT_EQ(rig.s().device().visible(Puls_Hit), rig.s().paused());
        // Letting go of the key brings the face back, so a later step does not start with CTRL
        // still down.
        rig.s().key_up(keys::kControl);
        break;
    }
    EXPECT_EQ(changed, step.changed);
  }
  // The whole list is compared, so a repeated notice fails as well as a missing one: pausing twice
  // may add "paused muted" only once.
  EXPECT_EQ(rig.states, c.states);
  EXPECT_EQ(rig.s().paused(), c.paused);
  EXPECT_EQ(rig.s().muted(), c.muted);
}

// Who paused decides who resumes. When the window's loss paused the game, its return resumes it
// and keeps the mute: "paused", "paused muted", "running muted". When the player paused first, the
// window's loss changes nothing and its return does not resume, so "paused" is the only state
// told.
INSTANTIATE_TEST_SUITE_P(
    Session, PauseWithMute,
    ::testing::Values(PauseCase{"mute_while_paused_keeps_the_pause",
                                false,
                                {{Do::Pause, true}, {Do::Mute, false}, {Do::Key, false}, {Do::Resume, true}},
                                {"paused", "paused muted", "running muted"},
                                false,
                                true},
                      PauseCase{"pausing_twice_is_told_once",
                                false,
                                {{Do::Mute, false}, {Do::Pause, true}, {Do::Pause, false}, {Do::Mute, false}},
                                {"running muted", "paused muted", "paused"},
                                true,
                                false},
                      PauseCase{"inactive_pauses_when_asked_and_mute_survives_the_return",
                                true,
                                {{Do::Inactive, true}, {Do::Mute, false}, {Do::Active, true}, {Do::Key, false}},
                                {"paused", "paused muted", "running muted"},
                                false,
                                true},
                      PauseCase{"inactive_pauses_nothing_unless_asked",
                                false,
                                {{Do::Inactive, false}, {Do::Key, false}, {Do::Mute, false}, {Do::Active, false}},
                                {"running muted"},
                                false,
                                true},
                      PauseCase{"the_players_pause_outlasts_the_window",
                                true,
                                {{Do::Pause, true}, {Do::Inactive, false}, {Do::Active, false}, {Do::Key, false}},
                                {"paused"},
                                true,
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Session, PausingStopsTheSoundWhetherMutedOrNot) {
  for (const bool muted : {false, true}) {
    SessionRig rig;
    rig.s().form_create();
    ASSERT_TRUE(rig.s().start_sound(sound_constants::kOutputDirect));
    rig.s().sound().SoundEnabled = true;
    if (muted) rig.s().toggle_mute();
    // Drops the calls made by starting the sound and by the mute switch, so what remains comes
    // from the pause alone.
    rig.sound_library.calls.clear();
    ASSERT_TRUE(rig.s().set_paused(true));
    // Exactly one call is expected in both rounds: being muted neither saves the stop nor adds
    // another call.
    EXPECT_EQ(rig.sound_library.calls, std::vector<std::string>({"Stop -3"})) << "muted " << muted;
  }
}

// ---------------------------------------------------------------------------
// PLAY
// ---------------------------------------------------------------------------

struct PlayCase {
  const char* name;
  int mode;             // the launcher's choice
  const char* missing;  // a sample file that does not load; null: none
  bool fail_writes;
  // Empty only when play raised, so one comparison tells a returned outcome from an error that
  // reached the caller.
  std::optional<PlayOutcome> outcome;  // none: PLAY raised the store's error
  bool sound_enabled;
  int output;  // the output the library was set to; 0: not started
  // Successful writes in order. When the first sample is missing, the choice is stored and then
  // taken back: SoundMode=1, then SoundMode=-1.
  std::vector<std::string> writes;
  // 0 in each case of this table: a failed write of the choice goes to PLAY's caller as an
  // exception, not to the guard.
  std::size_t reported;  // errors the guard caught
};

class Play : public ::testing::TestWithParam<PlayCase> {};

TEST_P(Play, StoresTheChoiceBeforeStartingAnything) {
  const PlayCase& c = GetParam();
  SessionRig rig;
  rig.s().form_create();
  if (c.missing) rig.sound_library.missing = {c.missing};
  // Set after form_create, so the first write it can fail is the one PLAY makes.
  rig.settings.fail_writes = c.fail_writes;

  std::optional<PlayOutcome> outcome;
  std::string raised;
  try {
    // If this raises, the assignment does not happen and outcome stays empty, as the cases with
    // std::nullopt expect. An error of another type would not be caught here and fails the test.
    outcome = rig.s().play(c.mode);
  } catch (const SettingsError& e) {
    raised = e.what();
  }

  EXPECT_EQ(outcome, c.outcome);
  if (!c.outcome) {
    EXPECT_EQ(raised, "Failed to set data for 'SoundMode'");
  }
  // The flag follows the choice, not the success of the start: it is true for modes 0 and 1 even
  // when the write or the first sample fails.
  EXPECT_EQ(rig.s().sound().SoundEnabled, c.sound_enabled);
  if (c.output == 0) {
    // An output of 0 means the library was not touched at all, so any call fails the case. This
    // covers silence, an invalid choice and a failed write alike.
    EXPECT_TRUE(rig.sound_library.calls.empty());
  } else {
    ASSERT_FALSE(rig.sound_library.calls.empty());
    // The output is set before any sample is loaded; the launcher's modes 0 and 1 arrive here as
    // outputs 1 and 2.
    EXPECT_EQ(rig.sound_library.calls.front(), "SetOutput " + std::to_string(c.output));
  }
  EXPECT_EQ(rig.settings.writes, c.writes);
  EXPECT_EQ(rig.errors.size(), c.reported);
}

// A missing Note7.wav still gives Playing, while a missing Chance.wav gives SoundFailed and resets
// the stored mode. Positions -1 and 3 lie outside the list 0 to 2 and give NoChoice with nothing
// written.
INSTANTIATE_TEST_SUITE_P(
    Session, Play,
    ::testing::Values(PlayCase{"no_sound", 2, nullptr, false, PlayOutcome::Playing, false, 0, {"SoundMode=2"}, 0},
                      PlayCase{"multimedia", 0, nullptr, false, PlayOutcome::Playing, true, 1, {"SoundMode=0"}, 0},
                      PlayCase{"direct", 1, nullptr, false, PlayOutcome::Playing, true, 2, {"SoundMode=1"}, 0},
                      PlayCase{"a_later_sample_missing_plays_on",
                               0,
                               "Note7.wav",
                               false,
                               PlayOutcome::Playing,
                               true,
                               1,
                               {"SoundMode=0"},
                               0},
                      PlayCase{"first_sample_missing",
                               1,
                               "Chance.wav",
                               false,
                               PlayOutcome::SoundFailed,
                               true,
                               2,
                               {"SoundMode=1", "SoundMode=-1"},
                               0},
                      // The write fails: PLAY ends there, before any sound start, with SoundEnabled already set.
                      PlayCase{"write_fails_with_sound", 0, nullptr, true, std::nullopt, true, 0, {}, 0},
                      PlayCase{"write_fails_without_sound", 2, nullptr, true, std::nullopt, false, 0, {}, 0},
                      PlayCase{"no_choice", -1, nullptr, false, PlayOutcome::NoChoice, false, 0, {}, 0},
                      PlayCase{"a_position_past_the_list", 3, nullptr, false, PlayOutcome::NoChoice, false, 0, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Session, AFailedSoundStartWhoseResetCannotBeStoredStillFails) {
  SessionRig rig;
  rig.s().form_create();
  rig.sound_library.missing = {"Chance.wav"};
  // The choice is stored while writes still work, so that the failure switched on next hits only
  // the reset of the mode.
  ASSERT_EQ(rig.s().choose_sound(0), std::optional<int>(sound_constants::kOutputMultimedia));
  rig.settings.fail_writes = true;
  // The missing first sample decides the result; the second failure, in storing the reset, goes to
  // the guard and does not replace it with an exception.
  EXPECT_FALSE(rig.s().start_sound(sound_constants::kOutputMultimedia));
  EXPECT_EQ(rig.errors, std::vector<std::string>({"Failed to set data for 'SoundMode'"}));
}

TEST(Session, PlayCanBePressedAgainOnceTheStoreWorks) {
  SessionRig rig;
  rig.s().form_create();
  rig.settings.fail_writes = true;
  // The first PLAY stops at the write, and must leave nothing behind that keeps the second from
  // starting normally.
  EXPECT_THROW(rig.s().play(1), SettingsError);
  rig.settings.fail_writes = false;
  EXPECT_EQ(rig.s().play(1), PlayOutcome::Playing);
  // The mode read back is that of the second PLAY, the one whose write succeeded.
  EXPECT_EQ(rig.s().stored_sound_mode(), 1);
}

// A front end that cannot end (the page) plays on: the failed write is
// reported once under its guard and the sound starts as chosen.
TEST(Session, AChoiceThatCannotBeStoredIsReportedAndPlayGoesOnWhereTheFrontEndCannotEnd) {
  // The third argument sets play_on_unstored_choice. Without it the same failed write raises
  // SettingsError, as the test above expects.
  SessionRig rig(false, false, true);
  rig.s().form_create();
  rig.settings.fail_writes = true;
  EXPECT_EQ(rig.s().play(1), PlayOutcome::Playing);
  EXPECT_EQ(rig.errors, std::vector<std::string>({"Failed to set data for 'SoundMode'"}));
  EXPECT_TRUE(rig.s().sound().SoundEnabled);
  ASSERT_FALSE(rig.sound_library.calls.empty());
  // The sound starts with the output of the chosen mode 1 although that mode was not stored.
  EXPECT_EQ(rig.sound_library.calls.front(), "SetOutput " + std::to_string(sound_constants::kOutputDirect));
}

// ---------------------------------------------------------------------------
// Inputs and records
// ---------------------------------------------------------------------------

TEST(Session, ItsInputLayerReachesTheDeviceThroughThePause) {
  // The second argument hands over input timers, which is what gives the session an input layer.
  SessionRig rig(false, true);
  ASSERT_NE(rig.s().input(), nullptr);
  rig.s().form_create();
  rig.start_game();
  rig.s().input()->key_press(1, keys::kControl);
  EXPECT_FALSE(rig.s().device().visible(Puls_Hit));
  // The release names only the number given with the press, not the key: the input layer has to
  // remember that 1 stands for CTRL.
  rig.s().input()->key_release(1);
  EXPECT_TRUE(rig.s().device().visible(Puls_Hit));
  rig.s().set_paused(true);
  rig.s().input()->key_press(1, keys::kControl);
  // The device takes nothing while paused, so the HIT face stays visible, yet the input layer
  // still notes the key as held. The two checks together show that the pause sits between the
  // layer and the device.
  EXPECT_TRUE(rig.s().device().visible(Puls_Hit));
  EXPECT_TRUE(rig.s().input()->down(keys::kControl));
  rig.s().input()->key_release(1);
  // A rig without input timers has no input layer, so a front end that brings its own must expect
  // null here.
  EXPECT_EQ(SessionRig().s().input(), nullptr);
}

TEST(Session, EveryGameIsRecordedFromItsStartToItsEnd) {
  SessionRig rig(true);
  rig.s().form_create();
  // Creating the device starts no record; starting a game does.
  EXPECT_FALSE(rig.s().recording());
  rig.start_game(Puls_GameA);
  EXPECT_TRUE(rig.s().recording());
  // ACL breaks off the first game, and that alone has to close its record, before the next game
  // opens a second one.
  rig.click(Sh_ACL, true);
  rig.click(Sh_ACL, false);
  EXPECT_FALSE(rig.s().recording());
  rig.start_game(Puls_GameB);
  EXPECT_TRUE(rig.s().recording());
  // Ends the record of a game that is still running, which is why its ending reads Closed.
  rig.s().end_recording();
  EXPECT_FALSE(rig.s().recording());
  rig.s().end_recording();  // nothing left to end

  ASSERT_EQ(rig.records.size(), 2u);
  EXPECT_EQ(rig.records[0].variant, 'A');
  EXPECT_EQ(rig.records[0].ending, replay::Ending::Acl);
  EXPECT_EQ(rig.records[1].variant, 'B');
  EXPECT_EQ(rig.records[1].ending, replay::Ending::Closed);
  // Both games were cut short, and each record must still replay to the score it claims.
  for (const auto& r : rig.records) EXPECT_TRUE(replay::verify(r).verified(r)) << r.variant;
}

TEST(Session, ClosingEndsTheGamesRecordBeforeTheSoundIsReleased) {
  SessionRig rig(true);
  rig.s().form_create();
  // PLAY with mode 0 loads the samples, so that closing has something to free.
  ASSERT_EQ(rig.s().play(0), PlayOutcome::Playing);
  rig.start_game();
  // The count just before closing: a record handed over at this same count had no library call in
  // front of it.
  const std::size_t before = rig.sound_library.calls.size();
  rig.s().close();
  ASSERT_EQ(rig.records.size(), 1u);
  EXPECT_EQ(rig.records[0].ending, replay::Ending::Closed);
  // The record was handed over before the first sample was freed.
  EXPECT_EQ(rig.calls_at_record, std::vector<std::size_t>({before}));
  const auto& calls = rig.sound_library.calls;
  // Counts only the calls made since closing began, and expects one "Free " for each sample the
  // service holds.
  EXPECT_EQ(static_cast<int>(std::count_if(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end(),
                                           [](const std::string& c) { return c.rfind("Free ", 0) == 0; })),
            SoundService::kSampleCount);
  // The library is closed last, after the samples have been freed.
  EXPECT_EQ(calls.back(), "Close");
  EXPECT_FALSE(rig.s().sound().SoundEnabled);
  EXPECT_FALSE(rig.s().recording());
}

TEST(Session, WithoutRecordingNothingIsRecorded) {
  SessionRig rig(false);
  rig.s().form_create();
  rig.start_game();
  EXPECT_FALSE(rig.s().recording());
  // Ending with no record open must do nothing, so a front end can call it without asking first.
  rig.s().end_recording();
  EXPECT_TRUE(rig.records.empty());
}

}  // namespace
}  // namespace zampo
