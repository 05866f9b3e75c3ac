// The mouse on the device's elements: only the left button works the
// buttons, and the element pressed gets the release wherever the pointer is.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../harness.mjs';
import { openPage, pressPlay, elementPoint, clickElement, visible, state } from './device_page.mjs';

test('each mouse button on GAME A, and a release away from the button', { timeout: 60000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page);
    await clickElement(page, 'Sh_Open');
    const gameA = await elementPoint(page, 'Puls_GameA');
    const cases = [
      { button: 'right', faceDown: false },
      { button: 'middle', faceDown: false },
      { button: 'left', faceDown: true },
    ];
    for (const c of cases) {
      await page.mouse.move(gameA.x, gameA.y);
      await page.mouse.down({ button: c.button });
      assert.deepEqual(await visible(page, 'Puls_GameA'), [!c.faceDown], `${c.button} held`);
      if (c.button === 'left') {
        // Released far from the button: the press's element still gets it, and the game starts.
        await page.mouse.move(gameA.x - 150, gameA.y - 300);
      }
      await page.mouse.up({ button: c.button });
      // Esc closes the menu the right button opened (with no menu open it would be Exit).
      if (await page.$eval('.popup-menu', (m) => !m.hidden)) await page.keyboard.press('Escape');
      assert.deepEqual(await visible(page, 'Puls_GameA'), [true], `${c.button} released`);
    }
    assert.equal((await state(page)).gameRunning, true);
    assert.deepEqual(page.consoleErrors, []);
  });
});
