#pragma once
// The handheld's firmware: owns the elements, the game state values and the
// timers, and holds every routine of the game window. The routines
// are defined in this folder, one file per concern, each file named after it.

#include <array>
#include <cstddef>
#include <iterator>

#include "device/speeds.h"
#include "elements/display.h"
#include "input.h"
#include "ports.h"
#include "sound/sound_service.h"
#include "timer/game_timer.h"

namespace zampo {

enum GameModeValue : int { ModeClock = 0, ModeGameA = 1, ModeGameB = 2, ModeAllSegments = 3 };

// What a TimerBlink tick blinks.
enum BlinkModeValue : int { BlinkGameOver = 1, BlinkScoreDigits = 2, BlinkMissClear = 3 };

struct ZampoPose {
  ElementId Down = NoElement, Up = NoElement, HammerUp = NoElement, HammerDown = NoElement;
};
struct KnockedNote {
  ElementId Down1 = NoElement, Down2 = NoElement;
};
struct Cincio {
  ElementId Asleep = NoElement, Awake = NoElement, Z1 = NoElement, Z2 = NoElement, Z3 = NoElement;
};

namespace spawn_odds {
// Stages 1 to 10; stages 11 to 20 repeat stage 10.
inline constexpr int kRows[10][7] = {
    {75, 70, 70, 65, 65, 60, 50}, {75, 70, 70, 65, 60, 55, 50}, {75, 70, 65, 60, 60, 55, 45},
    {70, 65, 65, 60, 55, 50, 45}, {70, 65, 60, 60, 55, 50, 40}, {70, 65, 60, 55, 50, 45, 40},
    {65, 60, 55, 55, 50, 45, 35}, {65, 60, 55, 50, 45, 40, 35}, {60, 55, 50, 50, 45, 40, 30},
    {60, 55, 50, 45, 40, 35, 30},
};
constexpr std::array<std::array<int, 7>, 21> table() {
  std::array<std::array<int, 7>, 21> t{};
  for (int stage = 1; stage <= 20; ++stage) {
    for (int c = 0; c <= 6; ++c) t[stage][c] = kRows[stage <= 10 ? stage - 1 : 9][c];
  }
  return t;
}
}  // namespace spawn_odds

// The timer table of timers.inc as data: what each timer is created with.
struct TimerRow {
  const char* name;
  unsigned design_interval;
  int stop_place;  // place in BloccaTimers' stopping order, 0 when it is left running
};
inline constexpr TimerRow kTimerRows[] = {
#define TIMER(name, interval, handler, stop_place) {#name, interval, stop_place},
#include "device/timers.inc"
#undef TIMER
};
inline constexpr std::size_t kTimerCount = std::size(kTimerRows);

struct DeviceServices {
  TimerHost& timers;
  Clock& clock;
  Random& random;
  SoundService& sound;
  SettingsStore& settings;
  WindowHost& window;
};

class Device {
 public:
  explicit Device(DeviceServices services);
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  Display& display() { return display_; }
  const Display& display() const { return display_; }
  bool visible(ElementId id) const { return display_.visible(id); }
  void show(ElementId id) { display_.show(id); }
  void hide(ElementId id) { display_.hide(id); }

  // The creation handler: picture sharing, settings and the initial flags.
  // May throw SettingsError from a high-score read.
  void FormCreate();
  // Both high scores back to 0, in memory and in the settings store; may throw
  // SettingsError from a write.
  void reset_hiscores();

  // Mouse events, already routed to the element that receives them; x and y
  // are relative to that element.
  void mouse_down(ElementId target, MouseButton button, ShiftState shift, int x, int y);
  void mouse_up(ElementId target, MouseButton button, ShiftState shift, int x, int y);
  void mouse_move(ElementId target, ShiftState shift, int x, int y);

  // Keys as Windows virtual-key codes; auto-repeat key-downs arrive, key-ups only when real.
  void FormKeyDown(int key);
  void FormKeyUp(int key);

