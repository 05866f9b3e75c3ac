// The page against the real hall of fame: zampo-hall from the native build,
// on a free port, with a database of its own and the built site. A game
// played in the page with keys (on a clock the test moves, so that the game
// over comes at once) is submitted from the Records list under a name asked
// once, shows on the hall's board, and watched from there ends on the screen
// the game ended on. The address the hall answers for it opens the page,
// which plays that entry after PLAY and then shows it marked on the board. A
// record made by the desktop program and sent with its --submit joins the
// same board.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, newPage, siteRoot, repoRoot } from '../harness.mjs';
import { elementPoint, pressPlay, until } from './device_page.mjs';

const nativeBuild = path.resolve(process.env.ZAMPO_NATIVE_BUILD ?? path.join(repoRoot, 'build'));
const hallProgram = path.join(nativeBuild, 'hall', 'zampo-hall');
const desktopProgram = path.join(nativeBuild, 'run', 'zampo');
const desktopDriver = path.join(nativeBuild, 'tests', 'proof', 'desktop_proof');
const built = fs.existsSync(hallProgram);

// zampo-hall on any free port; resolves with its address once it listens.
async function startHall(folder) {
  const child = spawn(
    hallProgram,
    ['--listen', '127.0.0.1:0', '--db', `sqlite:${path.join(folder, 'hall.sqlite')}`, '--site', siteRoot],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  let said = '';
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`zampo-hall did not start: ${said}`)), 10000);
    const look = (chunk) => {
      said += chunk;
      const m = /listening on (http:\/\/[^/\s]+)\//.exec(said);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    child.on('exit', (code) => reject(new Error(`zampo-hall exited (${code}): ${said}`)));
  });
  return {
    url,
    stop: () =>
      new Promise((resolve) => {
        child.removeAllListeners('exit');
        child.on('exit', resolve);
        child.kill('SIGTERM');
      }),
  };
}

// Before the page's scripts: performance.now and Date on a clock the test
// sets, and counts of the input events the page has been sent.
// Each look at the clock finds it a microsecond on, as a real clock moves on
// while a handler runs: the game reseeds its draws from the time until a draw
// differs, which on a standing clock would never end.
function installClock(startEpoch) {
  let now = 0;
  window.scriptClock = { set: (ms) => (now = Math.max(now, ms)), get: () => now };
  Object.defineProperty(Performance.prototype, 'now', { value: () => (now += 0.001), configurable: true });
  const RealDate = Date;
  window.Date = class extends RealDate {
    constructor(...args) {
      if (args.length === 0) super(startEpoch + now);
      else super(...args);
    }
    static now() {
      return startEpoch + now;
    }
  };
  window.seenEvents = {};
  for (const type of ['keydown', 'keyup', 'pointerdown', 'pointerup']) {
    window.seenEvents[type] = 0;
    window.addEventListener(type, () => (window.seenEvents[type] += 1), true);
  }
}

// The device's screen as its visible elements and the pictures they show.
function screenOf() {
  const { engine, view } = window.zampo;
  let line = '';
  for (const e of engine.elements) {
    if (!view.engine.visible(e.id)) continue;
    const picture = view.engine.picture(e.id);
    line += ` ${e.id}`;
    if (picture !== e.id) line += `:${picture}`;
  }
  return line;
}

// After PLAY: the engine's ticks run when the test moves the clock, each at
// its time; the screen is kept as it stood when the game's record ended.
function takeTheTimers(screenSource) {
  const screen = new Function(`return (${screenSource})()`);
  const { engine } = window.zampo;
  const driver = { due: null, finalScreen: null, wasRecording: engine.recording };
  window.driver = driver;
  const look = () => {
    if (driver.finalScreen === null && driver.wasRecording && !engine.recording) driver.finalScreen = screen();
    driver.wasRecording = engine.recording;
  };
  engine.timers.waker.cancel();
  engine.timers.wakeAt = (due) => (driver.due = due < 0 ? null : due);
  engine.inputTimers.waker.cancel();
  engine.inputTimers.wakeAt = () => {};
  engine.timers.observe = () => look();
  const run = () => {
    engine.timers.run();
    look();
  };
  run();
  driver.runTo = (t) => {
    for (let n = 0; driver.due !== null && driver.due < t; n += 1) {
      if (n > 100000) throw new Error(`the ticks due before ${t} never end: ${driver.due} ${JSON.stringify(engine.state())}`);
      window.scriptClock.set(driver.due);
      run();
    }
    window.scriptClock.set(t);
    look();
  };
}

async function sent(page, type, action) {
  const before = await page.evaluate((t) => window.seenEvents[t], type);
  await action();
  await page.waitForFunction((t, n) => window.seenEvents[t] > n, { polling: 5, timeout: 5000 }, type, before);
}

