// The page's side of the game's timers. Their schedule is the engine's own
// (the same rules as the desktop's: ticks at arm time plus whole intervals,
// one tick for many missed periods, the order of ticks due together, pauses
// that keep the time left); the page only tells it the time and wakes it
// when it asks.
//
// Browsers round and clamp setTimeout; the waker wakes a little before the
// time asked and covers the last stretch with message-channel turns, which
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

export class TimerWaker {
  // now() is the clock in milliseconds; waker {later(fn, ms), cancel()} wakes
  // the engine (tests pass their own). run, set by the engine's owner, runs
  // the ticks due; observe(id, due, now), when set, sees each tick before it
  // is delivered (the bench's lateness).
  constructor({ now = () => performance.now(), waker = defaultWaker() } = {}) {
    this.clock = now;
    this.waker = waker;
    this.run = () => {};
    this.observe = null;
  }

  // Called by the engine.
  now() {
    return this.clock();
  }

  // Called by the engine: run() at about `due` (ms on the clock above), none when negative.
  wakeAt(due) {
    if (due < 0) this.waker.cancel();
    else this.waker.later(() => this.run(), Math.max(0, due - this.clock()));
  }
}
