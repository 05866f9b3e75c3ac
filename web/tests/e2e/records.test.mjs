// The page records every game with the engine's recorder, as the desktop
// does: a short game played here is listed in the Records window, downloads
// as a .replay file that the desktop program's --verify verifies, and
// verifies in the page with the same report; a desktop record opened from the
// disk or dropped onto the page verifies here too. Steps that need the game
// before them run in order on one page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, newPage, startServer, siteRoot, repoRoot, withPage } from '../harness.mjs';
import { openPage, pressPlay, clickElement, state, until, sleep, strikeANote } from './device_page.mjs';

const nativeBuild = process.env.ZAMPO_NATIVE_BUILD ?? path.join(repoRoot, 'build');
const zampo = path.join(nativeBuild, 'run', 'zampo');
const desktopRecords = [
  path.join(repoRoot, 'tests/engine/replay/records/release-build-loaded-paused.replay'),
  path.join(repoRoot, 'tests/fuzz/record_corpus/short-game.replay'),
];

// The desktop program's --verify of a file, without a display: { code, out, err }.
function desktopVerify(file) {
  const env = { ...process.env };
  for (const name of ['DISPLAY', 'WAYLAND_DISPLAY']) delete env[name];
  return new Promise((resolve) => {
    execFile(zampo, ['--verify', file], { env, timeout: 20000 }, (error, out, err) =>
      resolve({ code: error ? error.code : 0, out, err }),
    );
  });
}

// The report without its timing line, which differs from run to run.
const untimed = (lines) => lines.filter((line) => !line.startsWith('rerun in '));

// The seeds' offsets a report gives: [min, max] in microseconds.
function seedOffsets(lines) {
  const m = lines.map((l) => l.match(/^seeds \d+: from (-?\d+) to (-?\d+) us/)).find(Boolean);
  return m ? [Number(m[1]), Number(m[2])] : null;
}

const reportLines = (page) => page.$eval('.records-report', (pre) => pre.textContent.split('\n'));

let server;
let browser;
let page;
let downloads;
let played; // the game's summary as the store keeps it

before(async () => {
  await fs.access(zampo).catch(() => {
    throw new Error(`the desktop program is needed at ${zampo} (build it, or set ZAMPO_NATIVE_BUILD)`);
  });
  downloads = await fs.mkdtemp(path.join(os.tmpdir(), 'zampo-downloads-'));
  server = await startServer({ root: siteRoot });
  browser = await launchBrowser();
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  page = await newPage(browser, { width: 900, height: 800 });
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (downloads) await fs.rm(downloads, { recursive: true, force: true });
});

test('a game played in the page, paused once and ended by ACL, is recorded and listed', { timeout: 90000 }, async () => {
  await openPage(page, server);
  await pressPlay(page);
  await clickElement(page, 'Sh_Open');
  const pressedAt = await page.evaluate(() => Date.now());
  await clickElement(page, 'Puls_GameA');
  assert.equal(await page.evaluate(() => window.zampo.engine.recording), true);
  await until(async () => (await state(page)).controlsEnabled, 15000, 'play after the intro');
  await strikeANote(page, 40000);
  await page.keyboard.press('KeyP');
  await sleep(300);
  await page.keyboard.press('KeyP');
  await page.keyboard.press('ArrowLeft');
  await sleep(500);
  await clickElement(page, 'Sh_ACL');
  const score = (await state(page)).score;
  assert.equal(await page.evaluate(() => window.zampo.engine.recording), false);
  const list = await until(() => page.evaluate(() => window.zampo.records.list().then((l) => l.length && l)), 5000, 'the kept record');
  assert.equal(list.length, 1);
  played = list[0];
  assert.match(played.name, new RegExp(`^\\d{17}-A-${score}-acl\\.replay$`));
  assert.equal(played.score, score);
  assert.equal(played.ending, 'acl');
  // The start time is the wall clock's, in the page's zone.
  const startedAt = await page.evaluate((text) => new Date(text).getTime(), played.started);
  assert.ok(startedAt >= pressedAt - 1 && startedAt < pressedAt + 1000, `${played.started} against ${pressedAt}`);

  // Reached from the menu: the device's right-click, then its item.
  const box = await page.$eval('#device', (c) => c.getBoundingClientRect().toJSON());
  await page.mouse.click(box.x + 60, box.y + 60, { button: 'right' });
  await page.click('.popup-menu .PM_Records');
  await page.waitForSelector('.records:not([hidden]) .records-table tbody tr');
  const cells = await page.$$eval('.records-table tbody tr td', (tds) => tds.map((td) => td.textContent));
  const seconds = Math.floor(played.durationMs / 1000);
  assert.deepEqual(cells.slice(0, 5), [
    'Game A',
    String(score),
    played.started.replace('T', ' ').replace(/\.\d+$/, ''),
    `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`,
    'ACL',
  ]);
  // The page has its player: each row offers Watch.
  assert.ok(await page.$('.records-table tbody tr .records-watch'));
});

