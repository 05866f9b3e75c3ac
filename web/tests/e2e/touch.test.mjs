// On a touch screen the HIT button strikes like CTRL, a tap on the lid acts
// like a click, and a finger held on a button holds it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../harness.mjs';
import { openPage, pressPlay, elementPoint, visible, state, until, sleep } from './device_page.mjs';

test('a finger holds GAME A; a touch held on HIT strikes with the hammer and holds the HIT face down until lifted', { timeout: 60000 }, async () => {
  await withPage({ page: { width: 800, height: 700, hasTouch: true } }, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page);
    const tap = async (name) => {
      const { x, y } = await elementPoint(page, name);
      await page.touchscreen.tap(x, y);
    };
    await tap('Sh_Open');
    await until(async () => (await state(page)).lidOpen, 5000, 'the lid opened by a tap');
    // A finger held on GAME A holds the button: its face down and the high score shown until it lifts.
    const gameA = await elementPoint(page, 'Puls_GameA');
    await page.touchscreen.touchStart(gameA.x, gameA.y);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(await visible(page, 'Puls_GameA', 'Im_GameA', 'Im_Albero'), [false, true, false]);
    assert.equal((await state(page)).gameRunning, false, 'the game starts on the release');
    await page.touchscreen.touchEnd();
    assert.deepEqual(await visible(page, 'Puls_GameA'), [true]);
    assert.equal((await state(page)).gameRunning, true);
    await until(async () => (await state(page)).controlsEnabled, 15000, 'play after the intro');

    const { x, y } = await elementPoint(page, 'Puls_Hit');
    // Watch the hammer from inside the page: it is down for only 150 ms.
    await page.evaluate(() => {
      const { engine } = window.zampo;
      const pos = engine.state().zampoPos;
      const hammer = engine.elementNamed(`Im_Zampo${pos}Hdown`).id;
      window.hammerSeen = false;
      const watch = () => {
        if (engine.visible(hammer)) window.hammerSeen = true;
        else if (!window.hammerSeen) requestAnimationFrame(watch);
      };
      watch();
    });
    await page.touchscreen.touchStart(x, y);
    await until(() => page.evaluate(() => window.hammerSeen), 2000, 'the hammer struck');
    assert.deepEqual(await visible(page, 'Puls_Hit'), [false], 'the HIT face is down while touched');
    await page.touchscreen.touchEnd();
    await until(async () => (await visible(page, 'Puls_Hit'))[0], 2000, 'the HIT face back up');
    assert.deepEqual(page.consoleErrors, []);
  });
});

// A fingertip's point lands a little off the small printed pad as often as on
// it: the pad's halves, like every control a finger plays, take a touch
// target of 48 CSS px (Material Design's minimum), so taps a few pixels above
// the printed halves still move the dog, one platform per tap.
test('on a phone, taps just above the pad halves (right, right, left) move the dog one platform each', { timeout: 90000 }, async () => {
  const phone = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
  await withPage({ page: phone }, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page);
    // dx, dy: where the finger lands, from the element's top-left corner, in device pixels.
    const tapOff = async (name, dx, dy) => {
      const { x, y } = await elementPoint(page, name, { dx, dy });
      await page.touchscreen.tap(x, y);
    };
    await tapOff('Sh_Open', 40, 20);
    await until(async () => (await state(page)).lidOpen, 5000, 'the lid opened');
    await tapOff('Puls_GameA', 9, 5);
    await until(async () => (await state(page)).controlsEnabled, 15000, 'play');
    assert.equal((await state(page)).zampoPos, 2);
    const positions = [];
    for (const dx of [54, 54, 18]) {
      await tapOff('Sh_Movement', dx, -4);
      // Past the jump (600 ms at the game's start): the next tap finds the dog standing.
      await until(async () => (await state(page)).controlsEnabled, 2000, 'the landing');
      await sleep(50);
      positions.push((await state(page)).zampoPos);
    }
    assert.deepEqual(positions, [3, 4, 3]);
    // A finger's press of a button takes the same targets: just above the ACL hole stops the game.
    await tapOff('Sh_ACL', 6, -4);
    await until(async () => !(await state(page)).gameRunning, 2000, 'ACL tapped just above its hole');
    assert.deepEqual(page.consoleErrors, []);
  });
});
