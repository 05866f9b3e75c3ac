// The page: loads the engine and the pictures, shows the launcher, and after
// PLAY the device on a canvas at its own pixels, whole-number zoom, redrawn
// only where the engine changed something. The mouse on the device's elements
// reaches the engine here; keys, touch, the game controller, the launcher,
// the menus and the boxes are modules of their own, wired together here.
import { Engine, loadEngineModule, shiftBits } from './engine.js';
import { WebSettingsStore } from './storage.js';
import { loadPhoto, loadPictures, preloadSamples } from './assets.js';
import { WebSoundLibrary, beep, idleAudio, resumeOnFirstGesture } from './sound.js';
import { showLauncher } from './launcher.js';
import { AboutBox } from './about.js';
import { PopupMenu } from './menu.js';
import { Hints } from './hints.js';
import { watchViewport } from './zoom.js';
import { SharpScaler, canvasDevicePoint, shownSize, sizeCanvas } from './fit.js';
import { drawStateLabel, labelRect } from './state_label.js';
import { KeyboardInput, KeyTable, windowKeyAction } from './keys.js';
import { TouchPad, touchTargetSize } from './touch.js';
import { PanelLook } from './panel.js';
import { FadeMixes } from './fade_mix.js';
import { GamepadInput } from './gamepad.js';
import { showMessageBox } from './message_box.js';
import {
  device,
  gameWindowTitle,
  launcherText,
  mutedTitle,
  pausedTitle,
  photos,
  programVersion,
  stateLabel as stateLabelPlace,
  settingNames,
  titleSeparator,
} from './engine_tables.js';
import { RecordStore } from './records.js';
import { RecordsWindow, acceptDroppedRecords } from './records_list.js';
import { findHall } from './hall.js';
import { HallBoard } from './hall_board.js';
import { askHallName } from './name_box.js';

const { width: deviceWidth, height: deviceHeight } = device;
// The stored Zoom that asks for the largest size that fits (the engine's kZoomFit).
const fitZoom = 0;

// ---------------------------------------------------------------------------
// Drawing: at a whole zoom a changed rectangle is composed straight onto the
// screen's canvas, every device pixel a whole square block of screen pixels.
// At a fitted size a frame at the device's own size keeps the composed
// picture, and a changed rectangle is composed there and scaled sharply onto
// the screen.
// ---------------------------------------------------------------------------
export class DeviceView {
  constructor(canvas, engine, pictures) {
    this.canvas = canvas;
    this.engine = engine;
    this.pictures = pictures; // Map(element name → { opaque, keyed })
    this.frame = document.createElement('canvas');
    this.frame.width = deviceWidth;
    this.frame.height = deviceHeight;
    this.frameContext = this.frame.getContext('2d', { willReadFrequently: true });
    this.pending = [];
    this.scale = 1;
    this.frameRequested = false;
    this.outside = null; // a device-sized canvas, opaque where the photograph's backdrop is
    this.label = '';
    // The elements as the flags say, through the LCD's look (off until set).
    this.panel = new PanelLook(engine.module, this);
    this.fading = []; // the ids the last fade frame found fading: their ends are drawn too
    this.fadeTimer = null;
    this.mixes = new FadeMixes(this);
  }

  // The canvas was sized for a shown size (fit.js): all of it is drawn again.
  setSize(module, size) {
    this.size = size;
    this.scale = size.width / deviceWidth;
    this.scaler?.release();
    this.scaler = new SharpScaler(module, deviceWidth, deviceHeight, size);
    this.mixes.clear();
    this.context = this.canvas.getContext('2d');
    this.labelRect = labelRect(size.width, size.height);
    this.invalidate(0, 0, deviceWidth, deviceHeight);
  }

  // Outside the device's outline nothing is drawn: the page shows through its rounded corners.
  setOutline(outside) {
    this.outside = outside;
    this.invalidate(0, 0, deviceWidth, deviceHeight);
  }

  // The label on the case (state_label.js); empty hides it.
  setLabel(text) {
    if (text === this.label) return;
    this.label = text;
    const { left, top, width, height } = this.labelDeviceRect();
    this.invalidate(left, top, width, height);
  }

  labelDeviceRect() {
    return { left: stateLabelPlace.left, top: stateLabelPlace.top, width: stateLabelPlace.width, height: stateLabelPlace.height };
  }

