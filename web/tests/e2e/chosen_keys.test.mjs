// Keys of the player's choice on the page: the stored KeysLeft, KeysRight
// and KeysHit decide which keyboard keys play; the others do nothing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../harness.mjs';
import { openPage, pressPlay, clickElement, state, until, sleep, strikeANote } from './device_page.mjs';

// Presses a key and resolves with Zampo's lane once a move it started has landed.
async function laneAfter(page, key) {
  await page.keyboard.press(key);
  await sleep(100);
  const s = await until(async () => {
    const now = await state(page);
    return now.controlsEnabled && now;
  }, 5000, `the landing after ${key}`);
  return s.zampoPos;
}

test('stored keys play and the arrows and Control no longer do', { timeout: 120000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    const warnings = [];
    page.on('console', (msg) => msg.type() === 'warn' && warnings.push(msg.text()));
    await openPage(page, server);
    await page.evaluate(() => {
      localStorage.setItem('ZampoVistalunga/KeysLeft', 'a,J');
      localStorage.setItem('ZampoVistalunga/keysright', 'D');
      localStorage.setItem('ZampoVistalunga/KeysHit', 'Space');
    });
    await page.reload();
    await page.waitForSelector('.launcher .Puls_Play', { timeout: 15000 });
    await pressPlay(page);
    await clickElement(page, 'Sh_Open');
    await clickElement(page, 'Puls_GameA');
    await until(async () => (await state(page)).controlsEnabled, 15000, 'play after the intro');

    // Each press, from a middle lane, and the move it makes.
    const presses = [
      { key: 'ArrowLeft', move: 0 },
      { key: 'ArrowRight', move: 0 },
      { key: 'KeyD', move: 1 },
      { key: 'KeyJ', move: -1 },
      { key: 'KeyA', move: -1 },
    ];
    for (const p of presses) {
      const before = await until(
        async () => {
          const s = await state(page);
          if (!s.controlsEnabled) return null;
          if (s.zampoPos >= 2 && s.zampoPos <= 3) return s;
          await page.keyboard.press(s.zampoPos < 2 ? 'KeyD' : 'KeyA');
          await sleep(100);
          return null;
        },
        15000,
        'Zampo in a middle lane',
      );
      assert.equal((await laneAfter(page, p.key)) - before.zampoPos, p.move, p.key);
    }
    const scored = await strikeANote(page, 60000, { left: 'KeyA', right: 'KeyD', hit: 'Space' });
    assert.ok(scored.score > 0);
    assert.deepEqual(warnings, []);
    assert.deepEqual(page.consoleErrors, []);
  });
});

test('a stored value that cannot serve keeps its defaults, said on the console', { timeout: 60000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    const warnings = [];
    page.on('console', (msg) => msg.type() === 'warn' && warnings.push(msg.text()));
    await openPage(page, server);
    await page.evaluate(() => localStorage.setItem('ZampoVistalunga/KeysLeft', 'M'));
    await page.reload();
    await page.waitForSelector('.launcher .Puls_Play', { timeout: 15000 });
    await pressPlay(page);
    assert.deepEqual(warnings, ['KeysLeft="M": M is the page\'s own key; KeysLeft keeps Left']);
    await clickElement(page, 'Sh_Open');
    await clickElement(page, 'Puls_GameA');
    const start = await until(
      async () => {
        const s = await state(page);
        if (!s.controlsEnabled) return null;
        if (s.zampoPos > 1) return s;
        await page.keyboard.press('ArrowRight');
        await sleep(100);
        return null;
      },
      15000,
      'Zampo able to move left',
    );
    assert.equal(await laneAfter(page, 'ArrowLeft'), start.zampoPos - 1);
    // M mutes, as ever; it does not move Zampo.
    assert.equal(await laneAfter(page, 'KeyM'), start.zampoPos - 1);
    assert.equal(await page.evaluate(() => document.title.endsWith(' - Muted')), true);
  });
});

// Both front ends take the same names: every key the engine names is one the
// page can tell from a keyboard event, and the page tells no key the engine
// has no name for.
test("every name of the engine's key table is a key the page can tell", { timeout: 60000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    const { engine, page: told } = await page.evaluate(async () => {
      const { eventKeyCodes, keyCodeOfEvent } = await import('/src/keys.js');
      const names = window.zampo.engine.module.keyNames();
      const engineCodes = new Set(Array.from({ length: names.length }, (_, i) => names[i].code));
      const typed = [...'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'];
      const pageCodes = new Set([...eventKeyCodes.keys(), ...typed].map((key) => keyCodeOfEvent({ key })));
      return { engine: [...engineCodes].sort((a, b) => a - b), page: [...pageCodes].sort((a, b) => a - b) };
    });
    assert.ok(engine.length > 60, `${engine.length} keys`);
    assert.deepEqual(told, engine);
  });
});

test("the stored values go through the engine's rule, in the page's words", { timeout: 60000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    const clef = '\u{1D11E}';
    const results = await page.evaluate((clef) => {
      const table = window.zampo.keyTable;
      const run = (stored) => {
        const complaints = [];
        const map = table.keyMap((name) => {
          const value = stored[name];
          if (value instanceof Error) throw value;
          return value ?? null;
        }, complaints);
        return { keys: [...map].sort((a, b) => a[0] - b[0]), complaints };
      };
      return [
        run({}),
        run({ KeysLeft: 'a,Left', KeysRight: 'd', KeysHit: 'Space,ctrl' }),
        run({ KeysLeft: 'M', KeysRight: new Error('Cannot read the settings: refused') }),
        run({ KeysHit: 'Q'.repeat(39) + clef + clef }),
      ];
    }, clef);
    assert.deepEqual(results[0], { keys: [[17, 17], [37, 37], [39, 39]], complaints: [] });
    assert.deepEqual(results[1], { keys: [[17, 17], [32, 17], [37, 37], [65, 37], [68, 39]], complaints: [] });
    assert.deepEqual(results[2].complaints, [
      'KeysLeft="M": M is the page\'s own key; KeysLeft keeps Left',
      'Cannot read the settings: refused; KeysRight keeps Right',
    ]);
    assert.deepEqual(results[3].complaints, [
      `KeysHit="${'Q'.repeat(39)}${clef}\u2026" (41 characters): "${'Q'.repeat(39)}${clef}\u2026" (41 characters) is no key; KeysHit keeps Control`,
    ]);
  });
});
