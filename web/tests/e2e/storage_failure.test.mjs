// Storage that fails shows the store's error text once, and the game plays on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../harness.mjs';
import { openPage, pressPlay, clickElement, state, until } from './device_page.mjs';

const cases = [
  {
    name: 'storage refused altogether (a private window)',
    setUp: () => {
      Object.defineProperty(window, 'localStorage', {
        get() {
          throw new DOMException('The operation is insecure.', 'SecurityError');
        },
      });
    },
    text: 'Cannot read the settings: The operation is insecure.',
  },
  {
    name: 'storage full',
    setUp: () => {
      Storage.prototype.setItem = () => {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    },
    text: "Failed to set data for 'SoundMode': The quota has been exceeded.",
  },
];

for (const c of cases) {
  test(`${c.name}: one message with the store's text, then a game`, { timeout: 60000 }, async () => {
    await withPage({}, async ({ page, server }) => {
      await page.evaluateOnNewDocument(c.setUp);
      await openPage(page, server);
      // A failure before PLAY is shown over the launcher; one after it, over the device.
      let played = false;
      const box = await until(
        async () => {
          const shown = await page.$$eval('.message-box .message-text', (ps) => ps.map((p) => p.textContent));
          if (shown.length) return shown;
          if (!played && (await page.$('.launcher .Puls_Play'))) {
            played = true;
            await pressPlay(page);
          }
          return null;
        },
        15000,
        'the error box',
      );
      assert.deepEqual(box, [c.text]);
      await page.click('.message-box .message-ok');
      if (!(await page.evaluate(() => window.zampo.playing))) await pressPlay(page);
      await clickElement(page, 'Sh_Open');
      await clickElement(page, 'Puls_GameA');
      assert.equal((await state(page)).gameRunning, true);
      // The engine's own writes fail too (Reset Hiscores): no second box.
      await page.evaluate(() => window.zampo.engine.resetHiscores());
      await new Promise((resolve) => setTimeout(resolve, 200));
      assert.equal(await page.$$eval('.message-box', (boxes) => boxes.length), 0);
      assert.deepEqual(page.consoleErrors, []);
    });
  });
}