  invalidate(left, top, width, height) {
    this.mixes.drop(left, top, left + width, top + height);
    this.pending.push([left, top, width, height]);
    if (!this.frameRequested) {
      this.frameRequested = true;
      requestAnimationFrame(() => this.flush());
    }
  }

  // rects: left, top, width, height in a row, as the engine hands them out.
  invalidateRects(rects) {
    // A change's fade starts with its handler, not with the frame that shows it.
    this.panel.follow();
    for (let i = 0; i + 3 < rects.length; i += 4) this.invalidate(rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
  }

  // Composes and shows every pending rectangle now. At a whole zoom the
  // rectangles are composed straight onto the screen, enlarged as they are
  // drawn. A fitted size composes them all on the frame first, then scales
  // each onto the screen: the browser's canvas copies the frame's whole
  // buffer when it is drawn on after being read, which once per rectangle
  // was most of the page's time in play.
  flush() {
    this.frameRequested = false;
    const rects = [];
    for (const [left, top, width, height] of mergedRects(this.pending)) {
      const l = Math.max(0, left);
      const t = Math.max(0, top);
      const r = Math.min(deviceWidth, left + width);
      const b = Math.min(deviceHeight, top + height);
      if (r > l && b > t) rects.push([l, t, r, b]);
    }
    this.pending = [];
    this.panel.frame();
    const direct = this.size.whole;
    for (const rect of rects) this.#compose(direct, ...rect);
    if (!direct) for (const rect of rects) this.#show(...rect);
    this.#labelOver(rects, direct);
    this.#nextFade();
  }

  // While something fades, it is drawn again as far apart as on the desktop
  // (the engine's fade frame), and once more as its fade ends: at a fitted
  // size by mixing its ends where it can (fade_mix.js), else as any change.
  // A frame is drawn in the timer itself, unless one is asked for already
  // (which then draws it all): the screen shows it at its next refresh all
  // the same, and waiting for an animation frame would be one task more a
  // fade frame.
  #nextFade() {
    if (this.fadeTimer || (!this.fading.length && !this.panel.anyFading())) return;
    this.fadeTimer = setTimeout(() => {
      this.fadeTimer = null;
      this.panel.frame();
      const now = this.panel.fadingIds();
      const rectOf = (id) => {
        const e = this.engine.elements[id];
        return [e.left, e.top, e.width, e.height];
      };
      const ended = this.fading.filter((id) => !now.includes(id));
      this.fading = now;
      for (const id of ended) this.mixes.dropElement(id);
      if (this.frameRequested) {
        this.pending.push(...ended.map(rectOf), ...now.map(rectOf));
        return;
      }
      const { mixed, left } = this.mixes.split(now);
      this.pending.push(...ended.map(rectOf), ...left.map(rectOf));
      // The others first: many rectangles are drawn as the one that holds them, mixed ones too.
      if (this.pending.length) this.flush();
      this.mixes.draw(mixed);
      this.#nextFade();
    }, this.panel.fadeFrameMs);
  }

  // Whether device pixels [l, t, r, b] lie on the LCD: opaque, and away from the label on the case.
  onScreen([l, t, r, b]) {
    const s = this.panel.screen;
    return l >= s.left && t >= s.top && r <= s.left + s.width && b <= s.top + s.height;
  }

  // Composes device pixels [l, t, r, b] on the frame with one element's alpha set: { id, alpha } (fade_mix.js).
  composeWith([l, t, r, b], instead) {
    this.#compose(false, l, t, r, b, instead);
  }

