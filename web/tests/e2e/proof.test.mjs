// The desktop and the page are one program: each input script of
// tests/proof/ (game.script, controller.script, buttons.script) played through the desktop program's windows
// (tests/proof/desktop_proof) and through this page, each on a clock that
// moves only from one handler to the next from the same start, must show the
// same screen and state values after every event and every tick, and make
// the same record byte for byte. The page's record then verifies with the
// desktop's --verify, and the desktop's record watched in the page ends on
// the screen the desktop showed when its game ended.
//
// The page runs unchanged: its clock (performance.now and Date) is the
// script's, its timers' wake-ups are taken by the driver, which runs them when
// the script's time reaches them, the keys and the mouse are Chromium's own
// input events, the controller is read through the Gamepad API and the focus
// loss is the window's blur.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, newPage, startServer, siteRoot, repoRoot } from '../harness.mjs';
import { openPage, pressPlay } from './device_page.mjs';
import { pathToFileURL } from 'node:url';

// The built site's keys.js: its table of the browser's key names is the engine's, generated beside it.
const { eventKeyCodes } = await import(pathToFileURL(path.join(siteRoot, 'src', 'keys.js')).href);

// The wall clock at the script's time 0, in UTC, the zone of both runs.
const startEpochMs = Date.UTC(2026, 11, 19, 10, 0, 0);
const scriptFolder = path.join(repoRoot, 'tests', 'proof');
const scripts = fs.readdirSync(scriptFolder).filter((name) => name.endsWith('.script')).sort();
const nativeBuild = path.resolve(process.env.ZAMPO_NATIVE_BUILD ?? path.join(repoRoot, 'build'));
const desktopDriver = path.join(nativeBuild, 'tests', 'proof', 'desktop_proof');
const desktopProgram = path.join(nativeBuild, 'run', 'zampo');

// Puppeteer's name of the key an engine code stands for.
const keyOfCode = new Map([...eventKeyCodes].map(([key, code]) => [code, key === ' ' ? 'Space' : key]));
function puppeteerKey(code) {
  if ((code >= 65 && code <= 90) || (code >= 48 && code <= 57)) return String.fromCharCode(code).toLowerCase();
  const key = keyOfCode.get(code);
  if (!key) throw new Error(`no key for code ${code}`);
  return key;
}

// The line the desktop's driver writes for an event.
function eventText(step) {
  const at = `${step.at} ${step.kind}`;
  if (step.kind.startsWith('key-')) return `${at} ${step.key}`;
  if (step.kind.startsWith('pad-')) return `${at} ${step.control}`;
  if (step.kind === 'pointer-move') return `${at} ${step.x} ${step.y}`;
  if (step.kind.startsWith('pointer-')) return `${at} ${step.x} ${step.y} ${step.button}`;
  return at;
}

// Before the page's own scripts: the clock of the script, a controller, and
// counts of the input events the page has been sent.
function installScriptWorld(startEpoch) {
  let now = 0;
  window.scriptClock = { set: (ms) => (now = ms), get: () => now };
  Object.defineProperty(Performance.prototype, 'now', { value: () => now, configurable: true });
  const RealDate = Date;
  class ScriptDate extends RealDate {
    constructor(...args) {
      if (args.length === 0) super(startEpoch + now);
      else super(...args);
    }
    static now() {
      return startEpoch + now;
    }
  }
  window.Date = ScriptDate;
  const pad = {
    index: 0,
    id: 'script pad',
    connected: true,
    mapping: 'standard',
    timestamp: 0,
    axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  window.scriptPad = { pad, polls: 0 };
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    value: () => {
      window.scriptPad.polls += 1;
      return [pad];
    },
    configurable: true,
  });
  window.seenEvents = {};
  for (const type of ['keydown', 'keyup', 'pointerdown', 'pointerup', 'pointermove']) {
    window.seenEvents[type] = 0;
    window.addEventListener(type, () => (window.seenEvents[type] += 1), true);
  }
}

