// One game from the page's first load to the high score after a reload, in
// headless Chromium: each step needs the one before it, so they run in order
// on the same page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, newPage, startServer, siteRoot, canvasPixels, pixelAt } from '../harness.mjs';
import { openPage, pressPlay, clickElement, elementPoint, visible, state, notes, until, strikeANote, sleep } from './device_page.mjs';

let server;
let browser;
let page;

before(async () => {
  server = await startServer({ root: siteRoot });
  browser = await launchBrowser();
  page = await newPage(browser, { width: 800, height: 700 });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('the page loads, shows the launcher and after PLAY the closed device, with no console error', { timeout: 30000 }, async () => {
  await openPage(page, server);
  // Not only flagged hidden: a style that sets the canvas's display would still show an empty box.
  assert.deepEqual(
    await page.$eval('#device', (c) => [c.hidden, c.getClientRects().length]),
    [true, 0],
    'the device waits for PLAY, not even an empty canvas on the page',
  );
  await pressPlay(page);
  assert.equal(await page.$('.launcher'), null, 'the launcher is gone');
  const image = await canvasPixels(page, '#device');
  const colours = new Set();
  for (let y = 0; y < image.height; y += 37) for (let x = 0; x < image.width; x += 29) colours.add(pixelAt(image, x, y).join());
  assert.ok(colours.size > 20, `the device is drawn (${colours.size} colours sampled)`);
  assert.deepEqual(await visible(page, 'Im_BaseTop', 'Sh_Open'), [true, true]);
  assert.deepEqual(page.consoleErrors, []);
});

test('a click on the lid tab opens the lid: the screen shows every segment', { timeout: 30000 }, async () => {
  const lidPixel = async () => {
    const { x, y } = await page.evaluate(() => ({ x: 190 * window.zampo.view.scale, y: 160 * window.zampo.view.scale }));
    return pixelAt(await canvasPixels(page, '#device'), x, y).join();
  };
  const closed = await lidPixel();
  await clickElement(page, 'Sh_Open');
  await page.evaluate(() => new Promise(requestAnimationFrame));
  assert.deepEqual(await visible(page, 'Im_BaseTop', 'Sh_Open', 'Im_Albero', 'Im_Nota44', 'Im_GameA'), [
    false,
    false,
    true,
    true,
    true,
  ]);
  assert.equal((await state(page)).lidOpen, true);
  assert.notEqual(await lidPixel(), closed, 'the canvas no longer shows the lid there');
});

test('Game A runs its intro, then notes climb their lanes', { timeout: 60000 }, async () => {
  await clickElement(page, 'Puls_GameA', { holdMs: 100 });
  const started = await state(page);
  assert.equal(started.gameMode, 1);
  assert.equal(started.gameRunning, true);
  assert.equal(started.controlsEnabled, false, 'the intro plays before the player moves');
  await until(async () => (await state(page)).controlsEnabled, 15000, 'play after the intro');
  // A note appears in a row where the last look saw none but saw one in the row below it.
  let previous = await notes(page);
  const climbed = await until(
    async () => {
      const field = await notes(page);
      let found = null;
      for (let lane = 1; lane <= 4 && !found; lane += 1) {
        const row = field[lane].find((r) => r > 1 && !previous[lane].includes(r) && previous[lane].includes(r - 1));
        if (row) found = { lane, row };
      }
      previous = field;
      return found;
    },
    20000,
    'a note one row higher than before',
  );
  assert.ok(climbed.row >= 2);
});

test('the screen drawn rectangle by rectangle equals the whole device drawn afresh', { timeout: 30000 }, async () => {
  // Several moments of play; each comparison runs in one task, so no tick comes between.
  for (let i = 0; i < 5; i += 1) {
    const differing = await page.evaluate(() => {
      const { view } = window.zampo;
      const canvas = document.getElementById('device');
      const read = () => canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      // Both at one moment of the panel's fades, whose own frames (due at about 30 Hz) are drawn then too.
      const moment = performance.now();
      view.panel.now = () => moment;
      for (const id of [...view.fading, ...view.panel.fadingIds()]) {
        const e = view.engine.elements[id];
        view.invalidate(e.left, e.top, e.width, e.height);
      }
      view.flush();
      const drawn = read();
      view.invalidate(0, 0, 380, 580);
      view.flush();
      const afresh = read();
      view.panel.now = () => performance.now();
      let count = 0;
      for (let k = 0; k < drawn.length; k += 1) if (drawn[k] !== afresh[k]) count += 1;
      return count;
    });
    assert.equal(differing, 0);
    await sleep(700);
  }
});

// Drawing on the frame after it has been shown makes the browser copy its
// whole buffer; a frame of many small rectangles did that once per rectangle.
test('a flush composes every rectangle before it shows any, and shows each once', { timeout: 30000 }, async () => {
  const calls = await page.evaluate(() => {
    const { view } = window.zampo;
    const log = [];
    const spy = (context, name, what) => {
      const own = context[name];
      context[name] = function (...args) {
        log.push(what);
        return own.apply(this, args);
      };
      return () => delete context[name];
    };
    const undo = [
      ...['fillRect', 'drawImage'].map((name) => spy(view.frameContext, name, 'compose')),
      // At a fitted size the scaled pixels are written (a whole zoom draws on the screen itself).
      spy(view.context, 'drawImage', 'show'),
      spy(view.context, 'putImageData', 'show'),
    ];
    view.flush();
    for (const [left, top] of [[10, 20], [200, 300], [90, 84]]) view.invalidate(left, top, 6, 6);
    view.flush();
    undo.forEach((f) => f());
    return log;
  });
  assert.deepEqual(calls.filter((c) => c === 'show').length, 3);
  assert.ok(calls.lastIndexOf('compose') < calls.indexOf('show'), calls.join(' '));
});

test('CTRL on a note in row 4 under the dog knocks it away and scores', { timeout: 60000 }, async () => {
  const after = await strikeANote(page);
  assert.ok(after.score > 0);
  assert.deepEqual(page.consoleErrors, []);
});

test('three misses end the game and store the Game A high score', { timeout: 120000 }, async () => {
  const scored = (await state(page)).score;
  await until(async () => !(await state(page)).gameRunning, 100000, 'the game over');
  const over = await state(page);
  assert.equal(over.missCount, 3);
  assert.equal(over.hiscoreA, scored);
  const stored = await page.evaluate(() => localStorage.getItem('ZampoVistalunga/HiScoreA'));
  assert.equal(stored, String(scored));
});

test('after a reload the stored HiScoreA is read and shown while Game A is held', { timeout: 60000 }, async () => {
  const stored = Number(await page.evaluate(() => localStorage.getItem('ZampoVistalunga/HiScoreA')));
  assert.ok(stored > 0);
  await page.reload();
  await page.waitForSelector('.launcher .Puls_Play', { timeout: 15000 });
  await pressPlay(page);
  assert.equal((await state(page)).hiscoreA, stored);
  await clickElement(page, 'Sh_Open');
  const { x, y } = await elementPoint(page, 'Puls_GameA');
  await page.mouse.move(x, y);
  await page.mouse.down();
  const digits = await page.evaluate(() => {
    const { engine } = window.zampo;
    return [1, 2, 3, 4].map((slot) => {
      const id = engine.elementNamed(`Im_NumPos${slot}`).id;
      if (!engine.visible(id) || engine.picture(id) < 0) return '';
      return engine.elements[engine.picture(id)].name.replace('Im_Num', '');
    });
  });
  await page.mouse.up();
  assert.equal(Number(digits.join('')), stored, `digit slots show ${digits.join('')}`);
  await sleep(50);
  assert.deepEqual(page.consoleErrors, []);
});
