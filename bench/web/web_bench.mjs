// Prints the web edition's figures (nothing is asserted): the size of the
// code, the time from navigation to the launcher drawn, how late the game's
// beat ticks in headless Chromium against the desktop program's in the same
// run, and the page's CPU in play, beside the browser's own for as many frames.
//
//   node bench/web/web_bench.mjs [seconds of play]    (./tools/web.sh --bench runs it)
//
// The site is build-web/site (or $ZAMPO_SITE); the desktop's figure needs
// build/bench/bench_play_timing (or $ZAMPO_PLAY_TIMING), else it is left out.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { launchBrowser, newPage, startServer, siteRoot } = await import(path.join(root, 'web/tests/harness.mjs'));
const { quantile, startPage } = await import(path.join(root, 'bench/web/bench_common.mjs'));
const playSeconds = Number(process.argv[2] ?? 30);

const ms = (v) => `${v.toFixed(2)} ms`;

// The renderer's main thread's time in a trace, by event name: the self time
// of each complete event (its duration less its children's), largest first.
function printTrace(trace, seconds) {
  const events = trace.traceEvents ?? trace;
  const main = events.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  if (!main) return;
  const own = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && e.dur !== undefined);
  own.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const self = new Map();
  const counts = new Map();
  const stack = [];
  for (const e of own) {
    while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) stack.pop();
    const parent = stack.at(-1);
    if (parent) self.set(parent.name, (self.get(parent.name) ?? 0) - e.dur);
    self.set(e.name, (self.get(e.name) ?? 0) + e.dur);
    counts.set(e.name, (counts.get(e.name) ?? 0) + 1);
    stack.push(e);
  }
  console.log(`== the main thread's time in the trace, by event (self time, % of ${seconds.toFixed(1)} s)`);
  for (const [name, us] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 16)) {
    console.log(`  ${name.padEnd(40)} ${((100 * us) / 1e6 / seconds).toFixed(2).padStart(6)} %  ${String(counts.get(name)).padStart(6)} times`);
  }
}

// The page's script by function, from a sampled CPU profile: each function's
// self time (samples in it, at their intervals), largest first.
function printProfile(profile, seconds) {
  const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  for (let i = 0; i < profile.samples.length; i += 1) {
    const node = nodes.get(profile.samples[i]);
    const { functionName, url, lineNumber } = node.callFrame;
    const name = `${functionName || '(anonymous)'} ${url.split('/').pop()}:${lineNumber + 1}`;
    if (functionName === '(idle)' || functionName === '(program)') continue;
    self.set(name, (self.get(name) ?? 0) + (profile.timeDeltas[i] ?? 0));
  }
  console.log(`== the page's script by function (self time, % of ${seconds.toFixed(1)} s)`);
  for (const [name, us] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 20)) {
    console.log(`  ${name.padEnd(56)} ${((100 * us) / 1e6 / seconds).toFixed(2).padStart(6)} %`);
  }
}

// ---- size ------------------------------------------------------------------
console.log('== code size (raw / gzip -9)');
const src = path.join(siteRoot, 'src');
let total = [0, 0];
for (const file of fs.readdirSync(src).sort()) {
  const bytes = fs.readFileSync(path.join(src, file));
  const gz = zlib.gzipSync(bytes, { level: 9 }).length;
  total = [total[0] + bytes.length, total[1] + gz];
  console.log(`  ${file.padEnd(20)} ${String(bytes.length).padStart(8)} B  ${String(gz).padStart(7)} B`);
}
console.log(`  ${'all code'.padEnd(20)} ${String(total[0]).padStart(8)} B  ${String(total[1]).padStart(7)} B  (${(total[1] / 1024).toFixed(1)} KiB gzip)`);