  // --- group operations -------------------------------------------------
  void NascondiTuttoZampo();
  void MostraTuttoZampo();
  void NascondiTuttoCincioSu();
  void MostraTuttoCincioSu();
  void NascondiTuttoCincioGiu();
  void MostraTuttoCincioGiu();
  void NascondiTuttoCincioZeta(int mark);
  void MostraTuttoCincioZeta(int mark);
  void NascondiTuttoCincio();
  void MostraTuttoCincio();
  void NascondiTuttoNoteFila(int row);
  void MostraTuttoNoteFila(int row);
  void NascondiTuttoNote();
  void MostraTuttoNote();
  void NascondiTuttoFondale();
  void MostraTuttoFondale();
  void NascondiZampoGiu(int p);
  void MostraZampoGiu(int p);
  void NascondiZampoSu(int p);
  void MostraZampoSu(int p);

  // --- screen presets, digits, clock -------------------------------------
  void RiempiSchermo();
  void SvuotaSchermo();
  void PreparaSchermo();
  void MostraMiss();
  void TrasformaScore(int& value);
  void TimerClockTimer();
  // The score rules that follow a drawn score while a game runs.
  void apply_score_rules(int& value);
  // The fixed 12:00 on the digit slots (all segments, alarm time).
  void draw_twelve_o_clock();

  // --- device buttons ------------------------------------------------------
  void Im_BaseMouseDown(MouseButton button, ShiftState shift, int x, int y);
  void Im_BaseMouseMove(ShiftState shift, int x, int y);
  void Sh_OpenMouseUp(MouseButton button);
  void Puls_GameAMouseDown(MouseButton button);
  void Puls_GameAMouseUp(MouseButton button);
  void Puls_GameBMouseDown(MouseButton button);
  void Puls_GameBMouseUp(MouseButton button);
  void Puls_TimeMouseDown(MouseButton button);
  void Puls_TimeMouseUp(MouseButton button);
  void Sh_ACLMouseDown(MouseButton button);
  void Sh_ACLMouseUp(MouseButton button);
  // Game A, Game B and Time act only with the lid open and no game running.
  bool game_buttons_accepted() const;
  // ACL acts only with the lid open and a mode other than all segments.
  bool reset_accepted() const;
  // An accepted press stops every game timer and the clock, and lets its
  // button's release act.
  void accept_press(ElementId button);
  // Whether a release of the button follows its accepted press; once only.
  bool completes_press(ElementId button);
  // The beat and jump speeds of the variant being played.
  const speeds::VariantSpeeds& variant_speeds() const {
    return GameMode == ModeGameA ? speeds::kGameA : speeds::kGameB;
  }

  // --- timers ------------------------------------------------------------
  void BloccaTimers();

  // --- game start and intro ----------------------------------------------
  void AvviaGioco();
  void TimerMusicaAvvioTimer();
  void MostraScenetta(int step);
  void PreparaSchermoGioco();
  void TimerCincioTimer();

  // --- play ----------------------------------------------------------------
  void TimerGiocoTimer();
  void TimerJumpTimer();
  void TimerMissJumpTimer();
  void TimerHammerTimer();
  void TimerNoteOutTimer();
  void TimerMissNoteCincioTimer();
  void TimerMissNoteZampoTimer();
  void TimerBonusTimer();
  void TimerBlinkTimer();
  void TimerOverTimer();
  void TimerOver2Timer();
  // Counts a miss: play resumes on platform 2, or the third starts the game over.
  void TogliVita();
  // The miss-clearing blink of TimerBlink (device/bonus.cpp).
  void blink_miss_clear();

