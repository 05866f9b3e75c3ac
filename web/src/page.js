// The page: loads the engine and the pictures, shows the launcher, and after
// PLAY the device on a canvas at its own pixels, whole-number zoom, redrawn
// only where the engine changed something. The mouse on the device's elements
// reaches the engine here; keys, touch, the game controller, the launcher,
// the menus and the boxes are modules of their own, wired together here.
import { Engine, loadEngineModule, shiftBits } from './engine.js';
import { WebSettingsStore, settings as settingValues } from './storage.js';
import { loadPhoto, loadPictures, photos, preloadSamples } from './assets.js';
import { WebSoundLibrary, beep, resumeOnFirstGesture } from './sound.js';
import { showLauncher } from './launcher.js';
import { AboutBox } from './about.js';
import { PopupMenu } from './menu.js';
import { Hints } from './hints.js';
import { chooseZoom, fittingZoom, sizeCanvas, watchViewport } from './zoom.js';
import { HeldKeys, KeyboardInput, keyMapFrom, windowKeyAction } from './keys.js';
import { TouchPad } from './touch.js';
import { GamepadInput } from './gamepad.js';
import { showMessageBox } from './message_box.js';
import { soundError } from './texts.js';
import { RecordStore } from './records.js';
import { RecordsWindow, acceptDroppedRecords } from './records_list.js';

export const deviceWidth = 380;
export const deviceHeight = 580;
const version = '1.0.0';
// The sound service's output on the page; the desktop's two outputs are one here.
const webAudioOutput = 1;

// ---------------------------------------------------------------------------
// Drawing: a frame at the device's own size keeps the composed picture; a
// changed rectangle is composed there and copied to the screen's canvas,
// every device pixel a whole square block of screen pixels.
// ---------------------------------------------------------------------------
export class DeviceView {
  constructor(canvas, engine, pictures) {
    this.canvas = canvas;
    this.engine = engine;
    this.pictures = pictures; // Map(element name → { opaque, keyed })
    this.frame = document.createElement('canvas');
    this.frame.width = deviceWidth;
    this.frame.height = deviceHeight;
    this.frameContext = this.frame.getContext('2d', { alpha: false });
    this.pending = [];
    this.scale = 1;
    this.frameRequested = false;
  }

  // The canvas was sized for scale × scale canvas pixels per device pixel: all of it is drawn again.
  setScale(scale) {
    this.scale = scale;
    this.context = this.canvas.getContext('2d');
    this.context.imageSmoothingEnabled = false;
    this.invalidate(0, 0, deviceWidth, deviceHeight);
  }

  invalidate(left, top, width, height) {
    this.pending.push([left, top, width, height]);
    if (!this.frameRequested) {
      this.frameRequested = true;
      requestAnimationFrame(() => this.flush());
    }
  }

  // rects: left, top, width, height in a row, as the engine hands them out.
  invalidateRects(rects) {
    for (let i = 0; i + 3 < rects.length; i += 4) this.invalidate(rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
  }

  // Composes and shows every pending rectangle now.
  flush() {
    this.frameRequested = false;
    const rects = this.pending;
    this.pending = [];
    for (const [left, top, width, height] of rects) this.#draw(left, top, width, height);
  }

  #draw(left, top, width, height) {
    const l = Math.max(0, left);
    const t = Math.max(0, top);
    const r = Math.min(deviceWidth, left + width);
    const b = Math.min(deviceHeight, top + height);
    if (r <= l || b <= t) return;
    const c = this.frameContext;
    c.save();
    c.beginPath();
    c.rect(l, t, r - l, b - t);
    c.clip();
    c.fillStyle = '#ffffff';
    c.fillRect(l, t, r - l, b - t);
    for (const e of this.engine.elements) {
      if (e.picture === 'area' || e.left >= r || e.top >= b || e.left + e.width <= l || e.top + e.height <= t) continue;
      if (!this.engine.visible(e.id)) continue;
      const source = this.engine.picture(e.id);
      if (source < 0) continue;
      const picture = this.pictures.get(this.engine.elements[source].name);
      if (picture) c.drawImage(e.transparent ? picture.keyed : picture.opaque, e.left, e.top);
    }
    c.restore();
    const s = this.scale;
    this.context.drawImage(this.frame, l, t, r - l, b - t, l * s, t * s, (r - l) * s, (b - t) * s);
  }
}

// ---------------------------------------------------------------------------
// Mouse and touch on the device's elements: the element under the first press
// receives that press, the release and every move until all buttons are up,
// in its own coordinates, as on the desktop. A finger is a left button held
// from touch to lift, so GAME A, GAME B and TIME can be held by touch too;
// only the first finger presses (the others play on the touch pad).
// ---------------------------------------------------------------------------
export function devicePoint(canvas, event) {
  const box = canvas.getBoundingClientRect();
  return [
    Math.floor(((event.clientX - box.left) * deviceWidth) / box.width),
    Math.floor(((event.clientY - box.top) * deviceHeight) / box.height),
  ];
}

