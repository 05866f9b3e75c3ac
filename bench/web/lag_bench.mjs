// Prints the page's lag (nothing is asserted): from an input or a game tick to
// the first animation frame that shows it, measured from outside the page's
// drawing. A poller reads the whole device canvas once per animation frame,
// right after the frame's rendering (a message posted from its frame
// callback), and keeps a checksum of it with the frame's time (when its
// callbacks ran); a change is shown by the first frame whose checksum differs
// from the last one read before the input or the tick. Inputs are the browser's own (the driver's
// mouse and keys), stamped by their event.timeStamp; ticks by the time they
// were due. One frame is 16.7 ms at 60 Hz.
//
//   node bench/web/lag_bench.mjs [chromium|firefox|both] [seconds of play]
//
// The poller is bench/web/lag_poller.js, served beside the page.
// Phases, per browser: the lid clicked open; Game A clicked (its intro's
// steps are ticks); keys in play (left and right alternately, each pressed
// when no tick is due for a while, so that the change is the key's); then the
// game started again by the engine's pointer calls from a script (no browser
// input) for its intro's steps, to tell the mouse's path from the engine's.
// The site is build-web/site (or $ZAMPO_SITE).
import fs from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { startServer, siteRoot } = await import(path.join(root, 'web/tests/harness.mjs'));
const { launch, quantile, sleep, startPage } = await import(path.join(root, 'bench/web/bench_common.mjs'));
const which = process.argv[2] ?? 'both';
const playSeconds = Number(process.argv[3] ?? 20);

const f1 = (v) => (Number.isFinite(v) ? v.toFixed(1).padStart(6) : '     -');

// The lag of each event { t, bound, late } (the next event's time bounds the
// search; late, for a tick, how long after its time the browser ran it): the
// first frame after the last one read before t whose checksum differs from it,
// minus t; events that changed nothing visible are left out. Besides the
// time, how many frames began (their callbacks ran) after the event, or after
// the tick ran, before the one that shows it: 0 is the next frame, the best a
// page can do.
function lags(frames, events) {
  const out = [];
  out.missed = 0;
  out.missedAfterRun = 0;
  out.detail = [];
  for (const { t, bound, late = 0 } of events) {
    let base = -1;
    for (let i = 0; i < frames.length && frames[i].read < t; i += 1) base = i;
    if (base < 0) continue;
    for (let j = base + 1; j < frames.length && frames[j].read < bound; j += 1) {
      if (frames[j].h !== frames[base].h) {
        const begun = (from) => frames.slice(base + 1, j).filter((f) => f.t >= from).length;
        out.push(frames[j].t - t);
        if (begun(t) > 0) {
          out.missed += 1;
          out.detail.push(`${(frames[j].t - t).toFixed(1)}${late ? ` (ran ${late.toFixed(1)} late)` : ''}`);
        }
        if (begun(t + late) > 0) out.missedAfterRun += 1;
        break;
      }
    }
  }
  return out;
}

function report(label, values) {
  const shown = `${String(values.length).padStart(4)} changes  median ${f1(quantile(values, 0.5))}  p90 ${f1(quantile(values, 0.9))}  max ${f1(Math.max(...values))} ms`;
  const missed = `  after the next frame ${values.missed}${values.missed ? ` (${values.missedAfterRun} after the tick ran: ${values.detail.join(', ')})` : ''}`;
  console.log(`  ${label.padEnd(38)}${shown}${missed}`);
}

// Ticks due within 2 ms of each other are one event; each is bounded by the next event of any kind.
function tickEvents(ticks, from, to, others) {
  const dues = [...new Set(ticks.filter((k) => k.due >= from && k.due < to).map((k) => k.due))].sort((a, b) => a - b);
  const groups = [];
  for (const due of dues) if (!groups.length || due - groups.at(-1) > 2) groups.push(due);
  const all = [...groups, ...others].sort((a, b) => a - b);
  const lateness = (t) => Math.max(...ticks.filter((k) => k.due >= t && k.due <= t + 2).map((k) => k.now - k.due));
  return groups.map((t) => ({ t, bound: all.find((x) => x > t + 0.5) ?? Infinity, late: lateness(t) }));
}

async function clickElement(page, name, rest = 50) {
  const point = await page.evaluate((n) => {
    const e = window.zampo.engine.elementNamed(n);
    const box = document.getElementById('device').getBoundingClientRect();
    return [box.left + ((e.left + e.width / 2) * box.width) / 380, box.top + ((e.top + e.height / 2) * box.height) / 580];
  }, name);
  await page.mouse.move(point[0], point[1]);
  await sleep(rest);
  await page.mouse.down();
  await sleep(60);
  await page.mouse.up();
}