test('Download saves the .replay file that the desktop program verifies', { timeout: 60000 }, async () => {
  await page.click('.records-table tbody tr .records-download');
  const file = path.join(downloads, played.name);
  await until(() => fs.access(file).then(() => true, () => false), 10000, `the download ${played.name}`);
  const text = await fs.readFile(file, 'utf8');
  assert.match(text, /^zampo-replay 2\nvariant A\nprogram 1\.0\.0\nstarted \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}\n/);
  assert.match(text, /\npaused \d+\n/, 'the pause is recorded');
  const desktop = await desktopVerify(file);
  assert.equal(desktop.code, 0, `--verify says:\n${desktop.out}${desktop.err}`);
  const lines = desktop.out.trimEnd().split('\n');
  assert.equal(lines.at(-1), 'verified');
  const [low, high] = seedOffsets(lines);
  console.log(`the page's seeds against their handlers' times: ${low} to ${high} us`);
  assert.ok(low >= -1000 && high <= 10000);

  // Verify in the page: the desktop's report, line for line, but the timing.
  await page.click('.records-table tbody tr .records-verify');
  await page.waitForSelector('.records-report:not([hidden])');
  const shown = await reportLines(page);
  assert.deepEqual(untimed(shown), untimed(lines));
  assert.match(shown.find((l) => l.startsWith('rerun in ')), /^rerun in \d+\.\d ms, \d+ times real time$/);
});

test('a desktop record opened from the disk, or dropped onto the page, verifies in the page', { timeout: 60000 }, async () => {
  const [opened, dropped] = desktopRecords;
  const picker = await page.$('.records input[type=file]');
  await picker.uploadFile(opened);
  await until(async () => (await page.$eval('.records-report-title', (p) => p.textContent)) === path.basename(opened), 5000, 'the report');
  const desktop = await desktopVerify(opened);
  assert.equal(desktop.code, 0);
  assert.deepEqual(untimed(await reportLines(page)), untimed(desktop.out.trimEnd().split('\n')));

  await page.click('.records .window-close');
  const text = await fs.readFile(dropped, 'utf8');
  await page.evaluate(
    (text, name) => {
      const data = new DataTransfer();
      data.items.add(new File([text], name));
      document.getElementById('device').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    },
    text,
    path.basename(dropped),
  );
  await until(async () => (await page.$eval('.records-report-title', (p) => p.textContent)) === path.basename(dropped), 5000, 'the report');
  assert.equal(await page.$eval('.records', (w) => w.hidden), false, 'a drop opens the window');
  const droppedDesktop = await desktopVerify(dropped);
  assert.deepEqual(untimed(await reportLines(page)), untimed(droppedDesktop.out.trimEnd().split('\n')));

  // A file that is not a record says so with its line, as the desktop's --verify does.
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File(['zampo-replay 2\nvariant C\n'], 'bad.replay'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await until(async () => (await page.$eval('.records-report-title', (p) => p.textContent)) === 'bad.replay', 5000, 'the report');
  assert.match((await reportLines(page))[0], /^bad\.replay: line 2: /);
});

test('the store keeps the latest 50 games and each variant\'s best finished one', { timeout: 60000 }, async () => {
  const names = await page.evaluate(async (text) => {
    const { records } = window.zampo;
    const summary = (n, variant, score, ending) => ({
      name: `200001011000${String(n).padStart(5, '0')}-${variant}-${score}-${ending}.replay`,
      variant,
      score,
      started: '2000-01-01T10:00:00.000',
      durationMs: 1000,
      ending,
    });
    // Before the game played above: A's best (finished), a better B game stopped by ACL, then 51 more.
    await records.add(summary(0, 'A', 900, 'game-over'), text);
    await records.add(summary(1, 'B', 999, 'acl'), text);
    for (let n = 2; n < 53; n += 1) await records.add(summary(n, n % 2 ? 'B' : 'A', n, n % 3 ? 'acl' : 'game-over'), text);
    return (await records.list()).map((r) => r.name);
  }, 'zampo-replay 2\n');
  assert.equal(names.length, 51);
  assert.ok(names.includes('20000101100000000-A-900-game-over.replay'), "Game A's best");
  assert.ok(!names.includes('20000101100000001-B-999-acl.replay'), 'a game stopped by ACL is no best');
  assert.ok(names.includes('20000101100000051-B-51-game-over.replay'), "Game B's best, among the latest");
  assert.equal(names[0], played.name, 'the game played today is the latest');
  assert.ok(!names.includes('20000101100000002-A-2-acl.replay'), 'the oldest of the rest is gone');
  assert.equal(await page.evaluate((name) => window.zampo.records.text(name), names[0]).then((t) => t.startsWith('zampo-replay')), true);
  assert.deepEqual(page.consoleErrors, []);
});

// The bar's moment and length, "0:00 / 0:21", as [moment, length] in whole seconds.
const barSeconds = (page) =>
  page.$eval('.replay-bar .replay-time', (e) => e.textContent.split(' / ').map((t) => t.split(':').reduce((m, s) => m * 60 + Number(s), 0)));

test('Watch plays a kept record, and an opened one, in the device view through the page player', { timeout: 60000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page);
    await clickElement(page, 'Sh_Open');
    await clickElement(page, 'Puls_GameA');
    await sleep(1300);
    await clickElement(page, 'Sh_ACL');
    await page.evaluate(() => window.zampo.records.settled());
    const [kept] = await page.evaluate(() => window.zampo.records.list());
    await page.evaluate(() => window.zampo.openRecords());
    await page.click('.records-table tbody tr .records-watch');
    await page.waitForSelector('.replay-bar');
    assert.equal(await page.$eval('.records', (r) => r.hidden), true, 'the list makes way for the player');
    assert.equal((await barSeconds(page))[1], Math.floor(kept.durationMs / 1000), "the kept record's length");
    assert.equal(await page.evaluate(() => window.zampo.engine.paused), true, 'the live game holds meanwhile');
    await page.evaluate(() => (window.beforeEscape = true));
    await page.keyboard.press('Escape'); // the replay's, not the page's Exit
    await until(async () => (await page.$('.replay-bar')) === null, 5000, 'the replay ended');
    assert.equal(await page.evaluate(() => window.zampo.engine.paused), false, 'the live game goes on');
    assert.equal(await page.evaluate(() => window.beforeEscape), true, 'Esc did not exit the page');

    // An opened record offers it under its report, and watches that record.
    await page.evaluate(() => window.zampo.openRecords());
    await (await page.$('.records input[type=file]')).uploadFile(desktopRecords[1]);
    await page.waitForSelector('.records-report-actions .records-watch');
    const desktop = await page.evaluate(
      (text) => window.zampo.engine.verifyRecord(text).record.durationMs,
      await fs.readFile(desktopRecords[1], 'utf8'),
    );
    await page.click('.records-report-actions .records-watch');
    await page.waitForSelector('.replay-bar');
    assert.equal((await barSeconds(page))[1], Math.floor(desktop / 1000), "the opened record's length");
    await page.click('.replay-bar .replay-close');
    await until(async () => (await page.$('.replay-bar')) === null, 5000, 'the replay ended');
    assert.deepEqual(page.consoleErrors, []);
  });
});

