// Storage for the records that fails (no IndexedDB, a store the browser
// refuses, a full disk) costs the records only: it is said once, in the
// page's message box, and the games play on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../harness.mjs';
import { openPage, pressPlay, clickElement, state, until, sleep } from './device_page.mjs';

const cases = [
  {
    name: 'no IndexedDB',
    setUp: () => Object.defineProperty(window, 'indexedDB', { get: () => undefined }),
    why: 'this browser keeps no records (no IndexedDB)',
  },
  {
    name: 'the store refused (a private window)',
    setUp: () => {
      IDBFactory.prototype.open = () => {
        throw new DOMException('The user denied permission to access the database.', 'SecurityError');
      };
    },
    why: 'The user denied permission to access the database.',
  },
  {
    name: 'the quota exceeded',
    setUp: () => {
      IDBObjectStore.prototype.put = () => {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    },
    why: 'The quota has been exceeded.',
  },
];

const boxes = (page) => page.$$eval('.message-box .message-text', (ps) => ps.map((p) => p.textContent));

// A game from Game A to ACL; resolves when the page has the record in hand.
async function shortGame(page) {
  await clickElement(page, 'Puls_GameA');
  assert.equal((await state(page)).gameRunning, true);
  await sleep(300);
  await clickElement(page, 'Sh_ACL');
  await page.evaluate(() => window.zampo.records.settled());
}

for (const c of cases) {
  test(`${c.name}: said once, and the games play on`, { timeout: 60000 }, async () => {
    await withPage({}, async ({ page, server }) => {
      await page.evaluateOnNewDocument(c.setUp);
      await openPage(page, server);
      await pressPlay(page);
      await clickElement(page, 'Sh_Open');
      await shortGame(page);
      const shown = await until(async () => {
        const b = await boxes(page);
        return b.length && b;
      }, 5000, 'the message box');
      assert.deepEqual(shown, [`The game's record was not kept: ${c.why} (later failures are not reported)`]);
      await page.click('.message-box .message-ok');
      await shortGame(page);
      await clickElement(page, 'Puls_GameA');
      assert.equal((await state(page)).gameRunning, true, 'a third game runs');
      await sleep(200);
      assert.deepEqual(await boxes(page), [], 'no second box');
      assert.deepEqual(page.consoleErrors, []);
    });
  });
}
