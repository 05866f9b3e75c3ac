// The game's timers in the browser. Each timer is periodic from the moment it
// is armed: its ticks fall at arm time + k × interval on performance.now().
// A timer late by several periods (a busy page, a hidden tab) delivers one
// tick and then keeps its phase, so there is never a burst on return. Ticks
// due together come in the order they fell due.
//
// Browsers round and clamp setTimeout; the host wakes a little before the
// nearest tick and covers the last stretch with message-channel turns, which
// are not clamped.

const earlyWakeMs = 2;

function defaultWaker() {
  // The channel exists only while a tick is pending, so that an idle host holds nothing open.
  let channel = null;
  let pending = null;
  let timeout;
  const stop = () => {
    if (timeout !== undefined) clearTimeout(timeout);
    timeout = undefined;
    pending = null;
    if (channel) channel.port1.close();
    channel = null;
  };
  const post = (fn) => {
    if (!channel) {
      channel = new MessageChannel();
      channel.port1.onmessage = () => {
        const run = pending;
        pending = null;
        if (run) run();
      };
    }
    pending = fn;
    channel.port2.postMessage(0);
  };
  return {
    // Runs fn after about ms; a new call replaces the previous one.
    later(fn, ms) {
      if (timeout !== undefined) clearTimeout(timeout);
      timeout = undefined;
      pending = null;
      if (ms > earlyWakeMs + 1) {
        timeout = setTimeout(() => {
          timeout = undefined;
          fn();
        }, ms - earlyWakeMs);
      } else {
        post(fn);
      }
    },
    cancel: stop,
  };
}

export class BrowserTimerHost {
  // deliver(id) runs timer id's tick. now() is the clock in milliseconds;
  // waker {later(fn, ms), cancel()} wakes the host (tests pass their own).
  constructor(deliver, { now = () => performance.now(), waker = defaultWaker() } = {}) {
    this.deliver = deliver;
    this.now = now;
    this.waker = waker;
    this.timers = new Map(); // id → { interval, due }; while paused { interval, left }
    this.running = false;
    this.paused = false;
    // observe(id, due, now), when set, sees every tick before it is delivered (the bench's lateness).
    this.observe = null;
  }

  // The next tick comes one full interval from now, whatever was pending.
  // While paused, the interval counts from the resume.
  arm(id, intervalMs) {
    const interval = Math.max(1, intervalMs);
    this.timers.set(id, this.paused ? { interval, left: interval } : { interval, due: this.now() + interval });
    this.#schedule();
  }

  disarm(id) {
    if (this.timers.delete(id)) this.#schedule();
  }

  armed(id) {
    return this.timers.has(id);
  }

  // Holds every timer: each keeps the time left to its next tick (a tick due
  // but not yet delivered keeps none) and nothing is delivered until resume(),
  // which counts that time from then. Arming and disarming meanwhile take
  // effect at resume().
  pause() {
    if (this.paused) return;
    const now = this.now();
    this.paused = true;
    for (const t of this.timers.values()) {
      t.left = Math.max(0, t.due - now);
      delete t.due;
    }
    this.waker.cancel();
  }

  resume() {
    if (!this.paused) return;
    const now = this.now();
    this.paused = false;
    for (const t of this.timers.values()) {
      t.due = now + t.left;
      delete t.left;
    }
    this.#schedule();
  }

  // Delivers every tick due by now, one per timer, earliest first.
  run() {
    if (this.paused) return;
    const now = this.now();
    const fired = new Set();
    this.running = true;
    try {
      for (;;) {
        let nextId = null;
        let next = null;
        for (const [id, t] of this.timers) {
          if (fired.has(id) || t.due > now) continue;
          if (next === null || t.due < next.due) [nextId, next] = [id, t];
        }
        if (next === null) break;
        fired.add(nextId);
        if (this.observe) this.observe(nextId, next.due, this.now());
        // Missed periods fold into this one tick; the phase stays.
        next.due += next.interval * (Math.floor((now - next.due) / next.interval) + 1);
        this.deliver(nextId);
      }
    } finally {
      this.running = false;
      this.#schedule();
    }
  }

  #schedule() {
    if (this.running || this.paused) return;
    let due = Infinity;
    for (const t of this.timers.values()) due = Math.min(due, t.due);
    if (due === Infinity) {
      this.waker.cancel();
      return;
    }
    this.waker.later(() => this.#wake(), Math.max(0, due - this.now()));
  }

  #wake() {
    if (this.paused) return;
    let due = Infinity;
    for (const t of this.timers.values()) due = Math.min(due, t.due);
    if (due > this.now()) {
      this.#schedule();
      return;
    }
    this.run();
  }
}
