/*
 * Replays a record on a device and copies that device's screen to a display that outlives it. The
 * anchor pair turns front-end time into record time: anchor_record_ + (now - anchor_real_) *
 * speed_. advance runs the handlers due by then through run_to, which moves elapsed_, and show
 * copies the result. Changes of speed, pause or position end by anchoring again from elapsed_, so
 * the old rate never reaches past them.
 */
#include "replay/player.h"

#include <algorithm>

#include "device/device.h"
#include "replay/replayer.h"

namespace zampo::replay {

// One rerun of the record: its replayer and the device it drives.
struct Player::Run {
  Run(const Record& record, const PlayerPorts& ports)
      : replayer(record),
        device({replayer.timers(), ports.clock, replayer.random(), ports.sound, replayer.settings(), ports.window}) {
    device.FormCreate();
    replayer.prepare(device);
  }
  // Stays declared before device: members are built in this order, and device's constructor is
  // given the replayer's timers, draws and settings.
  Replayer replayer;
  Device device;
};

namespace {

// While it lives, the sound is stopped and nothing new is heard: a move runs
// many handlers at once, whose sounds belong to moments already gone.
class Quiet {
 public:
  explicit Quiet(SoundService& sound) : sound_(sound), enabled_(sound.SoundEnabled) {
    sound_.Silenzio();
    sound_.SoundEnabled = false;
  }
  ~Quiet() { sound_.SoundEnabled = enabled_; }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  SoundService& sound_;
  bool enabled_;
};

}  // namespace

Player::Player(Record record, PlayerPorts ports, std::uint64_t now_ms) : record_(std::move(record)), ports_(ports) {
  {
    Quiet quiet(ports_.sound);
    restart();
  }
  show();
  anchor(now_ms);
}

// Defaulted here, where Run is complete, because unique_ptr must see the whole type to delete it.
Player::~Player() = default;

void Player::restart() {
  run_.reset();
  run_ = std::make_unique<Run>(record_, ports_);
  elapsed_ = 0;
}

int Player::score() const { return run_->device.Score; }

bool Player::ended() const {
  const Replayer& r = run_->replayer;
  // The last handler alone does not end the replay: with it at 5000 and a duration of 6000, time
  // runs on to 6000. A mismatch ends it at once.
  return r.mismatch().has_value() || (r.finished() && elapsed_ >= record_.duration_ms);
}

std::optional<Mismatch> Player::mismatch() const {
  return ended() ? run_->replayer.end_mismatch() : run_->replayer.mismatch();
}

void Player::run_to(std::uint64_t ms, bool quiet) {
  std::optional<Quiet> silence;
  if (quiet) silence.emplace(ports_.sound);
  Replayer& r = run_->replayer;
  ms = std::min(ms, record_.duration_ms);
  while (!r.finished() && r.next_ms() <= ms) {
    const std::uint64_t at = r.next_ms();
    if (!r.step()) {
      // The replay stops where the game and the record part ways.
      elapsed_ = std::max(elapsed_, at);
      return;
    }
  }
  elapsed_ = std::max(elapsed_, ms);
}

void Player::show() {
  const Display& running = run_->device.display();
  for (int i = 0; i < ElementCount; ++i) {
    const auto id = static_cast<ElementId>(i);
    shown_.set_picture(id, running.picture(id));
    shown_.set_visible(id, running.visible(id));
  }
}

void Player::anchor(std::uint64_t now_ms) {
  anchor_real_ = now_ms;
  anchor_record_ = elapsed_;
}

void Player::advance(std::uint64_t now_ms) {
  if (paused_ || ended() || now_ms < anchor_real_) return;
  run_to(anchor_record_ + (now_ms - anchor_real_) * static_cast<std::uint64_t>(speed_), false);
  show();
}

std::optional<std::uint64_t> Player::next_call() const {
  if (paused_ || ended()) return std::nullopt;
  const Replayer& r = run_->replayer;
  const std::uint64_t due = std::min(r.finished() ? record_.duration_ms : r.next_ms(), record_.duration_ms);
  if (due <= anchor_record_) return anchor_real_;
  const auto speed = static_cast<std::uint64_t>(speed_);
  // Rounds up so that the wake-up never comes before the handler is due: 5 ms of record at 2x
  // gives (5 + 1) / 2 = 3 ms, while 2 ms would reach only 4.
  return anchor_real_ + (due - anchor_record_ + speed - 1) / speed;
}

void Player::set_speed(int speed, std::uint64_t now_ms) {
  if (std::find(std::begin(kPlayerSpeeds), std::end(kPlayerSpeeds), speed) == std::end(kPlayerSpeeds)) return;
  // Time up to now must be run at the old speed before speed_ changes.
  advance(now_ms);
  speed_ = speed;
  anchor(now_ms);
}

void Player::set_paused(bool paused, std::uint64_t now_ms) {
  if (paused == paused_) return;
  if (paused) {
    // Comes before paused_ is set, since advance does nothing once paused.
    advance(now_ms);
    ports_.sound.Silenzio();
  }
  paused_ = paused;
  anchor(now_ms);
}

void Player::seek(std::uint64_t to_ms, std::uint64_t now_ms) {
  to_ms = std::min(to_ms, record_.duration_ms);
  {
    Quiet quiet(ports_.sound);
    // Only a move back needs a new run; a move forward goes on from the present state.
    if (to_ms < elapsed_) restart();
    run_to(to_ms, false);
  }
  show();
  anchor(now_ms);
}

}  // namespace zampo::replay
