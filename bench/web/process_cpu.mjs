// Prints the CPU the browser spends on the page in play, from outside (nothing
// is asserted): the user and system time of every process of the browser,
// read from /proc before and after some seconds of Game A played by the bench
// player (bench/web/bench_player.js), in % of one core, the browser's busiest
// process apart; beside it the player's own time. In Chromium and Firefox
// (headless, no GPU), the same run.
//
//   node bench/web/process_cpu.mjs [chromium|firefox|both] [seconds of play]
//
// The site is build-web/site (or $ZAMPO_SITE). An idle browser on an empty page,
// then the page with the closed device shown (no tick runs), are measured
// first for comparison.
import fs from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { startServer, siteRoot } = await import(path.join(root, 'web/tests/harness.mjs'));
const { launch, sleep, startPage } = await import(path.join(root, 'bench/web/bench_common.mjs'));
const which = process.argv[2] ?? 'both';
const playSeconds = Number(process.argv[3] ?? 30);
const tick = 100; // clock ticks per second of /proc's times (USER_HZ)

// Every process under pid (itself included): pid → utime + stime in clock ticks.
async function treeTimes(pid) {
  const parents = new Map();
  const times = new Map();
  for (const entry of await fs.readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = await fs.readFile(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      times.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch {
      // gone meanwhile
    }
  }
  const inTree = (p) => {
    for (let at = p; at > 1; at = parents.get(at) ?? 0) if (at === pid) return true;
    return false;
  };
  return new Map([...times].filter(([p]) => inTree(p)));
}

// % of one core over seconds, for the whole tree and its busiest process.
async function over(pid, seconds) {
  const before = await treeTimes(pid);
  const start = Date.now();
  await sleep(seconds * 1000);
  const after = await treeTimes(pid);
  const wall = (Date.now() - start) / 1000;
  let all = 0;
  let busiest = 0;
  for (const [p, t] of after) {
    const used = t - (before.get(p) ?? 0);
    all += used;
    busiest = Math.max(busiest, used);
  }
  const pct = (ticks) => ((100 * ticks) / tick / wall).toFixed(2);
  return { all: pct(all), busiest: pct(busiest), wall };
}

async function measure(kind, server) {
  const browser = await launch(kind);
  try {
    const pid = browser.process().pid;
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 700 });
    await page.goto('about:blank');
    await sleep(3000);
    const idle = await over(pid, 10);
    await startPage(page, server);
    await sleep(2000);
    const shown = await over(pid, 10);
    await page.evaluate(() => {
      const script = document.createElement('script');
      script.type = 'module';
      script.src = '/bench_player.js';
      document.head.append(script);
    });
    await page.waitForFunction(() => window.benchPlayer, { timeout: 5000 });
    // Measured from the end of the intro.
    await page.waitForFunction(() => window.zampo.engine.state().controlsEnabled, { timeout: 20000, polling: 200 });
    const start = await page.evaluate(() => ({ ...window.benchPlayer }));
    const played = await over(pid, playSeconds);
    const end = await page.evaluate(() => ({ ...window.benchPlayer, score: window.zampo.engine.state().score }));
    const player = ((100 * (end.ms - start.ms)) / 1000 / played.wall).toFixed(2);
    console.log(`== ${kind} (${await browser.version()}), every process of the browser, % of one core`);
    console.log(`  idle on about:blank, 10 s        all ${idle.all.padStart(6)} %  busiest process ${idle.busiest.padStart(6)} %`);
    console.log(`  the closed device shown, 10 s     all ${shown.all.padStart(6)} %  busiest process ${shown.busiest.padStart(6)} %`);
    console.log(
      `  Game A, ${playSeconds} s after its intro    all ${played.all.padStart(6)} %  busiest process ${played.busiest.padStart(6)} %  (the bench player's own ${player} %, ${end.ticks - start.ticks} ticks, score ${end.score})`,
    );
  } finally {
    await browser.close();
  }
}

const player = { body: await fs.readFile(path.join(root, 'bench/web/bench_player.js')) };
const server = await startServer({ root: siteRoot, files: { '/bench_player.js': player } });
try {
  for (const kind of which === 'both' ? ['chromium', 'firefox'] : [which]) await measure(kind, server);
} finally {
  await server.close();
}
