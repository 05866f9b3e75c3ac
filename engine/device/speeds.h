#pragma once
// The game's speeds in one place: the note-field beat, the jump and the
// hammer at the start of a game, and the score rules that change the beat and
// the jump as the score grows. Milliseconds throughout.

namespace zampo::speeds {

// What sets Game A and Game B apart in speed; any other mode plays as Game B.
struct VariantSpeeds {
  unsigned start_beat;     // TimerGioco's interval when a game starts
  unsigned speed_up_step;  // taken off the beat and the jump at 30, 60 and 90 within each hundred
  unsigned stage_beat;     // the beat at a hundred mark is this less kStageBeatStep per stage reached
};
inline constexpr VariantSpeeds kGameA{495, 15, 510};
inline constexpr VariantSpeeds kGameB{475, 20, 490};

// A move's time in the air when a game starts.
inline constexpr unsigned kStartJump = 600;
// At a hundred mark the jump becomes kStageJump less kStageJumpStep per stage
// reached, and the beat kStageBeatStep less per stage.
inline constexpr unsigned kStageJump = 629;
inline constexpr unsigned kStageJumpStep = 29;
inline constexpr unsigned kStageBeatStep = 15;
// Once the jump is down to this, the speeds stay frozen for the rest of the game.
inline constexpr unsigned kFastestJump = 50;

// How long the struck hammer stays down, and each of the knocked note's two pictures.
inline constexpr unsigned kHammerDown = 150;
inline constexpr unsigned kNoteOutPicture = 350;

// The spawn threshold (percent) a game starts with.
inline constexpr int kStartSpawnThreshold = 80;

}  // namespace zampo::speeds