  // The elements in device pixels [l, r) x [t, b), on the screen itself (direct, at a whole zoom) or on the frame.
  #compose(direct, l, t, r, b, instead = null) {
    const c = direct ? this.context : this.frameContext;
    c.save();
    if (direct) {
      c.setTransform(this.scale, 0, 0, this.scale, 0, 0);
      c.imageSmoothingEnabled = false;
    }
    c.beginPath();
    c.rect(l, t, r - l, b - t);
    c.clip();
    c.fillStyle = '#ffffff';
    c.fillRect(l, t, r - l, b - t);
    this.panel.draw(c, this.pictures, l, t, r, b, instead);
    if (this.outside) {
      c.globalCompositeOperation = 'destination-out';
      c.drawImage(this.outside, l, t, r - l, b - t, l, t, r - l, b - t);
    }
    c.restore();
  }

  // A rectangle composed on the frame, onto the screen at the shown size.
  #show(l, t, r, b) {
    this.scaler.draw(this.frame, this.frameContext, this.context, l, t, r, b);
  }

  // The label on the case, over whatever was drawn under it: the case beneath
  // a label met only in part is drawn afresh first, so the label goes on whole.
  #labelOver(rects, direct) {
    const p = stateLabelPlace;
    const met = rects.filter(([l, t, r, b]) => l < p.left + p.width && p.left < r && t < p.top + p.height && p.top < b);
    if (!this.label || !met.length) return;
    if (!met.some(([l, t, r, b]) => l <= p.left && t <= p.top && r >= p.left + p.width && b >= p.top + p.height)) {
      const whole = [p.left, p.top, p.left + p.width, p.top + p.height];
      if (direct) this.#compose(true, ...whole);
      else this.#show(...whole);
    }
    drawStateLabel(this.context, this.labelRect, this.label);
  }
}

// Many rectangles (a whole screen that changes, its fade) are drawn as the one
// that holds them all: each drawing walks every element.
function mergedRects(rects) {
  if (rects.length <= 8) return rects;
  let [l, t, r, b] = [Infinity, Infinity, -Infinity, -Infinity];
  for (const [left, top, width, height] of rects) {
    l = Math.min(l, left);
    t = Math.min(t, top);
    r = Math.max(r, left + width);
    b = Math.max(b, top + height);
  }
  return [[l, t, r - l, b - t]];
}

// ---------------------------------------------------------------------------
// Mouse and touch on the device's elements, handed to the engine's input
// layer: the element under the first press receives that press, the release
// and every move until all buttons are up, in its own coordinates, as on the
// desktop. A finger is a left button held
// from touch to lift, so GAME A, GAME B and TIME can be held by touch too;
// only the first finger presses (the others play on the touch pad).
// ---------------------------------------------------------------------------
export function devicePoint(canvas, event) {
  return canvasDevicePoint(canvas, event.clientX, event.clientY);
}

function wireMouse(canvas, engine) {
  canvas.addEventListener('pointerdown', (event) => {
    if (!event.isPrimary) return;
    canvas.setPointerCapture(event.pointerId);
    // A finger presses what its touch target gives (touch.js), the mouse what lies under it.
    if (event.pointerType === 'touch') {
      const size = touchTargetSize(canvas.getBoundingClientRect());
      engine.touchPointerDown(...devicePoint(canvas, event), shiftBits(event), size);
    } else {
      engine.pointerDown(...devicePoint(canvas, event), event.button, shiftBits(event));
    }
  });
  // Another button pressed or released while one is held comes as a move with new buttons.
  canvas.addEventListener('pointermove', (event) => {
    if (!event.isPrimary) return;
    const point = devicePoint(canvas, event);
    if (event.button >= 0) {
      const down = (event.buttons & (1 << [0, 2, 1][event.button])) !== 0;
      if (down) engine.pointerDown(...point, event.button, shiftBits(event));
      else engine.pointerUp(...point, event.button, shiftBits(event));
      return;
    }
    engine.pointerMove(...point, shiftBits(event));
  });
  const release = (event) => {
    if (!event.isPrimary) return;
    engine.pointerUp(...devicePoint(canvas, event), event.button, shiftBits(event));
  };
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);
}

