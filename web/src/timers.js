// The page's side of the game's timers. Their schedule is the engine's own
// (the same rules as the desktop's: ticks at arm time plus whole intervals,
// one tick for many missed periods, the order of ticks due together, pauses
// that keep the time left); the page only tells it the time and wakes it
// when it asks.
//
// A wait goes to setTimeout, rounded up to whole milliseconds (the
// browser's own unit), so that it never wakes the engine before its time and
// the thread sleeps until then: the browser's timers come under a
// millisecond late, about as the desktop's do. Only a wait shorter than the
// browsers' clamp of nested timeouts is covered with message-channel turns,
// which are not clamped; they look at the clock themselves and call the
// engine once, when its time has come.

const shortestTimeoutMs = 4;

function defaultWaker(now) {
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
    // Runs fn after ms; a new call replaces the previous one.
    later(fn, ms) {
      if (timeout !== undefined) clearTimeout(timeout);
      timeout = undefined;
      pending = null;
      if (ms >= shortestTimeoutMs) {
        timeout = setTimeout(() => {
          timeout = undefined;
          fn();
        }, Math.ceil(ms));
        return;
      }
      const until = now() + ms;
      const turn = () => (now() >= until ? fn() : post(turn));
      post(turn);
    },
    cancel: stop,
  };
}

export class TimerWaker {
  // now() is the clock in milliseconds; waker {later(fn, ms), cancel()} wakes
  // the engine (tests pass their own). run, set by the engine's owner, runs
  // the ticks due; observe(id, due, now), when set, sees each tick before it
  // is delivered (the bench's lateness).
  constructor({ now = () => performance.now(), waker = defaultWaker(now) } = {}) {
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