function wireMouse(canvas, engine) {
  let pressed = -1;
  const local = (id, [x, y]) => [x - engine.elements[id].left, y - engine.elements[id].top];
  canvas.addEventListener('pointerdown', (event) => {
    if (!event.isPrimary) return;
    const point = devicePoint(canvas, event);
    if ((event.buttons & ~(1 << [0, 2, 1][event.button])) === 0 || pressed < 0) pressed = engine.hitTest(...point);
    if (pressed < 0) return;
    canvas.setPointerCapture(event.pointerId);
    engine.mouseDown(pressed, event.button, shiftBits(event), ...local(pressed, point));
  });
  // Another button pressed or released while one is held comes as a move with new buttons.
  canvas.addEventListener('pointermove', (event) => {
    if (!event.isPrimary) return;
    const point = devicePoint(canvas, event);
    if (event.button >= 0 && pressed >= 0) {
      const down = (event.buttons & (1 << [0, 2, 1][event.button])) !== 0;
      const act = down ? engine.mouseDown : engine.mouseUp;
      act.call(engine, pressed, event.button, shiftBits(event), ...local(pressed, point));
      if (!down && event.buttons === 0) pressed = -1;
      return;
    }
    const target = pressed >= 0 ? pressed : engine.hitTest(...point);
    if (target >= 0) engine.mouseMove(target, shiftBits(event), ...local(target, point));
  });
  const release = (event) => {
    if (!event.isPrimary || pressed < 0) return;
    const target = pressed;
    pressed = -1;
    engine.mouseUp(target, event.button, shiftBits(event), ...local(target, devicePoint(canvas, event)));
  };
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);
}

// A box that hides gives the keyboard back to the page: a hidden button that
// kept the focus would take the game's keys and shortcuts.
function returnKeysWhenHidden(element) {
  new MutationObserver(() => {
    if (element.hidden && element.contains(document.activeElement)) document.activeElement.blur();
  }).observe(element, { attributes: true, attributeFilter: ['hidden'] });
}

// The title and the label say whether the game is paused or muted, as the
// desktop's window title does: " - Paused", " - Muted".
const gameTitle = document.title;
export function showGameState(paused, muted) {
  const parts = [paused && 'Paused', muted && 'Muted'].filter(Boolean);
  document.title = [gameTitle, ...parts].join(' - ');
  const label = document.getElementById('game-state');
  label.textContent = parts.join(' - ');
  label.hidden = parts.length === 0;
}