// The floor under the page's figure: a page of nothing but a canvas of the
// same size, one small square of it changed per frame at the game's rate of
// frames. What it costs is the browser's own work for that many frames.
const floorPage = `<!doctype html><html><body style="margin:0"><canvas></canvas><script>
const q = new URLSearchParams(location.search);
const canvas = document.querySelector('canvas');
canvas.width = Number(q.get('width'));
canvas.height = Number(q.get('height'));
const c = canvas.getContext('2d');
c.fillStyle = '#c8cdb4';
c.fillRect(0, 0, canvas.width, canvas.height);
let n = 0;
const frame = () => {
  n += 1;
  c.fillStyle = n % 2 ? '#202020' : '#c8cdb4';
  c.fillRect(40, 40, 20, 20);
};
setInterval(() => requestAnimationFrame(frame), 1000 / Number(q.get('rate')));
</script></body></html>`;
const playerScript = { body: fs.readFileSync(path.join(root, 'bench/web/bench_player.js')), type: 'text/javascript' };
const server = await startServer({
  root: siteRoot,
  files: { '/bench-floor.html': { body: floorPage, type: 'text/html' }, '/bench_player.js': playerScript },
});
const browser = await launchBrowser();
try {
  // ---- launcher ------------------------------------------------------------
  const runs = [];
  for (let i = 0; i < 7; i += 1) {
    const page = await newPage(browser);
    await page.goto(`${server.url}/`);
    await page.waitForFunction(() => window.zampo?.launcherDrawn, { timeout: 20000 });
    runs.push(await page.evaluate(() => window.zampo.launcherDrawn));
    await page.close();
  }
  console.log(`== navigation to the launcher drawn, localhost, ${runs.length} loads`);
  console.log(`  median ${ms(quantile(runs, 0.5))}  min ${ms(Math.min(...runs))}  max ${ms(Math.max(...runs))}`);

  // ---- play ----------------------------------------------------------------
  // BENCH_ZOOM=1 (or 2, or fit) plays at that zoom; else the page's own choice (fit at 800 x 700).
  const page = await newPage(browser);
  await startPage(page, server, process.env.BENCH_ZOOM ? `?zoom=${process.env.BENCH_ZOOM}` : '');
  await page.evaluate(() => {
    const names = window.zampo.engine.module.timerNames();
    const beat = Array.from({ length: names.length }, (_, i) => names[i]).indexOf('TimerGioco');
    window.late = { beat: [], all: [] };
    window.benchTick = (id, due, now) => {
      window.late.all.push(now - due);
      if (id === beat) window.late.beat.push(now - due);
    };
    const script = document.createElement('script');
    script.type = 'module';
    script.src = '/bench_player.js';
    document.head.append(script);
  });
  await page.waitForFunction(() => window.benchPlayer, { timeout: 5000 });
  // Measured from the end of the intro.
  await page.waitForFunction(() => window.zampo.engine.state().controlsEnabled, { timeout: 20000 });
  // BENCH_PANEL=0,0 (PanelGhost, PanelResponse) measures another look than the stored one.
  const panelLook = process.env.BENCH_PANEL ? process.env.BENCH_PANEL.split(',').map(Number) : null;
  await page.evaluate((look) => {
    window.late.beat.length = 0;
    window.late.all.length = 0;
    // Each frame's drawing, fades of the panel's look included.
    const { view } = window.zampo;
    if (look) view.panel.setValues(...look);
    const flush = view.flush.bind(view);
    window.frames = [];
    let flushEnd = -Infinity;
    view.flush = () => {
      const start = performance.now();
      flush();
      flushEnd = performance.now();
      window.frames.push(flushEnd - start);
    };
    // A fade frame mixed at a fitted size is a frame too, unless the flush just before drew the rest of it.
    const mix = view.mixes?.draw.bind(view.mixes);
    if (mix) view.mixes.draw = (ids) => {
      const start = performance.now();
      mix(ids);
      if (ids.length && start - flushEnd > 1) window.frames.push(performance.now() - start);
      else if (ids.length) window.frames[window.frames.length - 1] += performance.now() - start;
    };
    window.benchPlayer.ms = 0;
  }, panelLook);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const metric = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  // BENCH_TRACE=file also records a Chrome trace of the play (which costs CPU of its own)
  // and prints the page's main thread's time by the trace's event names.
  const tracePath = process.env.BENCH_TRACE;
  if (tracePath) {
    await page.tracing.start({
      path: tracePath,
      categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'cc', 'v8.execute', 'toplevel', 'gpu'],
    });
  }
  // BENCH_PROFILE=1 also samples the page's script and prints its functions by self time.
  const profiling = Boolean(process.env.BENCH_PROFILE);
  if (profiling) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
    await cdp.send('Profiler.start');
  }
  const before = await metric();
  const wallStart = Date.now();
  await new Promise((resolve) => setTimeout(resolve, playSeconds * 1000));
  const after = await metric();
  if (profiling) printProfile((await cdp.send('Profiler.stop')).profile, (Date.now() - wallStart) / 1000);
  if (tracePath) {
    await page.tracing.stop();
    printTrace(JSON.parse(fs.readFileSync(tracePath, 'utf8')), (Date.now() - wallStart) / 1000);
  }
  const wall = (Date.now() - wallStart) / 1000;
  const late = await page.evaluate(() => window.late);
  const playerMs = await page.evaluate(() => window.benchPlayer.ms);
  // The page's clock is coarsened by the browser: lateness below its step reads as 0.
  const step = await page.evaluate(() => {
    let smallest = Infinity;
    let last = performance.now();
    for (let i = 0; i < 200000; i += 1) {
      const now = performance.now();
      if (now > last) smallest = Math.min(smallest, now - last);
      last = now;
    }
    return smallest;
  });
  const score = await page.evaluate(() => window.zampo.engine.state().score);
  console.log(`== beat lateness in headless Chromium, ${playSeconds} s of Game A after its intro (bench player, score ${score})`);
  console.log(`  TimerGioco  ${late.beat.length} ticks  median ${ms(quantile(late.beat, 0.5))}  p99 ${ms(quantile(late.beat, 0.99))}  max ${ms(Math.max(...late.beat))}`);
  console.log(`  (the page's clock steps by ${ms(step)})`);
  console.log(`  all timers  ${late.all.length} ticks  median ${ms(quantile(late.all, 0.5))}  p99 ${ms(quantile(late.all, 0.99))}  max ${ms(Math.max(...late.all))}`);
  const frames = await page.evaluate(() => window.frames);
  const look = await page.evaluate(() => window.zampo.view.panel.values.join(', '));
  const shown = await page.evaluate(() => window.zampo.view.size);
  console.log(`== frames drawn in play, panel look (PanelGhost, PanelResponse) ${look}, shown ${shown.width} x ${shown.height}${shown.whole ? '' : ' (fitted)'}`);
  console.log(`  ${frames.length} frames over ${playSeconds} s  median ${ms(quantile(frames, 0.5))}  p99 ${ms(quantile(frames, 0.99))}  max ${ms(Math.max(...frames))}`);
  console.log('== CPU of the page in play (main thread busy, from the DevTools metrics)');
  const task = after.TaskDuration - before.TaskDuration;
  const script = after.ScriptDuration - before.ScriptDuration;
  const player = playerMs / 1000;
  console.log(`  tasks ${((100 * task) / wall).toFixed(1)} %  of which script ${((100 * script) / wall).toFixed(1)} %  over ${wall.toFixed(1)} s`);
  console.log(`  less the bench player's own ${((100 * player) / wall).toFixed(2)} %: the page ${((100 * (task - player)) / wall).toFixed(1)} %`);
  await page.close();

  // ---- the floor: the browser's own work for as many frames -------------------
  const rate = frames.length / wall;
  if (rate > 0) {
    const floor = await newPage(browser);
    await floor.goto(`${server.url}/bench-floor.html?rate=${rate}&width=${shown.width}&height=${shown.height}`);
    const floorCdp = await floor.createCDPSession();
    await floorCdp.send('Performance.enable');
    const floorMetric = async () =>
      Object.fromEntries((await floorCdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const seconds = Math.min(playSeconds, 10);
    const start = await floorMetric();
    const floorStart = Date.now();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const end = await floorMetric();
    const floorWall = (Date.now() - floorStart) / 1000;
    const floorTask = (100 * (end.TaskDuration - start.TaskDuration)) / floorWall;
    console.log(`== the floor: a canvas of ${shown.width} x ${shown.height} changed ${rate.toFixed(1)} times a second, nothing else, over ${floorWall.toFixed(1)} s`);
    console.log(`  tasks ${floorTask.toFixed(1)} %: the page's own above it ${((100 * (task - player)) / wall - floorTask).toFixed(1)} %`);
    await floor.close();
  }
} finally {
  await browser.close();
  await server.close();
}

// ---- the desktop program, same machine, same run ------------------------------
const desktop = process.env.ZAMPO_PLAY_TIMING ?? path.join(root, 'build/bench/bench_play_timing');
console.log('== the desktop program (bench_play_timing, Qt offscreen)');
if (fs.existsSync(desktop)) {
  const run = spawnSync(desktop, [String(playSeconds)], {
    env: { ...process.env, QT_QPA_PLATFORM: 'offscreen', SDL_AUDIODRIVER: 'dummy' },
    encoding: 'utf8',
    timeout: (playSeconds + 150) * 1000,
  });
  for (const line of (run.stdout ?? '').split('\n')) if (line.trim()) console.log(`  ${line}`);
  if (run.status !== 0) console.log(`  (exit ${run.status ?? run.signal}) ${run.stderr ?? ''}`.trim());
} else {
  console.log(`  ${desktop} is not built: cmake --build build --target bench_play_timing`);
}
