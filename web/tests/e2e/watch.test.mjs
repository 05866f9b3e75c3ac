// Watching a record in the page: watchRecord on a record the desktop program
// wrote, driven by its keys and its seek bar, the screens it lands on against
// the engine's player run straight to the same moment, and the live device as
// it was once Esc ends it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, newPage, startServer, siteRoot, canvasPixels, repoRoot } from '../harness.mjs';
import { openPage, pressPlay, state, until } from './device_page.mjs';

const record = fs.readFileSync(
  path.join(repoRoot, 'tests/engine/replay/records/release-build-loaded-paused.replay'),
  'utf8',
);

let server;
let browser;
let page;

before(async () => {
  server = await startServer({ root: siteRoot });
  browser = await launchBrowser();
  page = await newPage(browser, { width: 800, height: 760 });
  await openPage(page, server);
  await pressPlay(page);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const barText = () => page.$eval('.replay-bar .replay-time', (e) => e.textContent);
const seconds = (text) => {
  const [m, s] = text.split(' / ')[0].split(':');
  return Number(m) * 60 + Number(s);
};

// Every element's visible flag on the view's screen now, against a player of
// the engine's own run straight to the replay's moment: played there at 1x
// in one call, not moved there.
const compareWithEngine = () =>
  page.evaluate(() => {
    const { view, engine } = window.zampo;
    const { module } = engine;
    const moment = window.watching.player().elapsed;
    const straight = new module.WebPlayer(window.watching.text, { sound: {} }, 0);
    straight.advance(moment);
    const shown = engine.elements.map((e) => view.engine.visible(e.id));
    const expected = engine.elements.map((e) => straight.visible(e.id));
    const result = { moment, straightMoment: straight.elapsed(), score: straight.score(), shown, expected };
    straight.delete();
    return result;
  });

test('a record watched: 4x, pause, the seek bar, the end and Home, each on the engine screen of its moment', { timeout: 60000 }, async () => {
  const liveBefore = await state(page);
  const pixelsBefore = await canvasPixels(page, '#device');
  await page.evaluate(async (text) => {
    const { watchRecord } = await import('/src/watch.js');
    const { engine, view } = window.zampo;
    const messages = [];
    // The player's moment, read through the bar's range as the page shows it.
    window.watching = {
      text,
      messages,
      player: () => ({ elapsed: Number(document.querySelector('.replay-bar input').value) }),
      done: watchRecord({ module: engine.module, view, engine, showMessage: async (m) => messages.push(m) }, text),
    };
  }, record);
  await page.waitForSelector('.replay-bar');
  assert.match(await barText(), /^0:0\d \/ 0:45$/);
  assert.equal((await state(page)).score, liveBefore.score);
  assert.equal(await page.evaluate(() => window.zampo.engine.paused), true, 'the live game holds meanwhile');

  await page.keyboard.press('4');
  await until(async () => seconds(await barText()) >= 8, 5000, 'the replay at 4x reaching 0:08');
  await page.keyboard.press(' ');
  await page.keyboard.press('p'); // the live game's pause key: the replay's meanwhile, and it does nothing
  const paused = await barText();
  await new Promise((resolve) => setTimeout(resolve, 700));
  assert.equal(await barText(), paused, 'paused, the replay holds');
  assert.equal(await page.$eval('.replay-bar button', (b) => b.textContent), 'Play');

  // The bar moved to 0:30 by hand, then the end by the arrow keys.
  await page.$eval('.replay-bar input', (range) => {
    range.value = '30000';
    range.dispatchEvent(new Event('input'));
    range.dispatchEvent(new Event('change'));
  });
  assert.equal(await barText(), '0:30 / 0:45');
  let compared = await compareWithEngine();
  assert.equal(compared.moment, 30000);
  assert.equal(compared.straightMoment, 30000);
  assert.deepEqual(compared.shown, compared.expected, 'moved to 0:30, the screen is the engine screen at 0:30');

  for (let i = 0; i < 4; i += 1) await page.keyboard.press('ArrowRight');
  assert.equal(await barText(), '0:45 / 0:45');
  assert.ok(await page.$eval('.replay-bar', (b) => b.classList.contains('ended')));
  compared = await compareWithEngine();
  assert.equal(compared.moment, 45282);
  assert.equal(compared.score, 1);
  assert.deepEqual(compared.shown, compared.expected, 'at the end, the screen is the engine screen at the end');

  // Back: to 0:40, then to the start.
  await page.keyboard.press('ArrowLeft');
  assert.equal(await barText(), '0:40 / 0:45');
  compared = await compareWithEngine();
  assert.deepEqual(compared.shown, compared.expected, 'moved back to 0:40, the screen is the engine screen there');
  await page.keyboard.press('Home');
  assert.equal(await barText(), '0:00 / 0:45');
  compared = await compareWithEngine();
  assert.deepEqual(compared.shown, compared.expected, 'at the start again, the engine screen at 0:00');

  // Esc ends it: the bar goes, the live device is as it was, and its game runs again.
  await page.keyboard.press('Escape');
  const result = await page.evaluate(() => window.watching.done);
  assert.deepEqual(result, { score: 0, ended: false });
  assert.equal(await page.$('.replay-bar'), null);
  assert.equal(await page.evaluate(() => window.zampo.engine.paused), false, 'the live game runs again');
  assert.deepEqual(await state(page), liveBefore);
  await page.evaluate(() => new Promise(requestAnimationFrame));
  const pixelsAfter = await canvasPixels(page, '#device');
  assert.ok(Buffer.from(pixelsAfter.data).equals(Buffer.from(pixelsBefore.data)), 'the live device is drawn as before');
  assert.deepEqual(await page.evaluate(() => window.watching.messages), []);
  assert.deepEqual(page.consoleErrors, []);
});

test('a record that cannot be read is said, and the live device is left alone', { timeout: 30000 }, async () => {
  const messages = await page.evaluate(async () => {
    const { watchRecord } = await import('/src/watch.js');
    const { engine, view } = window.zampo;
    const said = [];
    const result = await watchRecord(
      { module: engine.module, view, engine, showMessage: async (m) => said.push(m) },
      'zampo-replay 2\nvariant B\n',
    );
    return { said, result, paused: engine.paused, bar: document.querySelector('.replay-bar') !== null };
  });
  assert.deepEqual(messages, {
    said: ['The record cannot be read: line 3: the record ends inside its header'],
    result: null,
    paused: false,
    bar: false,
  });
});
