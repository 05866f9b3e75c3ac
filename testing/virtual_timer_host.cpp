/*
 * Sets now_ms to each due time before its tick runs, so a tick reads its own time as the present.
 */
#include "virtual_timer_host.h"

namespace zampo {

void VirtualTimerHost::advance(std::uint64_t ms) {
  const std::uint64_t target = now_ms + ms;
  // Asked afresh after each run, so a tick armed meanwhile also fires if due by target.
  for (auto due = next_due(); due && *due <= target * 1000; due = next_due()) {
    now_ms = *due / 1000;
    run();
  }
  now_ms = target;
}

void VirtualTimerHost::advance_before(std::uint64_t t) {
  if (t > now_ms) advance(t - now_ms - 1);
  now_ms = t;
}

bool VirtualTimerHost::step() {
  const auto due = next_due();
  if (!due) return false;
  now_ms = *due / 1000;
  return run_one();
}

}  // namespace zampo
