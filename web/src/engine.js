// The engine in WebAssembly, wrapped for the page: loads the module, hands
// the binding its timers, sound library and settings store, and after every
// entry point passes on what changed (dirty rectangles) and what a handler
// raised (its error text).
import createEngineModule from './engine_wasm.js';
import { BrowserTimerHost } from './timers.js';

let modulePromise = null;

// The compiled module, loaded once per page.
export function loadEngineModule() {
  modulePromise ??= createEngineModule({
    locateFile: (file) => new URL(file, import.meta.url).href,
  });
  return modulePromise;
}

// The answer of a store call as the binding expects it: a throw becomes {ok: false, error}.
function settled(call) {
  try {
    return { ok: true, value: call() };
  } catch (error) {
    return { ok: false, error: error && error.message ? error.message : String(error) };
  }
}

// A settings store seen through results rather than exceptions, so that no
// JavaScript exception unwinds through the engine.
export function settingsAdapter(store) {
  return {
    openOrCreateKey: () => settled(() => store.openOrCreateKey()),
    readInteger: (section, name, def) => settled(() => store.readInteger(section, name, def)),
    writeInteger: (section, name, value) => settled(() => store.writeInteger(section, name, value)),
  };
}

// The sound library current() gives at each call, its failures read as the
// library's own failure values.
export function soundAdapter(current) {
  const guarded = (call, failed) => {
    try {
      return call(current());
    } catch (error) {
      console.warn('sound:', error);
      return failed;
    }
  };
  return {
    setOutput: (type) => guarded((library) => library.setOutput(type), undefined),
    init: (rate, channels, flags) => guarded((library) => Boolean(library.init(rate, channels, flags)), false),
    sampleLoad: (index, path, mode, offset, length) =>
      guarded((library) => Number(library.sampleLoad(index, path, mode, offset, length)) || 0, 0),
    playSound: (channel, handle) => guarded((library) => Number(library.playSound(channel, handle)), -1),
    stopSound: (channel) => guarded((library) => Boolean(library.stopSound(channel)), false),
    sampleFree: (handle) => guarded((library) => library.sampleFree(handle), undefined),
    close: () => guarded((library) => library.close(), undefined),
  };
}

// The library the engine talks to before sound is started, and when "(no sound)" is chosen.
export const silentLibrary = {
  setOutput() {},
  init: () => true,
  sampleLoad: () => 0,
  playSound: () => -1,
  stopSound: () => false,
  sampleFree() {},
  close() {},
};

export class Engine {
  // module: from loadEngineModule(). settings: a WebSettingsStore. sound: a
  // WebSoundLibrary (silentLibrary until setSoundLibrary). onChange(rects) receives the dirty
  // rectangles after each entry point, onError(text) what a handler raised.
  constructor(module, { settings, sound = silentLibrary, onChange = () => {}, onError = () => {}, timerOptions } = {}) {
    this.module = module;
    this.onChange = onChange;
    this.onError = onError;
    this.sound = sound;
    this.elements = module.elementTable();
    this.timers = new BrowserTimerHost((id) => this.#call(() => this.device.tick(id)), timerOptions);
    this.device = new module.WebDevice({
      timers: { arm: (id, ms) => this.timers.arm(id, ms), disarm: (id) => this.timers.disarm(id) },
      sound: soundAdapter(() => this.sound),
      settings: settingsAdapter(settings),
    });
  }

  // The sample files the sound service loads, relative to the site.
  samplePaths() {
    const list = this.module.samplePaths();
    return Array.from({ length: list.length }, (_, i) => list[i]);
  }

  formCreate() {
    this.#call(() => this.device.formCreate());
  }
  resetHiscores() {
    this.#call(() => this.device.resetHiscores());
  }
  // button: 0 left, 1 middle, 2 right (as MouseEvent.button). shift: see shiftBits().
  mouseDown(id, button, shift, x, y) {
    this.#call(() => this.device.mouseDown(id, button, shift, x, y));
  }
  mouseUp(id, button, shift, x, y) {
    this.#call(() => this.device.mouseUp(id, button, shift, x, y));
  }
  mouseMove(id, shift, x, y) {
    this.#call(() => this.device.mouseMove(id, shift, x, y));
  }
  keyDown(code) {
    this.#call(() => this.device.keyDown(code));
  }
  keyUp(code) {
    this.#call(() => this.device.keyUp(code));
  }
  setSoundLibrary(library) {
    this.sound = library;
  }
  // Starts the sound service on output kind (1 or 2); false when the first sample did not load.
  startSound(output) {
    const started = this.device.startSound(output);
    this.device.setSoundEnabled(started);
    return started;
  }
  releaseSound() {
    this.device.setSoundEnabled(false);
    this.device.releaseSound();
  }

  hitTest(x, y) {
    return this.device.hitTest(x, y);
  }
  visible(id) {
    return this.device.visible(id);
  }
  picture(id) {
    return this.device.picture(id);
  }
  state() {
    return this.device.state();
  }
  elementNamed(name) {
    return this.elements.find((e) => e.name === name);
  }

  #call(fn) {
    fn();
    const rects = this.device.takeDirty();
    for (let error = this.device.takeError(); error; error = this.device.takeError()) this.onError(error);
    if (rects.length) this.onChange(rects);
  }
}

// The shift state of a mouse event as the binding's bits.
export function shiftBits(event) {
  return (
    (event.buttons & 1 ? 1 : 0) |
    (event.buttons & 2 ? 2 : 0) |
    (event.buttons & 4 ? 4 : 0) |
    (event.shiftKey ? 8 : 0) |
    (event.ctrlKey ? 16 : 0) |
    (event.altKey ? 32 : 0)
  );
}
