// The engine in WebAssembly, wrapped for the page: loads the module, hands
// the binding its timers, sound library, settings store and the sink of its
// game records, and after every entry point passes on what changed (dirty
// rectangles, the pause and mute) and what a handler raised (its error text).
// The engine's session decides; nothing here is a rule of the game.
import createEngineModule from './engine_wasm.js';
import { AssetError, fetchOwn } from './assets.js';
import { TimerWaker } from './timers.js';

let modulePromise = null;

// The site's path of a file beside this module, as the messages name files.
function sitePath(file) {
  const url = new URL(file, import.meta.url);
  const base = new URL('.', document.baseURI).href;
  return url.href.startsWith(base) ? url.href.slice(base.length) : url.pathname;
}

// The module's code fetched by the pictures' rules, so that a missing or
// unreadable file is named as a picture would be, not by the toolchain's abort.
async function instantiateEngine(imports) {
  const path = sitePath('engine_wasm.wasm');
  const bytes = await fetchOwn(path);
  if (bytes === null) throw new AssetError(`Missing program file ${path}`);
  try {
    return await WebAssembly.instantiate(bytes, imports);
  } catch (error) {
    throw new AssetError(`Cannot load ${path}: ${error.message}`);
  }
}

// The compiled module, loaded once per page; rejects with an AssetError when
// its code cannot be had.
export function loadEngineModule() {
  modulePromise ??= new Promise((resolve, reject) => {
    createEngineModule({
      locateFile: (file) => new URL(file, import.meta.url).href,
      instantiateWasm(imports, receiveInstance) {
        instantiateEngine(imports).then(({ instance, module }) => receiveInstance(instance, module), reject);
        return {}; // the exports come through receiveInstance
      },
    }).then(resolve, reject);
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
    storedInteger: (name) => settled(() => store.storedInteger(name)),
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
    setMuted: (muted) => guarded((library) => library.setMuted?.(muted), undefined),
  };
}

// The sink of the records the engine makes: onRecord(summary, text) receives
// each finished game, onDropped(why) a game that could not be recorded. They
// run inside the handler that ended the game, so that a record ended by the
// page's going is handed over before it goes; what they throw stays here, and
// the game goes on whatever becomes of its record.
export function recordsAdapter(onRecord, onDropped) {
  const guarded = (fn) => {
    try {
      fn();
    } catch (error) {
      console.error('records:', error);
    }
  };
  return {
    finished: (summary, text) => guarded(() => onRecord({ ...summary }, text)),
    dropped: (why) => guarded(() => onDropped(why)),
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
  // module: from loadEngineModule(). settings: a WebSettingsStore on it. sound: a
  // WebSoundLibrary (silentLibrary until setSoundLibrary). onChange(rects) receives the dirty
  // rectangles after each entry point, onError(text) what a handler raised,
  // onState(paused, muted) each pause, resume, mute and unmute. Every game is
  // recorded: onRecord(summary, text) receives each record as the game ends
  // ({name, variant, score, started, durationMs, ending} and the record's
  // text), onRecordDropped(why) a game too long to record; program is the
  // version the records name.
  constructor(
    module,
    {
      settings,
      sound = silentLibrary,
      onChange = () => {},
      onError = () => {},
      onState = () => {},
      onRecord = () => {},
      onRecordDropped = () => {},
      program = '-',
      timerOptions,
    } = {},
  ) {
    this.module = module;
    this.store = settings;
    this.onChange = onChange;
    this.onError = onError;
    this.onState = onState;
    this.sound = sound;
    this.elements = module.elementTable();
    this.timers = new TimerWaker(timerOptions);
    // The held keys' repeats run on timers of their own, which a pause does not hold.
    this.inputTimers = new TimerWaker();
    this.takesClicks = () => true;
    this.device = new module.WebDevice({
      timers: this.timers,
      inputTimers: this.inputTimers,
      sound: soundAdapter(() => this.sound),
      settings: settingsAdapter(settings),
      takesClicks: () => Boolean(this.takesClicks()),
      program,
      records: recordsAdapter(onRecord, onRecordDropped),
    });
    this.timers.run = () => this.#call(() => this.device.runTimers());
    this.inputTimers.run = () => this.#call(() => this.device.runInputTimers());
    // What a controller's buttons are, by their index in the standard layout, and the stick's full lean.
    const buttons = module.padButtons();
    this.padButtons = Array.from({ length: buttons.length }, (_, i) => buttons[i]);
    this.stickFull = module.stickFull;
  }

  // The game's timers as they stand, by id: {armed, interval, due, left} in ms.
  timerSnapshot() {
    const list = this.device.timerSnapshot();
    return Array.from({ length: list.length }, (_, i) => list[i]);
  }

  // The sample files the sound service loads, relative to the site.
  samplePaths() {
    const list = this.module.samplePaths();
    return Array.from({ length: list.length }, (_, i) => list[i]);
  }

  // The device's creation, then the page's own stored choices; one that
  // cannot be read (the store has said why) is left off.
  formCreate() {
    this.#call(() => this.device.formCreate());
  }
  // Both high scores to 0, stored; false when a write failed, which ends Reset Hiscores there.
  resetHiscores() {
    return this.#call(() => this.device.resetHiscores());
  }
  // The page's events go to the engine's input layer, which holds the keys,
  // repeats them, captures the element a press is on and hands the device
  // what it gets; its pause gate then decides what reaches the device while
  // paused. Mouse: x, y in device pixels; button 0 left, 1 middle, 2 right (as
  // MouseEvent.button); shift: see shiftBits(), the buttons held after the change.
  pointerDown(x, y, button, shift) {
    this.#call(() => this.device.pointerDown(x, y, button, shift));
  }
  // A finger's press, on the element its touch target gives (size: the target's side in device pixels).
  touchPointerDown(x, y, shift, size) {
    this.#call(() => this.device.touchPointerDown(x, y, shift, size));
  }
  // The key code a finger at x, y holds (the pad's halves, HIT), 0 for none.
  touchKey(x, y, size) {
    return this.device.touchKey(x, y, size);
  }
  pointerUp(x, y, button, shift) {
    this.#call(() => this.device.pointerUp(x, y, button, shift));
  }
  pointerMove(x, y, shift) {
    this.#call(() => this.device.pointerMove(x, y, shift));
  }
  // Keyboard: key numbers a physical key, code is the key code it plays (37, 39, 17).
  keyPress(key, code) {
    this.#call(() => this.device.keyPress(key, code));
  }
  // The browser's own repeat of a held key (KeyboardEvent.repeat).
  keyRepeat(key, code) {
    this.#call(() => this.device.keyRepeat(key, code));
  }
  keyRelease(key) {
    this.#call(() => this.device.keyRelease(key));
  }
  // The page lost the keyboard: every key it held lets go.
  focusLost() {
    this.#call(() => this.device.focusLost());
  }
  // A finger on the touch pad holds code; 0 lets go.
  touch(finger, code) {
    this.#call(() => this.device.touch(finger, code));
  }
  // A controller's button (a control of padButtons) pressed or released, its stick's lean, or the controller gone.
  padButton(pad, control, pressed) {
    this.#call(() => this.device.padButton(pad, control, pressed));
  }
  padStick(pad, value) {
    this.#call(() => this.device.padStick(pad, value));
  }
  padRemoved(pad) {
    this.#call(() => this.device.padRemoved(pad));
  }
  // Whether anything holds a key code now.
  keyDown(code) {
    return this.device.keyDown(code);
  }

  // The page goes: a game being recorded ends its record (as closed) now.
  endRecording() {
    this.#call(() => this.device.endRecording());
  }
  get recording() {
    return this.device.recording();
  }

  // A record's text checked as the desktop's --verify checks a file:
  // {readable: false, error} or {readable: true, verified, lines, record}.
  verifyRecord(text) {
    const result = this.module.verifyRecord(text);
    if (!result.readable) return { readable: false, error: result.error };
    return {
      readable: true,
      verified: result.verified,
      lines: Array.from({ length: result.lines.length }, (_, i) => result.lines[i]),
      record: { ...result.record },
    };
  }

  // For each record's name, whether a store keeps it (the desktop's rule).
  keptRecords(names) {
    const kept = this.module.keptRecords(names);
    return Array.from({ length: kept.length }, (_, i) => kept[i]);
  }

  get paused() {
    return this.device.paused();
  }

  get muted() {
    return this.device.muted();
  }

  // Paused, every game timer holds with the time it has left and the sound
  // stops; resumed, the timers run on and the releases held back arrive.
  setPaused(paused) {
    this.#call(() => this.device.setPaused(paused));
  }
  togglePause() {
    this.setPaused(!this.paused);
  }

  // Muted, the sound goes on unheard; the choice is stored.
  toggleMute() {
    this.#call(() => this.device.toggleMute());
  }

  // The page was hidden: pauses when the stored setting asks for it, until
  // the page is shown again (or the player resumes first).
  pageHidden() {
    this.#call(() => this.device.windowInactive());
  }
  pageShown() {
    this.#call(() => this.device.windowActive());
  }

  // The library the sound service plays on from now, heard or not as the session is.
  setSoundLibrary(library) {
    this.sound = library;
    library.setMuted?.(this.muted);
  }
  // The launcher's stored sound choice, -1 when none was made or it cannot be read (onError hears why).
  storedSoundMode() {
    return this.#call(() => this.device.storedSoundMode());
  }
  // PLAY with the sound choice at position soundMode: the output the sound
  // service is to start on (0: none), or -1 when PLAY ends here (the choice
  // could not be stored; onError has heard why).
  chooseSound(soundMode) {
    return this.#call(() => this.device.chooseSound(soundMode));
  }
  // Starts the sound service on that output; false when the first sample did not load.
  startSound(output) {
    return this.#call(() => this.device.startSound(output));
  }
  releaseSound() {
    this.device.releaseSound();
  }
  // Exit: the record of a game in progress ends (as closed), then the sound is released.
  close() {
    this.#call(() => this.device.close());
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
  // The panel's model (the binding's WebPanel) takes the display as it is now.
  followPanel(model, now) {
    this.device.followPanel(model, now);
  }
  state() {
    return this.device.state();
  }
  elementNamed(name) {
    return this.elements.find((e) => e.name === name);
  }

  // Runs an entry point and hands on what it changed and raised; returns its answer.
  #call(fn) {
    const answer = fn();
    const rects = this.device.takeDirty();
    for (let error = this.device.takeError(); error; error = this.device.takeError()) this.onError(error);
    if (rects.length) this.onChange(rects);
    if (this.device.takeStateChange()) this.onState(this.paused, this.muted);
    return answer;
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