// ---------------------------------------------------------------------------
// Start-up, as on the desktop: the engine and its creation handler first,
// then the pictures, then the launcher; PLAY starts the sound and shows the
// device. Exit starts the page afresh, which shows the launcher again.
// ---------------------------------------------------------------------------
async function main() {
  const store = new WebSettingsStore({ onFirstError: (text) => showMessageBox(text) });
  // The launcher's photograph comes while the engine compiles.
  const launcherPhoto = loadPhoto(photos.piccina);
  launcherPhoto.catch(() => {}); // reported where it is awaited
  let view = null;
  // Every game's record is kept in the browser, by the desktop folder's rule (the engine's).
  const records = new RecordStore({
    kept: (names) => engine.keptRecords(names),
    onFirstError: (text) => showMessageBox(text),
  });
  const engine = new Engine(await loadEngineModule(), {
    settings: store,
    onChange: (rects) => view && view.invalidateRects(rects),
    // The engine raises only the store's failures, which the store has shown once already.
    onError: (text) => store.failed || showMessageBox(text),
    onState: showGameState,
    program: version,
    onRecord: (summary, text) => records.add(summary, text),
    onRecordDropped: (why) => records.fail(why),
  });
  const page = { engine, store, records, playing: false };
  window.zampo = page;
  // The "Records" window, made when first asked for (the menu's item, a key, a dropped file).
  let recordsWindow = null;
  page.recordsWindow = () =>
    (recordsWindow ??= new RecordsWindow({
      store: records,
      engine,
      context: () => ({ module: engine.module, engine, view: page.view, page }),
    }));
  page.openRecords = () => page.recordsWindow().show();
  acceptDroppedRecords(page.recordsWindow);
  // A game in progress when the page goes is recorded as closed, as at the desktop window's close.
  window.addEventListener('pagehide', () => engine.endRecording());
  engine.formCreate();

  // As on the desktop, the launcher is up while the device's pictures are decoded; PLAY waits for them.
  const pictures = loadPictures(engine.elements);
  const aboutPhoto = loadPhoto(photos.foto);
  let picturesFailed = null;
  Promise.all([pictures, aboutPhoto]).catch((error) => {
    picturesFailed = error;
    showMessageBox(error.message);
  });
  let photo;
  try {
    photo = await launcherPhoto;
  } catch (error) {
    await showMessageBox(error.message);
    return;
  }

  const canvas = document.getElementById('device');
  view = new DeviceView(canvas, engine, new Map());
  page.view = view;
  const layout = () => {
    const dpr = window.devicePixelRatio || 1;
    const fit = fittingZoom(deviceWidth, deviceHeight, window.innerWidth, window.innerHeight, dpr);
    let stored = null;
    try {
      stored = store.readInteger('', settingValues.zoom.name, 0);
    } catch {
      // The store has said why once; the window decides.
    }
    page.zoom = chooseZoom(stored, fit);
    view.setScale(sizeCanvas(canvas, deviceWidth, deviceHeight, page.zoom, dpr).scale);
  };
  // ?zoom=2 asks for a zoom, as the desktop's --zoom does, and keeps it for later visits.
  const asked = Number(new URLSearchParams(location.search).get('zoom'));
  if (Number.isInteger(asked) && asked >= settingValues.zoom.min && asked <= settingValues.zoom.max) {
    try {
      store.write(settingValues.zoom, asked);
    } catch {
      // As above.
    }
  }
  layout();
  watchViewport(layout);
  wireMouse(canvas, engine);
  resumeOnFirstGesture();

  const elementAt = (event) => {
    const id = engine.hitTest(...devicePoint(canvas, event));
    return id < 0 ? null : engine.elements[id];
  };
  new Hints(canvas, elementAt);
  let about = null; // made at PLAY, with its photograph
  const menu = new PopupMenu({
    about: () => about?.show(),
    resetHiscores: () => {
      engine.resetHiscores();
      beep();
    },
    records: () => page.openRecords(),
    exit: async () => {
      engine.releaseSound();
      engine.endRecording();
      await records.settled();
      location.reload();
    },
  });
  canvas.addEventListener('contextmenu', (event) => {
    event.preventDefault();
    menu.open(event.clientX, event.clientY);
  });

  const held = new HeldKeys({ keyDown: (code) => engine.keyDown(code), keyUp: (code) => engine.keyUp(code) });
  new TouchPad(canvas, held, engine.elements);
  const gameButtons = { A: engine.elementNamed('Puls_GameA').id, B: engine.elementNamed('Puls_GameB').id };
  const gamepad = new GamepadInput(held, {
    gameButton: (which, pressed) => {
      if (pressed) engine.mouseDown(gameButtons[which], 0, 1, 0, 0);
      else engine.mouseUp(gameButtons[which], 0, 0, 0, 0);
    },
  });

  const play = async ({ soundMode, soundEnabled }) => {
    if (picturesFailed) throw picturesFailed;
    view.pictures = await pictures;
    view.invalidate(0, 0, deviceWidth, deviceHeight);
    if (!about) {
      about = new AboutBox({ photo: await aboutPhoto });
      returnKeysWhenHidden(about.element);
    }
    try {
      store.write(settingValues.soundMode, soundMode);
    } catch {
      // Shown once by the store; the game plays on.
    }
    if (soundEnabled) {
      engine.setSoundLibrary(new WebSoundLibrary(await preloadSamples(engine.samplePaths())));
      if (!engine.startSound(webAudioOutput)) {
        engine.releaseSound();
        try {
          store.write(settingValues.soundMode, -1);
        } catch {
          // As above.
        }
        throw new Error(soundError);
      }
    }
    canvas.hidden = false;
    view.flush();
    // The keys of the player's choice; a stored value that cannot serve is said on the console.
    const complaints = [];
    const keys = keyMapFrom((name) => store.readText(name), complaints);
    for (const line of complaints) console.warn(line);
    new KeyboardInput(held, { keys });
    window.addEventListener('keydown', (event) => menu.handleShortcut(event));
    // P, Pause and M act once per press, however long held.
    window.addEventListener('keydown', (event) => {
      const action = windowKeyAction(event);
      if (!action) return;
      event.preventDefault();
      if (event.repeat) return;
      if (action === 'pause') engine.togglePause();
      else engine.toggleMute();
    });
    // A hidden page pauses when the stored setting asks for it, until it is shown again.
    document.addEventListener('visibilitychange', () => (document.hidden ? engine.pageHidden() : engine.pageShown()));
    gamepad.start();
    page.playing = true;
  };
  let storedSoundMode = -1;
  try {
    storedSoundMode = store.read(settingValues.soundMode);
  } catch {
    // Shown once by the store; the list starts without a choice.
  }
  showLauncher({ version, storedSoundMode, photo, onPlay: play });
  // When the frame with the launcher is drawn, in ms since navigation (for the bench).
  requestAnimationFrame(() => {
    page.launcherDrawn = performance.now();
  });
}

main().catch((error) => showMessageBox(String(error && error.message ? error.message : error)));
