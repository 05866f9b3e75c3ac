#include "replay/input_figures.h"

#include <algorithm>
#include <utility>

namespace zampo::replay {

void FigureWatch::after(const Device& d, const Event& e) {
  if (e.kind == EventKind::KeyUp) down_[e.key] = false;
  if (e.kind == EventKind::KeyDown && !std::exchange(down_[e.key], true)) {
    ++figures_.presses;
    if (const auto last = last_press_[e.key]) {
      const std::uint64_t gap = e.ms - *last;
      figures_.shortest_press_gap_ms = std::min(figures_.shortest_press_gap_ms.value_or(gap), gap);
    }
    last_press_[e.key] = e.ms;
    // The window ends at this press and reaches back a second; the times never go back.
    while (ring_size_ > 0 && ring_[ring_first_].from_ms + 1000 <= e.ms) {
      in_window_ -= ring_[ring_first_].count;
      ring_first_ = (ring_first_ + 1) % ring_.size();
      --ring_size_;
    }
    Window& newest = ring_[(ring_first_ + ring_size_ + ring_.size() - 1) % ring_.size()];
    if (ring_size_ > 0 && newest.from_ms == e.ms) {
      ++newest.count;
    } else {
      ring_[(ring_first_ + ring_size_) % ring_.size()] = Window{e.ms, 1};
      ++ring_size_;
    }
    ++in_window_;
    if (in_window_ > figures_.busiest_second_presses) {
      figures_.busiest_second_presses = in_window_;
      figures_.busiest_second_from_ms = ring_[ring_first_].from_ms;
    }
  }
  // A row-4 note that a key-down took away was struck; one that any other
  // handler moved or cleared was not.
  for (int lane = 1; lane <= 4; ++lane) {
    const bool shown = d.visible(d.NoteCells[lane][4]);
    if (shown && !row4_shown_[lane]) row4_since_[lane] = e.ms;
    if (!shown && row4_shown_[lane] && e.kind == EventKind::KeyDown && row4_since_[lane]) {
      const std::uint64_t took = e.ms - *row4_since_[lane];
      figures_.shortest_strike_ms = std::min(figures_.shortest_strike_ms.value_or(took), took);
    }
    if (!shown) row4_since_[lane].reset();
    row4_shown_[lane] = shown;
  }
}

InputFigures FigureWatch::result() const { return figures_; }

}  // namespace zampo::replay