// A device-sized canvas, opaque where the photograph shows the backdrop
// around the device (the engine's outline rule), or null without a photograph.
function outlineOf(module, photograph) {
  if (!photograph) return null;
  const read = document.createElement('canvas');
  read.width = deviceWidth;
  read.height = deviceHeight;
  const context = read.getContext('2d', { willReadFrequently: true });
  context.drawImage(photograph, 0, 0);
  const image = context.getImageData(0, 0, deviceWidth, deviceHeight);
  const outside = module.outsideDevice(image.data, deviceWidth, deviceHeight);
  const mask = new ImageData(deviceWidth, deviceHeight);
  for (let i = 0; i < outside.length; i += 1) mask.data[i * 4 + 3] = outside[i] ? 255 : 0;
  context.putImageData(mask, 0, 0);
  return read;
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
export function showGameState(paused, muted) {
  const parts = [paused && pausedTitle, muted && mutedTitle].filter(Boolean);
  document.title = [gameWindowTitle, ...parts].join(titleSeparator);
  const label = document.getElementById('game-state');
  label.textContent = parts.join(titleSeparator);
  label.hidden = parts.length === 0;
}

// ---------------------------------------------------------------------------
// Start-up, as on the desktop: the engine and its creation handler first,
// then the pictures, then the launcher; PLAY starts the sound and shows the
// device. Exit starts the page afresh, which shows the launcher again.
// ---------------------------------------------------------------------------
async function main() {
  document.title = gameWindowTitle;
  // The launcher's photograph comes while the engine compiles.
  const launcherPhoto = loadPhoto(photos.piccina);
  launcherPhoto.catch(() => {}); // reported where it is awaited
  const module = await loadEngineModule();
  // The store reads by the engine's table and rule, so it comes with the engine.
  const store = new WebSettingsStore({ engine: module, onFirstError: (text) => showMessageBox(text) });
  let view = null;
  // Every game's record is kept in the browser, by the desktop folder's rule (the engine's).
  const records = new RecordStore({
    kept: (names) => engine.keptRecords(names),
    onFirstError: (text) => showMessageBox(text),
  });
  const engine = new Engine(module, {
    settings: store,
    onChange: (rects) => view && view.invalidateRects(rects),
    // The engine raises only the store's failures, which the store has shown once already.
    onError: (text) => store.failed || showMessageBox(text),
    onState: (paused, muted) => {
      showGameState(paused, muted);
      if (!view) return;
      // The live game's label, kept while a record is watched and shown again after it.
      view.liveLabel = module.stateLabelText(paused, muted, false, 0, 0);
      if (view.engine === engine) view.setLabel(view.liveLabel);
    },
    program: programVersion,
    onRecord: (summary, text) => records.add(summary, text),
    onRecordDropped: (why) => records.fail(why),
  });
  const page = { engine, store, records, playing: false };
  window.zampo = page;
  // A hall of fame that serves the page: its board answers on this origin.
  page.hall = findHall({ store, engine: module });
  const watchContext = () => ({ module: engine.module, engine, view: page.view, showMessage: showMessageBox, page });
  let board = null;
  const hallBoard = async () => {
    const hall = await page.hall;
    if (hall) board ??= new HallBoard({ hall, context: watchContext, showMessage: showMessageBox });
    return hall ? board : null;
  };
  page.openBoard = async () => (await hallBoard())?.show();
  // The address the hall gives an entry, /?entry=ID, plays that entry after PLAY.
  const sharedEntry = new URLSearchParams(location.search).get('entry');
  page.openEntry = async (id) => (await hallBoard())?.openEntry(id);
  // The "Records" window, made when first asked for (the menu's item, a dropped file).
  let recordsWindow = null;
  page.recordsWindow = () =>
    (recordsWindow ??= new RecordsWindow({
      store: records,
      engine,
      context: watchContext,
      hall: page.hall,
      askName: askHallName,
      openBoard: () => page.openBoard(),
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
  const zoomEntry = store.entry(settingNames.zoom);
  // A stored whole zoom when it fits the viewport, else the device as large as it fits (fit.js).
  const layout = () => {
    const dpr = window.devicePixelRatio || 1;
    let stored = null;
    try {
      stored = store.readInteger('', zoomEntry.name, null);
    } catch {
      // The store has said why once; the window decides.
    }
    const size = shownSize(module, window.innerWidth, window.innerHeight, dpr, stored, zoomEntry);
    page.zoom = size.whole && Number.isInteger(stored) && stored >= 1 ? stored : fitZoom;
    page.shown = size;
    sizeCanvas(canvas, size, dpr);
    view.setSize(module, size);
  };
  // ?zoom=2 asks for a zoom, as the desktop's --zoom does, and keeps it for later visits; ?zoom=fit the largest.
  const query = new URLSearchParams(location.search).get('zoom');
  const asked = query === 'fit' ? fitZoom : Number(query);
  if (query !== null && Number.isInteger(asked) && asked >= zoomEntry.min && asked <= zoomEntry.max) {
    try {
      store.write(settingNames.zoom, asked);
    } catch {
      // As above.
    }
  }
  layout();
  watchViewport(layout);
  // The LCD's look, as stored; one that cannot be read (the store has said why) is the table's default.
  const panelValue = (name) => {
    try {
      return store.read(name);
    } catch {
      return store.entry(name).fallback;
    }
  };
  view.panel.setValues(panelValue(settingNames.panelGhost), panelValue(settingNames.panelResponse));
  wireMouse(canvas, engine);
  resumeOnFirstGesture();

  const elementAt = (event) => {
    const id = engine.hitTest(...devicePoint(canvas, event));
    return id < 0 ? null : engine.elements[id];
  };
  new Hints(canvas, elementAt);
  let about = null; // made at PLAY, with its photograph
  const keyTable = new KeyTable(engine.module);
  page.keyTable = keyTable;
  const menu = new PopupMenu({
    about: () => about?.show(),
    resetHiscores: () => {
      // A write that fails ends Reset Hiscores before its beep, as on the desktop.
      if (engine.resetHiscores()) beep();
    },
    records: () => page.openRecords(),
    exit: async () => {
      engine.close();
      await records.settled();
      location.reload();
    },
  }, { keys: keyTable });
  canvas.addEventListener('contextmenu', (event) => {
    event.preventDefault();
    menu.open(event.clientX, event.clientY);
  });

  new TouchPad(canvas, engine);
  const gamepad = new GamepadInput(engine);
  // A controller's GAME A and GAME B are a click on the button, taken while the page would take one.
  engine.takesClicks = () =>
    !menu.isOpen && !document.querySelector('.message-shade') && (about === null || about.element.hidden);

  // The window's panel key: off, ghosts, ghosts with response; kept for later visits.
  const cyclePanel = () => {
    const [ghost, response] = view.panel.nextValues();
    view.panel.setValues(ghost, response);
    view.invalidate(0, 0, deviceWidth, deviceHeight);
    try {
      store.write(settingNames.panelGhost, ghost);
      store.write(settingNames.panelResponse, response);
    } catch {
      // Shown once by the store; the look holds until the page goes.
    }
  };

  const play = async ({ soundMode }) => {
    if (picturesFailed) throw picturesFailed;
    view.pictures = await pictures;
    view.setOutline(outlineOf(module, view.pictures.get('Im_Base')?.opaque));
    if (!about) {
      about = new AboutBox({ photo: await aboutPhoto });
      returnKeysWhenHidden(about.element);
    }
    // The engine's PLAY: a choice the browser cannot keep is said once and the game goes on, as a page cannot end.
    const output = engine.chooseSound(soundMode);
    if (output < 0) return false;
    if (output > 0) {
      engine.setSoundLibrary(new WebSoundLibrary(await preloadSamples(engine.samplePaths())));
      if (!engine.startSound(output)) {
        // Where the desktop program ends, the page stays on the launcher, with nothing left playing.
        engine.releaseSound();
        throw Object.assign(new Error(launcherText.soundError), { title: launcherText.soundErrorCaption });
      }
    }
    // Without sound the audio context rests between the beeps of Reset Hiscores.
    if (output === 0) idleAudio();
    canvas.hidden = false;
    view.flush();
    // The keys of the player's choice; a stored value that cannot serve is said on the console.
    const complaints = [];
    const keys = keyTable.keyMap((name) => store.readText(name), complaints);
    for (const line of complaints) console.warn(line);
    new KeyboardInput(engine, { keys });
    window.addEventListener('keydown', (event) => menu.handleShortcut(event));
    // Pause and mute act once per press, however long held.
    window.addEventListener('keydown', (event) => {
      const action = windowKeyAction(event, keyTable);
      if (action !== 'pause' && action !== 'mute' && action !== 'panel') return;
      event.preventDefault();
      if (event.repeat) return;
      if (action === 'pause') engine.togglePause();
      else if (action === 'mute') engine.toggleMute();
      else cyclePanel();
    });
    // A hidden page pauses when the stored setting asks for it, until it is shown again.
    document.addEventListener('visibilitychange', () => (document.hidden ? engine.pageHidden() : engine.pageShown()));
    gamepad.start();
    page.playing = true;
    if (sharedEntry) page.openEntry(sharedEntry);
  };
  // A choice that cannot be read (the store has said why) leaves the list without one.
  showLauncher({ storedSoundMode: engine.storedSoundMode(), photo, onPlay: play });
  // When the frame with the launcher is drawn, in ms since navigation (for the bench).
  requestAnimationFrame(() => {
    page.launcherDrawn = performance.now();
  });
}

main().catch((error) => showMessageBox(String(error && error.message ? error.message : error)));
