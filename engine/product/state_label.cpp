/*
 * Builds the label by appending the parts that apply in a fixed order, with the separator added
 * only once some text is there.
 */
#include "product/state_label.h"

#include <cctype>

#include "product/product.h"

namespace zampo {

namespace {

std::string capitals(const char* text) {
  std::string out(text);
  // toupper is undefined for most negative values, which a plain char may hold.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Rounds down to whole seconds and never rolls minutes into hours: 65999 gives 1:05, 3600000 gives
// 60:00.
std::string clock(std::uint64_t ms) {
  const std::uint64_t seconds = ms / 1000 % 60;
  return std::to_string(ms / 60000) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

}  // namespace

std::string state_label_text(const GameStateShown& state) {
  std::string text;
  const auto add = [&text](const std::string& part) {
    if (!text.empty()) text += kStateLabelSeparator;
    text += part;
  };
  if (state.replay) add(capitals(kReplayTitle) + " " + clock(state.elapsed_ms) + " / " + clock(state.total_ms));
  if (state.paused) add(capitals(kPausedTitle));
  if (state.muted) add(capitals(kMutedTitle));
  return text;
}

}  // namespace zampo
