// Game controllers through the Gamepad API, read in the standard layout and
// handed to the engine's input layer, which maps them as on the desktop (its
// map names the buttons it listens to and the stick's thresholds) and holds
// and repeats what they hold.

export class GamepadInput {
  // engine: the page's Engine (its padButtons, stickFull and pad calls).
  // events: where the connections are announced; frames: the frame clock
  // the polling runs on (both the browser's unless a test gives its own).
  constructor(
    engine,
    {
      getGamepads = () => navigator.getGamepads?.() ?? [],
      events = window,
      frames = { request: (f) => requestAnimationFrame(f) },
    } = {},
  ) {
    this.engine = engine;
    this.getGamepads = getGamepads;
    this.events = events;
    this.frames = frames;
    this.state = new Map(); // pad index → { buttons: Set of indexes pressed, stick }
    this.polling = false;
  }

  // A controller reports by being read, so one is polled on every animation
  // frame, but only while one is connected: the page without one spends no
  // frame on it. One connected before the page started is polled at once.
  start() {
    this.events.addEventListener('gamepadconnected', () => this.#startPolling());
    // What a controller gone held is let go at once, not at the next frame.
    this.events.addEventListener('gamepaddisconnected', () => this.poll());
    if (this.#anyConnected()) this.#startPolling();
  }

  #anyConnected() {
    return Array.from(this.getGamepads() ?? []).some((pad) => pad && pad.connected);
  }

  #startPolling() {
    if (this.polling) return;
    this.polling = true;
    const loop = () => {
      // The last controller gone: this poll let go of what it held, and the polling ends.
      if (this.poll() === 0) {
        this.polling = false;
        return;
      }
      this.frames.request(loop);
    };
    this.frames.request(loop);
  }

  // Reads every controller once; answers how many are connected.
  poll() {
    const seen = new Set();
    const full = this.engine.stickFull;
    for (const pad of this.getGamepads() ?? []) {
      if (!pad || !pad.connected) continue;
      seen.add(pad.index);
      const state = this.state.get(pad.index) ?? { buttons: new Set(), stick: 0 };
      this.state.set(pad.index, state);
      for (const { index, control } of this.engine.padButtons) {
        const pressed = Boolean(pad.buttons[index]?.pressed);
        if (pressed === state.buttons.has(index)) continue;
        if (pressed) state.buttons.add(index);
        else state.buttons.delete(index);
        this.engine.padButton(pad.index, control, pressed);
      }
      // The lean as the engine counts it, -full .. full - 1.
      const stick = Math.max(-full, Math.min(full - 1, Math.round((pad.axes[0] ?? 0) * full)));
      if (stick !== state.stick) {
        state.stick = stick;
        this.engine.padStick(pad.index, stick);
      }
    }
    // A controller gone lets go of all it held.
    for (const index of [...this.state.keys()]) {
      if (seen.has(index)) continue;
      this.state.delete(index);
      this.engine.padRemoved(index);
    }
    return seen.size;
  }
}