// In the page, after PLAY: the driver takes the wake-ups of the engine's timers.
function takeTheTimers() {
  const { engine } = window.zampo;
  const proof = { lines: [], due: null, inputDue: null, pending: null, finalLine: null };
  window.proof = proof;
  const shown = () => {
    const s = engine.state();
    let line = [
      s.gameMode,
      s.gameRunning,
      s.lidOpen,
      s.controlsEnabled,
      s.hitArmed,
      s.score,
      s.missCount,
      s.zampoPos,
      s.hiscoreA,
      s.hiscoreB,
    ]
      .map((v) => ` ${Number(v)}`)
      .join('');
    line += ' |';
    for (const e of engine.elements) {
      if (!engine.visible(e.id)) continue;
      const picture = engine.picture(e.id);
      line += ` ${e.id}`;
      if (picture !== e.id) line += `:${picture}`;
    }
    return line;
  };
  proof.shown = shown;
  proof.dump = (what) => {
    proof.lines.push(`${what} | ${document.title} |${shown()}`);
    if (proof.finalLine === null && !engine.recording && proof.wasRecording) proof.finalLine = proof.lines.at(-1);
    proof.wasRecording = engine.recording;
  };
  proof.wasRecording = engine.recording;
  // The engine asks for a wake-up at a time on its clock; the driver keeps it.
  engine.timers.waker.cancel();
  engine.timers.wakeAt = (due) => (proof.due = due < 0 ? null : due);
  engine.inputTimers.waker.cancel();
  engine.inputTimers.wakeAt = (due) => (proof.inputDue = due < 0 ? null : due);
  // Each tick is seen before it runs: the one before it has ended then.
  engine.timers.observe = (id, due) => {
    if (proof.pending) proof.dump(`${proof.pending.at} tick ${proof.pending.id}`);
    proof.pending = { id, at: due };
  };
  const run = () => {
    engine.timers.run();
    if (proof.pending) proof.dump(`${proof.pending.at} tick ${proof.pending.id}`);
    proof.pending = null;
  };
  // Once now, so that the engine names the wake-up it wants; nothing may be
  // due yet, or this tick would come before the script's first event here and
  // after it on the desktop.
  run();
  if (proof.lines.length > 0) throw new Error(`a tick was due at PLAY: ${proof.lines[0]}`);
  // The ticks due before t, each at its own time; then the clock stands at t.
  proof.runBefore = (t) => {
    for (;;) {
      if (proof.inputDue !== null && proof.inputDue < t)
        throw new Error(`a held key repeats at ${proof.inputDue}: the desktop's driver plays no repeats`);
      if (proof.due === null || proof.due >= t) break;
      window.scriptClock.set(proof.due);
      run();
    }
    window.scriptClock.set(t);
  };
}

async function seen(page, type, count) {
  for (let i = 0; i < 500; i++) {
    if ((await page.evaluate((t) => window.seenEvents[t], type)) >= count) return;
    await new Promise((resolve) => setTimeout(resolve, 2));
  }
  throw new Error(`the page never saw ${type} ${count}`);
}

// Plays the script's text in a fresh page, read there by the engine's reader;
// resolves with its lines, its final line and its records.
async function playInThePage(text) {
  const server = await startServer({ root: siteRoot });
  const browser = await launchBrowser();
  try {
    const page = await newPage(browser, { width: 800, height: 700 });
    await page.emulateTimezone('UTC');
    await page.evaluateOnNewDocument(installScriptWorld, startEpochMs);
    // At zoom 1, as the desktop's window plays it: the script's pointer is in device pixels.
    await openPage(page, server, '?zoom=1');
    const parsed = await page.evaluate((t) => window.zampo.engine.module.parseInputScript(t), text);
    assert.ok(parsed.ok, parsed.error);
    const { steps } = parsed;
    await pressPlay(page);
    await page.evaluate(takeTheTimers);
    const box = await page.evaluate(() => {
      const b = document.getElementById('device').getBoundingClientRect();
      return { left: b.left, top: b.top, per: b.width / 380 };
    });
    assert.equal(box.per, 1, 'the device at zoom 1');
    const count = { keydown: 0, keyup: 0, pointerdown: 0, pointerup: 0, pointermove: 0 };
    // The page's own counts of what it was sent before the script (PLAY's click).
    Object.assign(count, await page.evaluate(() => ({ ...window.seenEvents })));
    for (const step of steps) {
      await page.evaluate((t) => window.proof.runBefore(t), step.at);
      const point = [box.left + step.x + 0.5, box.top + step.y + 0.5];
      const button = step.button;
      switch (step.kind) {
        case 'key-down':
          await page.keyboard.down(puppeteerKey(step.key));
          await seen(page, 'keydown', (count.keydown += 1));
          break;
        case 'key-up':
          await page.keyboard.up(puppeteerKey(step.key));
          await seen(page, 'keyup', (count.keyup += 1));
          break;
        case 'pointer-move':
          await page.mouse.move(...point);
          await seen(page, 'pointermove', (count.pointermove += 1));
          break;
        case 'pointer-down':
          await page.mouse.down({ button });
          await seen(page, 'pointerdown', (count.pointerdown += 1));
          break;
        case 'pointer-up':
          await page.mouse.up({ button });
          await seen(page, 'pointerup', (count.pointerup += 1));
          break;
        case 'pad-down':
        case 'pad-up': {
          // Two polls after the change: the one that reads it has run.
          const polls = await page.evaluate(
            (index, pressed) => {
              const b = window.scriptPad.pad.buttons[index];
              b.pressed = pressed;
              b.value = pressed ? 1 : 0;
              return window.scriptPad.polls;
            },
            step.padIndex,
            step.kind === 'pad-down',
          );
          await page.waitForFunction((n) => window.scriptPad.polls >= n + 2, { polling: 'raf' }, polls);
          break;
        }
        case 'focus-out':
          await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
          break;
        case 'focus-in':
          await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
          break;
        default:
          break;
      }
      await page.evaluate((what) => window.proof.dump(what), eventText(step));
    }
    const result = await page.evaluate(async () => {
      const { engine, records } = window.zampo;
      engine.endRecording();
      await records.settled();
      const list = await records.list();
      return {
        lines: window.proof.lines,
        finalLine: window.proof.finalLine,
        records: await Promise.all(list.map((r) => records.text(r.name))),
      };
    });
    assert.deepEqual(page.consoleErrors, []);
    return { ...result, page, server, browser };
  } catch (error) {
    await browser.close();
    await server.close();
    throw error;
  }
}