  // --- index tables (1-based where the game counts from 1; entry 0 is no element) ---
  static constexpr std::array<ElementId, 10> DigitImages{Im_Num0, Im_Num1, Im_Num2, Im_Num3, Im_Num4,
                                                         Im_Num5, Im_Num6, Im_Num7, Im_Num8, Im_Num9};
  static constexpr std::array<ElementId, 5> DigitSlots{NoElement, Im_NumPos1, Im_NumPos2, Im_NumPos3, Im_NumPos4};
  static constexpr std::array<ZampoPose, 5> ZampoPoses{{
      {},
      {Im_Zampo1down, Im_Zampo1up, Im_Zampo1Hup, Im_Zampo1Hdown},
      {Im_Zampo2down, Im_Zampo2up, Im_Zampo2Hup, Im_Zampo2Hdown},
      {Im_Zampo3down, Im_Zampo3up, Im_Zampo3Hup, Im_Zampo3Hdown},
      {Im_Zampo4down, Im_Zampo4up, Im_Zampo4Hup, Im_Zampo4Hdown},
  }};
  static constexpr std::array<std::array<ElementId, 6>, 5> NoteCells{{
      {NoElement, NoElement, NoElement, NoElement, NoElement, NoElement},
      {NoElement, Im_Nota11, Im_Nota12, Im_Nota13, Im_Nota14, Im_Nota15},
      {NoElement, Im_Nota21, Im_Nota22, Im_Nota23, Im_Nota24, Im_Nota25},
      {NoElement, Im_Nota31, Im_Nota32, Im_Nota33, Im_Nota34, Im_Nota35},
      {NoElement, Im_Nota41, Im_Nota42, Im_Nota43, Im_Nota44, Im_Nota45},
  }};
  static constexpr std::array<KnockedNote, 5> KnockedNotes{{
      {},
      {Im_Nota14down1, Im_Nota14down2},
      {Im_Nota24down1, Im_Nota24down2},
      {Im_Nota34down1, Im_Nota34down2},
      {Im_Nota44down1, Im_Nota44down2},
  }};
  static constexpr std::array<Cincio, 5> CincioBirds{{
      {},
      {Im_Cincio1d, Im_Cincio1u, Im_Cincio1z1, Im_Cincio1z2, Im_Cincio1z3},
      {Im_Cincio2d, Im_Cincio2u, Im_Cincio2z1, Im_Cincio2z2, Im_Cincio2z3},
      {Im_Cincio3d, Im_Cincio3u, Im_Cincio3z1, Im_Cincio3z2, Im_Cincio3z3},
      {Im_Cincio4d, Im_Cincio4u, Im_Cincio4z1, Im_Cincio4z2, Im_Cincio4z3},
  }};
  static constexpr std::array<ElementId, 4> PianoHands{NoElement, Im_Tastino1hand1, Im_Tastino1hand2, Im_Tastino1hand3};
  // Spawn thresholds in percent, [stage 1..20][column 0..6].
  static constexpr std::array<std::array<int, 7>, 21> SpawnThresholds = spawn_odds::table();

  // --- game state values ---------------------------------------------------
  bool LidOpen = false;
  bool GameRunning = false;
  bool ControlsEnabled = false;
  bool HitArmed = false;
  int GameMode = 0;
  int MissCount = 0;
  int Score = 0;
  int PointsPerNote = 0;
  bool ChanceActive = false;
  int HiscoreA = 0;
  int HiscoreB = 0;
  int Stage = 0;
  int NoteBank = 0;
  int SpawnThreshold = 0;
  int SilentLane = 0;
  int LaneCursor = 0;
  int ZampoPos = 0;
  bool JumpLeft = false;
  int NoteOutLane = 0;
  int NoteOutStep = 0;
  int HandsStep = 0;
  int ZzzStep = 0;
  int BonusStep = 0;
  int BlinkMode = 0;
  int MissClearBlinks = 0;
  int MissCincioStep = 0;
  int MissZampoState = 0;
  // One counter shared by four sequences that never run at once (each starts
  // only after the others have ended or BloccaTimers has stopped them):
  //  - the intro: its step, 0 at game start, advanced by TimerMusicaAvvio;
  //  - a fall off either end: its step, 1 at the step off, advanced by TimerMissJump;
  //  - a note in the top row: not a step but the lane (1..4) whose bird wakes,
  //    set by the note-field beat and read by TimerMissNoteCincio;
  //  - the game-over blinking: the doze marks' phase 1..3, cycled by TimerBlink.
  int SceneStep = 0;
  int DragOriginX = 0;
  int DragOriginY = 0;

  // --- the timers, in creation order ----------------------------------------
#define TIMER(name, interval, handler, stop_place) GameTimer name;
#include "device/timers.inc"
#undef TIMER

  // All of them, in creation order.
  std::array<GameTimer*, kTimerCount> timers();

 protected:
  Display display_;
  DeviceServices svc_;
  // The button whose accepted press awaits its release; NoElement for none.
  ElementId accepted_press_ = NoElement;
};

}  // namespace zampo
