// The page: loads the engine and the pictures, shows the launcher, and after
// PLAY the device on a canvas at its own pixels, whole-number zoom, redrawn
// only where the engine changed something. Mouse, keys, touch and gamepad
// reach the engine here; every other part of the page is a module of its own.
import { Engine, loadEngineModule, shiftBits } from './engine.js';
import { WebSettingsStore, settings as settingValues } from './storage.js';
import { loadPictures, preloadSamples } from './assets.js';
import { WebSoundLibrary, resumeOnFirstGesture } from './sound.js';

export const deviceWidth = 380;
export const deviceHeight = 580;
const soundError = 'Sound folder unproperly installed. Read instructions then reinstall.';
// The launcher's list, by the position "SoundMode" stores: the output kind, 0 for none.
const soundOutputs = [1, 2, 0];

// ---------------------------------------------------------------------------
// The error box: one message at a time, on the page, with an OK button.
// ---------------------------------------------------------------------------
const errorQueue = [];
export function showError(text, title = 'Error') {
  errorQueue.push({ text, title });
  if (errorQueue.length === 1) presentError();
}
function presentError() {
  const box = document.getElementById('error-box');
  const { text, title } = errorQueue[0];
  box.querySelector('.title').textContent = title;
  box.querySelector('.text').textContent = text;
  box.hidden = false;
  const ok = box.querySelector('button');
  ok.onclick = () => {
    box.hidden = true;
    errorQueue.shift();
    if (errorQueue.length) presentError();
  };
  ok.focus();
}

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

  // Device pixels become scale × scale canvas pixels; cssScale is the size on the page per device pixel.
  setScale(scale, cssScale) {
    this.scale = scale;
    this.canvas.width = deviceWidth * scale;
    this.canvas.height = deviceHeight * scale;
    this.canvas.style.width = `${deviceWidth * cssScale}px`;
    this.canvas.style.height = `${deviceHeight * cssScale}px`;
    this.context = this.canvas.getContext('2d', { alpha: false });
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
// Zoom: the largest whole zoom (1 to 4) at which the device fits the window,
// or the stored one when it fits; the canvas has a whole number of screen
// pixels per device pixel, so they stay square and sharp.
// ---------------------------------------------------------------------------
export function fittingZoom(viewportWidth, viewportHeight) {
  let zoom = 4;
  while (zoom > 1 && (deviceWidth * zoom > viewportWidth || deviceHeight * zoom > viewportHeight)) zoom -= 1;
  return zoom;
}

function chooseScale(store) {
  const fit = fittingZoom(window.innerWidth, window.innerHeight);
  let stored = 0;
  try {
    const asked = Number(new URLSearchParams(location.search).get('zoom'));
    if (Number.isInteger(asked) && asked >= 1 && asked <= 4) store.write(settingValues.zoom, asked);
    stored = store.readInteger('', settingValues.zoom.name, 0);
  } catch {
    // The store said so once already; the window decides.
  }
  const zoom = stored >= 1 && stored <= 4 ? Math.min(stored, fit) : fit;
  const dpr = window.devicePixelRatio || 1;
  const scale = Math.max(1, Math.round(zoom * dpr));
  return { zoom, scale, cssScale: scale / dpr };
}

// ---------------------------------------------------------------------------
// Mouse: the element under a press receives its release and every move
// until all buttons are up, in its own coordinates, as on the desktop.
// ---------------------------------------------------------------------------
function wireMouse(canvas, engine) {
  let pressed = -1;
  const devicePoint = (event) => {
    const box = canvas.getBoundingClientRect();
    return [
      Math.floor(((event.clientX - box.left) * deviceWidth) / box.width),
      Math.floor(((event.clientY - box.top) * deviceHeight) / box.height),
    ];
  };
  const local = (id, [x, y]) => [x - engine.elements[id].left, y - engine.elements[id].top];
  const cursorAt = (point) => {
    const id = engine.hitTest(...point);
    const shape = id < 0 ? 'arrow' : engine.elements[id].cursor;
    canvas.style.cursor = shape === 'hand' ? 'pointer' : shape === 'help' ? 'help' : 'default';
    canvas.title = id < 0 ? '' : engine.elements[id].hint;
  };

  canvas.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch') return;
    const point = devicePoint(event);
    if (pressed < 0) pressed = engine.hitTest(...point);
    if (pressed < 0) return;
    canvas.setPointerCapture(event.pointerId);
    engine.mouseDown(pressed, event.button, shiftBits(event), ...local(pressed, point));
  });
  canvas.addEventListener('pointerup', (event) => {
    if (event.pointerType === 'touch' || pressed < 0) return;
    const target = pressed;
    if (event.buttons === 0) pressed = -1;
    const point = devicePoint(event);
    engine.mouseUp(target, event.button, shiftBits(event), ...local(target, point));
    cursorAt(point);
  });
  canvas.addEventListener('pointermove', (event) => {
    if (event.pointerType === 'touch') return;
    const point = devicePoint(event);
    if (pressed < 0) cursorAt(point);
    const target = pressed >= 0 ? pressed : engine.hitTest(...point);
    if (target >= 0) engine.mouseMove(target, shiftBits(event), ...local(target, point));
  });
  // A second button pressed while one is held arrives as a move with a new button.
  canvas.addEventListener('pointercancel', () => {
    pressed = -1;
  });
}