// A game of Game A played with the keys at a person's pace until it scored
// twice, then left to its misses; resolves with its score and the screen
// at its end.
async function playAGame(page) {
  let t = 0;
  const runTo = (ms) => page.evaluate((x) => window.driver.runTo(x), ms);
  // The lid opened by its tab, then GAME A pressed and released.
  for (const name of ['Sh_Open', 'Puls_GameA']) {
    await runTo((t += 300));
    const { x, y } = await elementPoint(page, name);
    await page.mouse.move(x, y);
    await sent(page, 'pointerdown', () => page.mouse.down());
    await runTo((t += 150));
    await sent(page, 'pointerup', () => page.mouse.up());
  }
  await runTo((t += 100));
  const started = await page.evaluate(() => ({ ...window.zampo.engine.state(), recording: window.zampo.engine.recording }));
  assert.ok(started.gameRunning && started.recording, `Game A started: ${JSON.stringify(started)}`);
  let row4Seen = false;
  for (let look = 0; look < 2000; look += 1) {
    // A look every 170 to 250 ms; a strike only at a note seen in row 4 at the look before.
    await runTo((t += 170 + ((look * 37) % 80)));
    const s = await page.evaluate(() => {
      const { engine } = window.zampo;
      const state = engine.state();
      const row4 = [1, 2, 3, 4].filter((lane) => engine.visible(engine.elementNamed(`Im_Nota${lane}4`).id));
      return { ...state, row4, recording: engine.recording };
    });
    if (!s.gameRunning && !s.recording) return { score: s.score, t };
    if (!s.controlsEnabled || s.score >= 2) continue;
    const inFront = s.row4.includes(s.zampoPos);
    let key = null;
    if (inFront && row4Seen) key = 'Control';
    else if (!inFront && s.row4.length > 0) key = s.row4[0] < s.zampoPos ? 'ArrowLeft' : 'ArrowRight';
    row4Seen = inFront;
    if (!key) continue;
    await sent(page, 'keydown', () => page.keyboard.down(key));
    await runTo((t += 60));
    await sent(page, 'keyup', () => page.keyboard.up(key));
    if (key === 'Control') row4Seen = false;
  }
  throw new Error('the game did not end');
}

// Plays the replay now shown to its end by moving the clock well past it;
// resolves with the screen it ended on.
async function watchToTheEnd(page) {
  await page.waitForSelector('.replay-bar');
  await page.evaluate(() => window.scriptClock.set(window.scriptClock.get() + 30 * 60 * 1000));
  await page.waitForSelector('.replay-bar.ended', { timeout: 20000 });
  const screen = await page.evaluate(screenOf);
  await page.keyboard.press('Escape');
  await until(async () => (await page.$('.replay-bar')) === null, 5000, 'the replay closed');
  return screen;
}

async function openThePage(browser, address) {
  const page = await newPage(browser, { width: 900, height: 800 });
  await page.emulateTimezone('UTC');
  await page.evaluateOnNewDocument(installClock, Date.now());
  await page.goto(address);
  await page.waitForSelector('.launcher .Puls_Play', { timeout: 15000 });
  await pressPlay(page);
  return page;
}

const boardRows = (page) =>
  page.$$eval('.hall-board table[data-variant=A] tbody tr', (trs) =>
    trs.map((tr) => ({
      id: tr.dataset.id,
      marked: tr.className === 'marked',
      cells: [...tr.cells].slice(0, 3).map((c) => c.textContent),
    })),
  );