async function measure(kind, server) {
  const browser = await launch(kind);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 700 });
    await startPage(page, server);
    await sleep(300);
    // A script of the page's own (served beside it), as code run by the driver is slower to read pixels in Firefox.
    await page.evaluate(() => {
      const script = document.createElement('script');
      script.type = 'module';
      script.src = '/lag_poller.js';
      document.head.append(script);
    });
    await page.waitForFunction(() => window.lag, { timeout: 5000 });
    await sleep(300);
    const marks = {};
    const now = () => page.evaluate(() => performance.now());

    marks.lid = await now();
    await clickElement(page, 'Sh_Open');
    await sleep(500);
    marks.introByMouse = await now();
    await clickElement(page, 'Puls_GameA');
    await page.waitForFunction(() => window.zampo.engine.state().controlsEnabled, { timeout: 30000, polling: 50 });
    marks.play = await now();
    const end = Date.now() + playSeconds * 1000;
    let step = 0;
    while (Date.now() < end) {
      // Keys and Game A's button (its face is pressed in and out, a game running or not) in turn,
      // each only when no tick is due within 150 ms or was due in the last 80 ms.
      const ready = await page.evaluate(() => {
        const { engine } = window.zampo;
        if (!engine.state().controlsEnabled) return false;
        const t = performance.now();
        const soon = engine.timerSnapshot().some((timer) => timer.armed && timer.due - t < 150);
        const last = window.lag.ticks.at(-1);
        return !soon && !(last && t - last.due < 80);
      });
      if (!ready) {
        await sleep(15);
        continue;
      }
      if (step % 2 === 1) {
        await clickElement(page, 'Puls_GameA', 0);
      } else {
        const key = step % 4 === 0 ? 'ArrowRight' : 'ArrowLeft';
        await page.keyboard.down(key);
        await sleep(40);
        await page.keyboard.up(key);
      }
      step += 1;
      await sleep(250);
    }
    marks.playEnd = await now();
    // The game ended from a script, then started again by the engine's own pointer calls.
    await page.evaluate(() => {
      const { engine } = window.zampo;
      const click = (name) => {
        const e = engine.elementNamed(name);
        engine.pointerDown(e.left + 1, e.top + 1, 0, 1);
        engine.pointerUp(e.left + 1, e.top + 1, 0, 0);
      };
      click('Sh_ACL');
    });
    await sleep(500);
    marks.introByScript = await now();
    await page.evaluate(() => {
      const { engine } = window.zampo;
      const e = engine.elementNamed('Puls_GameA');
      engine.pointerDown(e.left + 1, e.top + 1, 0, 1);
      engine.pointerUp(e.left + 1, e.top + 1, 0, 0);
    });
    await page.waitForFunction(() => window.zampo.engine.state().controlsEnabled, { timeout: 30000, polling: 50 });
    marks.end = await now();
    await sleep(200);
    const lag = await page.evaluate(() => window.lag);
    const inputTimes = lag.inputs.map((i) => i.t);
    const inputsOf = (types, from, to) =>
      lag.inputs
        .filter((i) => types.includes(i.type) && i.t >= from && i.t < to)
        .map((i) => ({ t: i.t, bound: Math.min(...lag.inputs.map((x) => x.t).filter((x) => x > i.t + 0.5), Infinity) }));
    console.log(`== ${kind} (${await browser.version()}): lag from the event to the first frame showing it`);
    const firstFrames = lag.frames.filter((fr) => fr.t >= marks.play && fr.t < marks.playEnd);
    const interval = quantile(
      firstFrames.slice(1).map((fr, i) => fr.t - firstFrames[i].t),
      0.5,
    );
    console.log(`  (frames every ${interval.toFixed(1)} ms in play; the poller read the canvas in ${(lag.pollMs / lag.frames.length).toFixed(2)} ms a frame)`);
    report('lid: mouse press/release', lags(lag.frames, inputsOf(['pointerdown', 'pointerup'], marks.lid, marks.introByMouse)));
    report('Game A: mouse press/release', lags(lag.frames, inputsOf(['pointerdown', 'pointerup'], marks.introByMouse, marks.play)));
    report('intro steps, started by the mouse', lags(lag.frames, tickEvents(lag.ticks, marks.introByMouse, marks.play, inputTimes)));
    report('keys in play (key down)', lags(lag.frames, inputsOf(['keydown'], marks.play, marks.playEnd)));
    report('mouse in play (Game A press/release)', lags(lag.frames, inputsOf(['pointerdown', 'pointerup'], marks.play, marks.playEnd)));
    report('game ticks in play', lags(lag.frames, tickEvents(lag.ticks, marks.play, marks.playEnd, inputTimes)));
    report('intro steps, started by a script', lags(lag.frames, tickEvents(lag.ticks, marks.introByScript, marks.end, inputTimes)));
  } finally {
    await browser.close();
  }
}

const poller = { body: await fs.readFile(path.join(root, 'bench/web/lag_poller.js')) };
const server = await startServer({ root: siteRoot, files: { '/lag_poller.js': poller } });
try {
  for (const kind of which === 'both' ? ['chromium', 'firefox'] : [which]) await measure(kind, server);
} finally {
  await server.close();
}
