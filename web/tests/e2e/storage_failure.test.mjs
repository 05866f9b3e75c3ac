// Storage that fails shows the store's error text once, and the game plays on: a
// page cannot end as the desktop program does at a choice it cannot store.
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

// Reset Hiscores beeps once both high scores are stored; a write that fails
// ends it before the beep, as on the desktop.
test('Reset Hiscores beeps when stored, and not when its write fails', { timeout: 60000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await page.evaluateOnNewDocument(() => {
      window.beeps = 0;
      const create = BaseAudioContext.prototype.createOscillator;
      BaseAudioContext.prototype.createOscillator = function (...args) {
        window.beeps += 1;
        return create.apply(this, args);
      };
    });
    await openPage(page, server);
    await pressPlay(page);
    const reset = async () => {
      const box = await page.$eval('#device', (c) => c.getBoundingClientRect().toJSON());
      await page.mouse.click(box.x + 60, box.y + 60, { button: 'right' });
      await page.click('.popup-menu .PM_8Hiscore');
    };
    await reset();
    await until(async () => (await page.evaluate(() => window.beeps)) === 1 || null, 5000, 'the beep');
    await page.evaluate(() => {
      Storage.prototype.setItem = () => {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    await reset();
    const box = await until(
      async () => {
        const shown = await page.$$eval('.message-box .message-text', (ps) => ps.map((p) => p.textContent));
        return shown.length ? shown : null;
      },
      5000,
      'the error box',
    );
    assert.deepEqual(box, ["Failed to set data for 'HiScoreA': The quota has been exceeded."]);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => window.beeps), 1);
    assert.deepEqual(page.consoleErrors, []);
  });
});