test(
  'a game played in the page, submitted, on the board, watched to its last screen; its address; a desktop record beside it',
  { timeout: 120000, skip: built ? false : `zampo-hall is not built in ${nativeBuild} (tools/install-deps.sh --hall)` },
  async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zampo-hall-e2e-'));
    const hall = await startHall(folder);
    const browser = await launchBrowser();
    try {
      const page = await openThePage(browser, `${hall.url}/`);
      await page.evaluate(takeTheTimers, screenOf.toString());
      const game = await playAGame(page);
      const finalScreen = await page.evaluate(() => window.driver.finalScreen);
      assert.ok(finalScreen, 'the screen at the end of the game was seen');
      console.log(`a game of score ${game.score}, over at ${game.t} ms`);

      // Submitted from the Records list: the name is asked once; the hall ranks it first.
      await page.evaluate(async () => {
        await window.zampo.records.settled();
        await window.zampo.openRecords();
      });
      await page.waitForSelector('.records:not([hidden]) .records-table tbody tr .records-submit');
      assert.equal(await page.$$eval('.records-table tbody tr', (rows) => rows.length), 1);
      await page.click('.records-table tbody tr .records-submit');
      await page.waitForSelector('.name-box .name-input');
      await page.type('.name-box .name-input', 'Pia B.');
      await page.keyboard.press('Enter');
      const report = () => page.$eval('.records-report', (pre) => pre.textContent);
      await until(async () => /^(Submitted|The hall)/.test(await report()), 20000, "the hall's answer");
      const answer = await report();
      const m = new RegExp(`^Submitted: rank 1\\.\\n${hall.url}/\\?entry=([0-9a-f]{24})$`).exec(answer);
      assert.ok(m, answer);
      const id = m[1];
      // The second submission of the same game asks no name and is refused by the hall in its words.
      await page.click('.records-table tbody tr .records-submit');
      await until(async () => (await report()).startsWith('The hall refused'), 20000, 'the refusal');
      assert.equal(await page.$('.name-box'), null);
      assert.equal(await report(), 'The hall refused the record (HTTP 409): this game has been submitted already');

      // On the board, watched from there: the same last screen.
      await page.click('.records .records-board');
      await page.waitForSelector(`.hall-board:not([hidden]) tr[data-id="${id}"]`);
      assert.deepEqual(await boardRows(page), [{ id, marked: false, cells: ['1', 'Pia B.', String(game.score)] }]);
      await page.click(`.hall-board tr[data-id="${id}"] .records-watch`);
      assert.equal(await watchToTheEnd(page), finalScreen, 'the watched record ends on the screen the game ended on');
      // The browser notes the refused second submission; nothing else went wrong.
      assert.deepEqual(page.consoleErrors.splice(0), [
        'Failed to load resource: the server responded with a status of 409 (Conflict)',
      ]);

      // The address the hall gave: a new page plays the entry after PLAY, then shows it marked on the board.
      const shared = await openThePage(browser, `${hall.url}/?entry=${id}`);
      assert.equal(await watchToTheEnd(shared), finalScreen);
      await shared.waitForSelector('.hall-board:not([hidden]) tr.marked');
      assert.deepEqual(await boardRows(shared), [{ id, marked: true, cells: ['1', 'Pia B.', String(game.score)] }]);
      assert.deepEqual(shared.consoleErrors, []);
      // An id the hall has not: said, and the board shown.
      const unknown = await openThePage(browser, `${hall.url}/?entry=ffffffffffffffffffffffff`);
      await unknown.waitForSelector('.message-box');
      assert.match(
        await unknown.$eval('.message-box', (b) => b.textContent),
        /The hall has no record ffffffffffffffffffffffff \(HTTP 404\)/,
      );
      await unknown.click('.message-box .message-ok');
      await unknown.waitForSelector(`.hall-board:not([hidden]) tr[data-id="${id}"]:not(.marked)`);

      // A desktop record, made by the desktop program's windows from the script the proof plays (on
      // the start time the script was written for) and sent with its --submit.
      const out = path.join(folder, 'desktop');
      fs.mkdirSync(out);
      const env = {
        ...process.env,
        QT_QPA_PLATFORM: 'offscreen',
        XDG_CONFIG_HOME: path.join(folder, 'config'),
        XDG_DATA_HOME: path.join(folder, 'data'),
      };
      const script = path.join(repoRoot, 'tests/proof/game.script');
      const made = spawnSync(desktopDriver, [script, out, String(Date.UTC(2026, 11, 19, 10, 0, 0))], {
        encoding: 'utf8',
        timeout: 60000,
        env,
      });
      assert.equal(made.status, 0, made.stderr);
      const file = path.join(out, 'record.replay');
      const submit = spawnSync(desktopProgram, ['--submit', file, '--to', `${hall.url}/`, '--name', 'Desk Top'], {
        encoding: 'utf8',
        timeout: 30000,
        env,
      });
      assert.equal(submit.status, 0, submit.stdout + submit.stderr);
      const d = new RegExp(`^Submitted: rank (\\d)\\.\\n${hall.url}/\\?entry=([0-9a-f]{24})\\n$`).exec(submit.stdout);
      assert.ok(d, submit.stdout);
      const desktopScore = Number(/ score (\d+)\n?$/.exec(fs.readFileSync(file, 'utf8'))[1]);
      await page.evaluate(() => window.zampo.openBoard());
      await page.waitForSelector(`.hall-board:not([hidden]) tr[data-id="${d[2]}"]`);
      const rows = await boardRows(page);
      assert.deepEqual(
        rows.map((r) => [r.id, r.cells[1], r.cells[2]]).sort(),
        [[id, 'Pia B.', String(game.score)], [d[2], 'Desk Top', String(desktopScore)]].sort(),
      );
      assert.deepEqual(rows.map((r) => r.cells[0]), ['1', '2']);
      assert.equal(rows.find((r) => r.id === d[2]).cells[0], d[1], 'the rank the desktop was told');
      assert.deepEqual(page.consoleErrors, []);
    } finally {
      await browser.close();
      await hall.stop();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  },
);
