// The device's menu and About box on the page: after either closes, the
// keyboard is the page's again, and Exit returns to the launcher.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../harness.mjs';
import { openPage, pressPlay, elementPoint, clickElement, state } from './device_page.mjs';

const shown = (page, selector) => page.$eval(selector, (e) => !e.hidden);

test('menu closed with Esc, About by F1 and closed, then Esc exits to the launcher with the lid closed', { timeout: 60000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page);
    await clickElement(page, 'Sh_Open');
    assert.equal((await state(page)).lidOpen, true);
    const { x, y } = await elementPoint(page, 'Im_Base', { dx: 20, dy: 400 });
    await page.mouse.click(x, y, { button: 'right' });
    assert.equal(await shown(page, '.popup-menu'), true);
    // The shortcuts are the engine's window keys: Records has none on the page (F5 is the browser's reload).
    const shortcuts = await page.$$eval('.popup-menu .shortcut', (all) => all.map((e) => e.textContent));
    assert.deepEqual(shortcuts, ['F1', 'F2', 'F3', '', '', 'Esc']);
    await page.keyboard.press('Escape');
    assert.equal(await shown(page, '.popup-menu'), false, 'Esc in the menu closes only the menu');
    await page.keyboard.press('F1');
    assert.equal(await shown(page, '.about'), true, 'F1 reaches the page after the menu closed');
    await page.click('.about .window-close');
    assert.equal(await shown(page, '.about'), false);
    await page.keyboard.press('Escape');
    await page.waitForSelector('.launcher .Puls_Play', { timeout: 10000 });
    assert.equal((await state(page)).lidOpen, false, 'a fresh start: the lid is closed again');
    assert.deepEqual(page.consoleErrors, []);
  });
});
