// Two tabs of the page share one storage: while a game runs in one, the
// other's game over stores a better high score. The first game ends lower: the
// storage keeps the better score, and the first tab's device takes it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage, newPage } from '../harness.mjs';
import { openPage, pressPlay, clickElement, elementPoint, state, until, strikeANote, sleep } from './device_page.mjs';

const better = 500;

// The number the digit slots show.
const shownNumber = (page) =>
  page.evaluate(() => {
    const { engine } = window.zampo;
    const digits = [1, 2, 3, 4].map((slot) => {
      const id = engine.elementNamed(`Im_NumPos${slot}`).id;
      if (!engine.visible(id) || engine.picture(id) < 0) return '';
      return engine.elements[engine.picture(id)].name.replace('Im_Num', '');
    });
    return Number(digits.join(''));
  });

test('a better high score another tab stores during a game survives that game', { timeout: 150000 }, async () => {
  await withPage({}, async ({ page, server, browser }) => {
    await openPage(page, server);
    await pressPlay(page);
    await clickElement(page, 'Sh_Open');
    await clickElement(page, 'Puls_GameB', { holdMs: 100 });
    await until(async () => (await state(page)).controlsEnabled, 15000, 'play after the intro');
    const { score } = await strikeANote(page);
    assert.ok(score > 0 && score < better);

    // The other tab writes through its own store, as its game over does.
    const other = await newPage(browser);
    await openPage(other, server);
    await other.evaluate((value) => window.zampo.engine.store.writeInteger('', 'HiScoreB', value), better);
    assert.equal(await page.evaluate(() => localStorage.getItem('ZampoVistalunga/HiScoreB')), String(better));
    // The first tab plays on in front: a hidden tab's timers are the browser's to slow down.
    await page.bringToFront();

    // The dog walks off the left end until the third miss ends the game.
    await until(
      async () => {
        if (!(await state(page)).gameRunning) return true;
        await page.keyboard.press('ArrowLeft');
        return false;
      },
      100000,
      'the game over',
    );
    const over = await state(page);
    assert.ok(over.score > 0 && over.score < better, `the game ended at ${over.score}`);
    assert.equal(await page.evaluate(() => localStorage.getItem('ZampoVistalunga/HiScoreB')), String(better));
    assert.equal(over.hiscoreB, better);

    const { x, y } = await elementPoint(page, 'Puls_GameB');
    await page.mouse.move(x, y);
    await page.mouse.down();
    const shown = await shownNumber(page);
    await page.mouse.up();
    assert.equal(shown, better, 'Game B held shows the stored high score');
    await sleep(50);
    assert.deepEqual(page.consoleErrors, []);
    assert.deepEqual(other.consoleErrors, []);
  });
});
