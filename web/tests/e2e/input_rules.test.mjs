// The rules of the engine's input layer through the real page, as on the
// desktop: CTRL held while the page loses the keyboard reaches the device as
// released, and a controller's Start is the GAME A button itself, before the
// lid is open as after.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../harness.mjs';
import { openPage, pressPlay, clickElement, elementPoint, visible, state, until } from './device_page.mjs';

test('CTRL held while the page loses the keyboard: the device gets its release, the hammer is armed', { timeout: 60000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page);
    await clickElement(page, 'Sh_Open');
    await clickElement(page, 'Puls_GameA');
    await until(async () => (await state(page)).controlsEnabled, 15000, 'play after the intro');

    await page.keyboard.down('Control');
    assert.equal((await state(page)).hitArmed, false, 'the press struck');
    assert.deepEqual(await visible(page, 'Puls_Hit'), [false]);
    // The window's blur, as when the player goes to another window with CTRL held.
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    assert.deepEqual(await visible(page, 'Puls_Hit'), [true], 'the HIT face up at once');
    assert.equal((await state(page)).hitArmed, true);
    assert.equal(await page.evaluate(() => window.zampo.engine.keyDown(17)), false);
    // Let go in the other window; back here the next press strikes.
    await page.keyboard.up('Control');
    await page.keyboard.down('Control');
    assert.equal((await state(page)).hitArmed, false, 'the next press struck');
    await page.keyboard.up('Control');
    assert.deepEqual(page.consoleErrors, []);
  });
});

test("a controller's Start is GAME A: its face down while held before the lid is open, a game once it is", { timeout: 60000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await page.evaluateOnNewDocument(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      const pad = { index: 0, id: 'test pad', connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0], buttons };
      window.testPad = pad;
      Object.defineProperty(Navigator.prototype, 'getGamepads', { value: () => [pad], configurable: true });
    });
    await openPage(page, server);
    await pressPlay(page);
    const start = (pressed) => page.evaluate((p) => (window.testPad.buttons[9].pressed = p), pressed);
    const faceUp = async () => (await visible(page, 'Puls_GameA'))[0];

    await start(true);
    await until(async () => !(await faceUp()), 5000, 'the face down');
    assert.deepEqual(await visible(page, 'Im_BaseTop', 'Im_GameA'), [true, false], 'the lid stays shut');
    await start(false);
    await until(faceUp, 5000, 'the face up');
    assert.equal((await state(page)).gameRunning, false);
    assert.equal((await state(page)).gameMode, 3);

    await clickElement(page, 'Sh_Open');
    await start(true);
    await until(async () => !(await faceUp()), 5000, 'the face down');
    assert.deepEqual(await visible(page, 'Im_GameA'), [true], "Game A's high score while held");
    await start(false);
    await until(async () => (await state(page)).gameRunning, 5000, 'the game started');
    assert.equal((await state(page)).gameMode, 1);

    // While the menu is open a click would close it: Start is nothing, nor is its release.
    await clickElement(page, 'Sh_ACL');
    const screen = await elementPoint(page, 'Sh_screen');
    await page.mouse.click(screen.x, screen.y, { button: 'right' });
    assert.equal(await page.$eval('.popup-menu', (m) => !m.hidden), true, 'the menu open');
    await start(true);
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.deepEqual(await visible(page, 'Puls_GameA'), [true], 'the face untouched under the open menu');
    await page.keyboard.press('Escape');
    await start(false);
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.equal((await state(page)).gameRunning, false);
    assert.deepEqual(page.consoleErrors, []);
  });
});
