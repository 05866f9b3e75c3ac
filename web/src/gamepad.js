// Game controllers through the Gamepad API, read in the standard layout and
// handed to the engine's input layer, which maps them as on the desktop (its
// map names the buttons it listens to and the stick's thresholds) and holds
// and repeats what they hold.

export class GamepadInput {
  // engine: the page's Engine (its padButtons, stickFull and pad calls).
  constructor(engine, { getGamepads = () => navigator.getGamepads() } = {}) {
    this.engine = engine;
    this.getGamepads = getGamepads;
    this.state = new Map(); // pad index → { buttons: Set of indexes pressed, stick }
    this.frame = 0;
  }

  // Polls on every animation frame (controllers report by being read).
  start() {
    const loop = () => {
      this.poll();
      this.frame = requestAnimationFrame(loop);
    };
    this.frame = requestAnimationFrame(loop);
  }

  stop() {
    cancelAnimationFrame(this.frame);
  }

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
  }
}