function playOnTheDesktop(scriptFile) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'zampo-proof-'));
  const run = spawnSync(desktopDriver, [scriptFile, out, String(startEpochMs)], {
    encoding: 'utf8',
    timeout: 60000,
    env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
  });
  assert.equal(run.status, 0, `${desktopDriver}: ${run.stderr}`);
  const read = (name) => fs.readFileSync(path.join(out, name), 'utf8');
  const result = {
    lines: read('states.txt').split('\n').slice(0, -1),
    record: read('record.replay'),
    finalLine: read('final.txt').trimEnd(),
  };
  fs.rmSync(out, { recursive: true, force: true });
  return result;
}

// The first line where two runs part ways, with the elements and values that differ.
function firstDifference(desktop, page) {
  for (let i = 0; i < Math.max(desktop.length, page.length); i++) {
    if (desktop[i] === page[i]) continue;
    return `line ${i + 1}:\n  desktop ${desktop[i]}\n  page    ${page[i]}`;
  }
  return null;
}

test('the scripts are there', { timeout: 5000 }, () => {
  assert.deepEqual(scripts, ['buttons.script', 'controller.script', 'game.script']);
});

for (const name of scripts) {
  test(`${name}: the same screens after every handler and the same record on the desktop and the page`, { timeout: 150000 }, async () => {
    assert.ok(fs.existsSync(desktopDriver), `${desktopDriver} is built with the desktop program (ZAMPO_NATIVE_BUILD names its build)`);
    const scriptFile = path.join(scriptFolder, name);
    const desktop = playOnTheDesktop(scriptFile);
    const page = await playInThePage(fs.readFileSync(scriptFile, 'utf8'));
    try {
      console.log(`${desktop.lines.length} lines, a record of ${desktop.record.length} bytes`);
      assert.equal(page.lines.length, desktop.lines.length, firstDifference(desktop.lines, page.lines) ?? 'line counts');
      assert.equal(firstDifference(desktop.lines, page.lines), null);
      assert.equal(page.records.length, 1, 'one game recorded');
      assert.equal(page.records[0], desktop.record, 'the records, byte for byte');
      assert.match(desktop.record, /\nend (game-over|acl) /);
      assert.equal(page.finalLine, desktop.finalLine);

      // The page's record verifies with the desktop program's --verify.
      const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'zampo-proof-')), 'page.replay');
      fs.writeFileSync(file, page.records[0]);
      const verify = spawnSync(desktopProgram, ['--verify', file], { encoding: 'utf8', timeout: 30000 });
      fs.rmSync(path.dirname(file), { recursive: true, force: true });
      assert.equal(verify.status, 0, verify.stdout + verify.stderr);
      assert.match(verify.stdout, /\nverified\n?$/);

      // The desktop's record watched in the page: it ends on the screen the desktop showed as its game ended.
      const watched = await page.page.evaluate(async (recordText) => {
        const { watchRecord } = await import('/src/watch.js');
        const { engine, view } = window.zampo;
        let t = window.scriptClock.get();
        const said = [];
        const done = watchRecord(
          { module: engine.module, view, engine, showMessage: async (m) => said.push(m), now: () => t },
          recordText,
        );
        t += 10 * 60 * 1000; // well past the record's end
        const bar = document.querySelector('.replay-bar');
        for (let i = 0; i < 2000 && !bar.classList.contains('ended'); i++) await new Promise((r) => setTimeout(r, 5));
        let line = '';
        for (const e of engine.elements) {
          if (!view.engine.visible(e.id)) continue;
          const picture = view.engine.picture(e.id);
          line += ` ${e.id}`;
          if (picture !== e.id) line += `:${picture}`;
        }
        window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
        return { ended: bar.classList.contains('ended'), line, said, result: await done };
      }, desktop.record);
      assert.deepEqual(watched.said, []);
      assert.ok(watched.ended, 'the replay reached its end');
      assert.equal(watched.line, desktop.finalLine.split(' |').at(-1), 'the screen at the end of the watched record');
      assert.equal(watched.result.score, Number(/ score (\d+)\n?$/.exec(desktop.record)[1]));
    } finally {
      await page.browser.close();
      await page.server.close();
    }
  });
}