// ---------------------------------------------------------------------------
// Keys: the arrows and CTRL as the engine's codes, the browser's auto-repeat
// included.
// ---------------------------------------------------------------------------
const keyCodes = { ArrowLeft: 37, ArrowRight: 39, Control: 17 };

function wireKeys(engine) {
  window.addEventListener('keydown', (event) => {
    const code = keyCodes[event.key];
    if (code === undefined) return;
    event.preventDefault();
    engine.keyDown(code);
  });
  window.addEventListener('keyup', (event) => {
    const code = keyCodes[event.key];
    if (code === undefined) return;
    event.preventDefault();
    engine.keyUp(code);
  });
}

// ---------------------------------------------------------------------------
// Start-up: the engine and its creation handler first, then the pictures,
// then the launcher; PLAY starts the sound and shows the device.
// ---------------------------------------------------------------------------
async function main() {
  const store = new WebSettingsStore({ onFirstError: (text) => showError(text) });
  let view = null;
  const engine = new Engine(await loadEngineModule(), {
    settings: store,
    onChange: (rects) => view && view.invalidateRects(rects),
    onError: (text) => showError(text),
  });
  window.zampo = { engine, store };
  engine.formCreate();

  let pictures;
  try {
    pictures = await loadPictures(engine.elements);
  } catch (error) {
    showError(error.message);
    return;
  }

  const canvas = document.getElementById('device');
  view = new DeviceView(canvas, engine, pictures);
  const fit = () => {
    const { zoom, scale, cssScale } = chooseScale(store);
    view.setScale(scale, cssScale);
    window.zampo.zoom = zoom;
  };
  fit();
  window.addEventListener('resize', fit);
  window.zampo.view = view;
  wireMouse(canvas, engine);
  resumeOnFirstGesture();

  const launcher = document.getElementById('launcher');
  const list = launcher.querySelector('select');
  const play = launcher.querySelector('button');
  const storedMode = store.read(settingValues.soundMode);
  list.value = String(storedMode);
  play.disabled = storedMode < 0;
  list.onchange = () => {
    play.disabled = list.selectedIndex < 0;
  };
  launcher.hidden = false;
  play.focus();
  await new Promise((resolve) => {
    play.onclick = resolve;
  });
  const mode = Number(list.value);
  try {
    store.write(settingValues.soundMode, mode);
  } catch {
    // Shown once by the store; the game plays on.
  }
  if (soundOutputs[mode]) {
    const decoded = await preloadSamples(engine.samplePaths());
    engine.setSoundLibrary(new WebSoundLibrary(decoded));
    if (!engine.startSound(soundOutputs[mode])) {
      try {
        store.write(settingValues.soundMode, -1);
      } catch {
        // As above.
      }
      showError(soundError);
      return;
    }
  }
  launcher.hidden = true;
  canvas.hidden = false;
  wireKeys(engine);
  window.zampo.playing = true;
}

main().catch((error) => showError(String(error && error.message ? error.message : error)));
