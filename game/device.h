#pragma once
// The handheld's firmware: owns the elements, the index tables, the game
// state values and the fourteen timers, and holds every routine of the game
// window. Its member functions live in one source file per concern:
//   game/device.cpp       creation, FormCreate, BloccaTimers
//   display/groups.cpp    group show/hide operations
//   display/screen.cpp    presets, miss indicator, digits, clock
//   display/buttons.cpp   dragging, lid, Game A/B, Time, ACL
//   game/intro.cpp        AvviaGioco, intro, PreparaSchermoGioco, TimerCincio
//   game/note_field.cpp, game/player.cpp, game/score_rules.cpp,
//   game/bonus.cpp, game/misses.cpp, game/game_over.cpp  the play routines

#include <array>

#include "display/display.h"
#include "game/game_timer.h"
#include "game/services.h"
#include "sound/sound_service.h"

namespace zampo {

enum GameModeValue : int { ModeClock = 0, ModeGameA = 1, ModeGameB = 2, ModeAllSegments = 3 };

// What a TimerBlink tick blinks.
enum BlinkModeValue : int { BlinkGameOver = 1, BlinkScoreDigits = 2, BlinkMissClear = 3 };

enum class MouseButton { Left, Right, Middle };

// Buttons and modifier keys held during a mouse event.
struct ShiftState {
  bool left = false, right = false, middle = false;
  bool shift = false, ctrl = false, alt = false;
};

struct ZampoPose {
  ElementId Down = NoElement, Up = NoElement, HammerUp = NoElement, HammerDown = NoElement;
};
struct KnockedNote {
  ElementId Down1 = NoElement, Down2 = NoElement;
};
struct Cincio {
  ElementId Asleep = NoElement, Awake = NoElement, Z1 = NoElement, Z2 = NoElement, Z3 = NoElement;
};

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

  // The creation handler: picture sharing, index tables, spawn odds, settings
  // and the initial flags. May throw SettingsError from a high-score read.
  void FormCreate();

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
  // The score rules that follow a drawn score while a game runs (game/score_rules.cpp).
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
  // An accepted press stops every game timer and the clock.
  void stop_everything();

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
  // The miss-clearing blink of TimerBlink (game/bonus.cpp).
  void blink_miss_clear();

  // --- index tables (1-based where the game counts from 1) -----------------
  std::array<ElementId, 10> DigitImages{};
  std::array<ElementId, 5> DigitSlots{};                 // [1..4]
  std::array<ZampoPose, 5> ZampoPoses{};                 // [1..4]
  std::array<std::array<ElementId, 6>, 5> NoteCells{};   // [lane 1..4][row 1..5]
  std::array<KnockedNote, 5> KnockedNotes{};             // [1..4]
  std::array<Cincio, 5> CincioBirds{};                   // [1..4]
  std::array<ElementId, 4> PianoHands{};                 // [1..3]
  std::array<std::array<int, 7>, 21> SpawnThresholds{};  // [stage 1..20][column 0..6]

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
  int SceneStep = 0;
  int DragOriginX = 0;
  int DragOriginY = 0;

  // --- the fourteen timers, in creation order -------------------------------
  GameTimer TimerClock;
  GameTimer TimerMusicaAvvio;
  GameTimer TimerJump;
  GameTimer TimerMissJump;
  GameTimer TimerHammer;
  GameTimer TimerNoteOut;
  GameTimer TimerGioco;
  GameTimer TimerCincio;
  GameTimer TimerMissNoteCincio;
  GameTimer TimerMissNoteZampo;
  GameTimer TimerBonus;
  GameTimer TimerBlink;
  GameTimer TimerOver;
  GameTimer TimerOver2;

  // All fourteen, in creation order.
  std::array<GameTimer*, 14> timers();

 protected:
  Display display_;
  DeviceServices svc_;
};

}  // namespace zampo