// A watch.js that exports no watchRecord (a site served with an older or broken one) offers no Watch.
test('a watch module without watchRecord: Watch is not offered', { timeout: 60000 }, async () => {
  const body = 'export const other = 1;';
  await withPage({ files: { '/src/watch.js': { body, type: 'text/javascript' } } }, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page);
    await clickElement(page, 'Sh_Open');
    await clickElement(page, 'Puls_GameA');
    await sleep(300);
    await clickElement(page, 'Sh_ACL');
    await page.evaluate(() => window.zampo.records.settled());
    await page.evaluate(() => window.zampo.openRecords());
    await page.waitForSelector('.records-table tbody tr .records-verify');
    assert.equal(await page.$('.records-table tbody tr .records-watch'), null);
    // Nor under an opened record's report.
    await (await page.$('.records input[type=file]')).uploadFile(desktopRecords[1]);
    await page.waitForSelector('.records-report:not([hidden])');
    assert.equal(await page.$('.records-report-actions .records-watch'), null);
    assert.deepEqual(page.consoleErrors, []);
  });
});

test('a game running at Exit is kept as closed before the page starts afresh', { timeout: 60000 }, async () => {
  await page.click('.records .window-close');
  await clickElement(page, 'Puls_GameB');
  assert.equal(await page.evaluate(() => window.zampo.engine.recording), true);
  await sleep(300);
  await page.keyboard.press('Escape'); // Exit's key
  await page.waitForSelector('.launcher .Puls_Play', { timeout: 15000 });
  const latest = await until(() => page.evaluate(() => window.zampo?.records?.list().then((l) => l[0])), 5000, 'the list');
  assert.match(latest.name, /^\d{17}-B-0-closed\.replay$/);
  assert.ok(latest.name > played.name);
});
