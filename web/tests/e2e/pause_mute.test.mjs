// P or Pause pauses the game and resumes it, M mutes and unmutes, through
// real key presses on the page: the timers hold with the time they have left,
// the sound stops, the screen stays, the device takes no key or button, a
// release held back arrives on resuming; the title and a label say so; Muted
// and PauseWhenInactive are read from the page's store.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage, canvasPixels } from '../harness.mjs';
import { openPage, pressPlay, clickElement, elementPoint } from './device_page.mjs';
import { state, notes, visible, until, sleep } from './device_page.mjs';

const gameTitle = 'Zampo (Vistalunga Screen) Simulator';

const shown = (page) =>
  page.evaluate(() => {
    const label = document.getElementById('game-state');
    return { title: document.title, label: label.hidden ? null : label.textContent };
  });

// Opens the lid and starts Game A; resolves when the player has control.
async function startGameA(page) {
  await clickElement(page, 'Sh_Open');
  await clickElement(page, 'Puls_GameA');
  await until(async () => (await state(page)).controlsEnabled, 15000, 'play after the intro');
}

test('P pauses play: no tick, no key, no button, the same screen; resumed, each timer runs on with its time left', {
  timeout: 90000,
}, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page);
    await startGameA(page);
    // Every tick the host delivers, and the time each armed timer kept when the pause came.
    await page.evaluate(() => {
      const { engine } = window.zampo;
      const names = engine.module.timerNames();
      const record = { ticks: [] };
      window.record = record;
      engine.timers.observe = (id, due, now) => record.ticks.push({ name: names[id], now });
      const setPaused = engine.setPaused.bind(engine);
      engine.setPaused = (paused) => {
        if (paused) {
          record.pausedAt = performance.now();
          setPaused(true);
          // What each armed timer kept for the resume.
          const kept = engine.timerSnapshot().flatMap((t, id) => (t.armed ? [[names[id], t.left]] : []));
          record.left = Object.fromEntries(kept);
        } else {
          record.resumedAt = performance.now();
          setPaused(false);
        }
      };
    });
    await page.keyboard.press('KeyP');
    assert.deepEqual(await shown(page), { title: `${gameTitle} - Paused`, label: 'Paused' });
    // The crystal ends what it was doing when the game paused; then nothing changes.
    await page.waitForFunction(() => !window.zampo.view.panel.anyFading(), { timeout: 2000 });
    await page.evaluate(() => new Promise(requestAnimationFrame));
    const before = { state: await state(page), notes: await notes(page), pixels: await canvasPixels(page, '#device') };

    // Keys, the game buttons, ACL and the lid while paused.
    for (const key of ['ArrowLeft', 'ArrowRight', 'Control', 'ArrowLeft']) await page.keyboard.press(key);
    for (const name of ['Puls_GameB', 'Sh_ACL', 'Puls_Time']) await clickElement(page, name);
    await sleep(1500);
    const during = { state: await state(page), notes: await notes(page), pixels: await canvasPixels(page, '#device') };
    assert.deepEqual(during.state, before.state);
    assert.deepEqual(during.notes, before.notes);
    assert.ok(during.pixels.data.every((v, i) => v === before.pixels.data[i]), 'the screen stays as it was');

    await page.keyboard.press('Pause');
    assert.deepEqual(await shown(page), { title: gameTitle, label: null });
    await sleep(1500);
    const record = await page.evaluate(() => window.record);
    assert.ok(record.resumedAt - record.pausedAt >= 1500, `paused for ${record.resumedAt - record.pausedAt} ms`);
    assert.deepEqual(
      record.ticks.filter((t) => t.now > record.pausedAt && t.now < record.resumedAt),
      [],
      'no tick while paused',
    );
    // Each timer's first tick after the resume comes the time it had left after it.
    const armed = Object.keys(record.left);
    assert.ok(armed.includes('TimerGioco'), `timers at the pause: ${armed}`);
    for (const name of armed) {
      const first = record.ticks.find((t) => t.name === name && t.now >= record.resumedAt);
      if (!first) continue; // re-armed or stopped by another tick meanwhile
      const after = first.now - record.resumedAt;
      assert.ok(
        after >= record.left[name] - 1 && after < record.left[name] + 40,
        `${name}: ${record.left[name].toFixed(1)} ms left at the pause, ticked ${after.toFixed(1)} ms after the resume`,
      );
    }
    assert.ok(record.ticks.some((t) => t.name === 'TimerGioco' && t.now > record.resumedAt), 'the beat goes on');
    assert.equal((await state(page)).gameRunning, true);
    assert.deepEqual(page.consoleErrors, []);
  });
});

test('a button let go while paused reaches the device on resuming; one pressed while paused, never', {
  timeout: 90000,
}, async () => {
  const cases = [
    { name: 'GAME A held before the pause, let go while paused', pressBeforePause: true, startsOnResume: true },
    { name: 'GAME A pressed and let go while paused', pressBeforePause: false, startsOnResume: false },
  ];
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page);
    await clickElement(page, 'Sh_Open');
    const gameA = await elementPoint(page, 'Puls_GameA');
    for (const c of cases) {
      assert.equal((await state(page)).gameRunning, false, c.name);
      await page.mouse.move(gameA.x, gameA.y);
      if (c.pressBeforePause) await page.mouse.down();
      await page.keyboard.press('KeyP');
      if (!c.pressBeforePause) await page.mouse.down();
      await sleep(50);
      await page.mouse.up();
      await sleep(300);
      assert.equal((await state(page)).gameRunning, false, `${c.name}: nothing while paused`);
      await page.keyboard.press('KeyP');
      await sleep(300);
      assert.equal((await state(page)).gameRunning, c.startsOnResume, `${c.name}: after the resume`);
      if (c.startsOnResume) {
        // ACL ends the game for the next case.
        await clickElement(page, 'Sh_ACL');
        await until(async () => !(await state(page)).gameRunning, 5000, 'the reset');
        await clickElement(page, 'Sh_Open');
      }
    }
    assert.deepEqual(page.consoleErrors, []);
  });
});

test('touches on the pad, HIT and GAME B do nothing while paused nor after it', { timeout: 90000 }, async () => {
  await withPage({ page: { width: 800, height: 700, hasTouch: true } }, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page);
    await startGameA(page);
    const seen = async () => ({ ...(await state(page)), hitFace: (await visible(page, 'Puls_Hit'))[0] });
    const pad = await page.evaluate(() => window.zampo.engine.elementNamed('Sh_Movement').width);
    const touches = [
      { name: 'Sh_Movement', at: { dx: 4 } },
      { name: 'Sh_Movement', at: { dx: pad - 4 } },
      { name: 'Puls_Hit', at: {} },
      { name: 'Puls_GameB', at: {} },
    ];
    await page.keyboard.press('KeyP');
    const before = await seen();
    assert.equal(before.hitFace, true);
    for (const t of touches) {
      const { x, y } = await elementPoint(page, t.name, t.at);
      await page.touchscreen.touchStart(x, y);
      await sleep(300);
      assert.deepEqual(await seen(), before, `${t.name} ${JSON.stringify(t.at)} held while paused`);
      await page.touchscreen.touchEnd();
    }
    await page.keyboard.press('KeyP');
    await sleep(300);
    const after = await seen();
    assert.deepEqual([after.zampoPos, after.gameMode, after.hitFace], [before.zampoPos, before.gameMode, true]);
    assert.deepEqual(page.consoleErrors, []);
  });
});

test('paused, the sound stops and no new sound starts until the resume', { timeout: 90000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page, 'Web Audio');
    await clickElement(page, 'Sh_Open');
    await clickElement(page, 'Puls_GameA');
    const voices = () => page.evaluate(() => window.zampo.engine.sound.busyVoices());
    await until(async () => (await voices()) > 0, 5000, 'the intro sounding');
    await page.keyboard.press('KeyP');
    const heard = [];
    for (let k = 0; k < 10; k += 1) {
      heard.push(await voices());
      await sleep(150);
    }
    assert.deepEqual(heard, Array(10).fill(0));
    await page.keyboard.press('KeyP');
    await until(async () => (await voices()) > 0, 15000, 'a sound after the resume');
    assert.deepEqual(page.consoleErrors, []);
  });
});

test('M mutes: sounds play on unheard, Muted is stored and read after a reload; M again unmutes', {
  timeout: 90000,
}, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page, 'Web Audio');
    await clickElement(page, 'Sh_Open');
    await page.keyboard.press('KeyM');
    assert.deepEqual(await shown(page), { title: `${gameTitle} - Muted`, label: 'Muted' });
    assert.equal(await page.evaluate(() => localStorage.getItem('ZampoVistalunga/Muted')), '1');
    await clickElement(page, 'Puls_GameA');
    const sound = () =>
      page.evaluate(() => {
        const { sound } = window.zampo.engine;
        return { voices: sound.busyVoices(), gain: sound.gain.gain.value };
      });
    const muted = await until(async () => ((await sound()).voices > 0 ? sound() : null), 5000, 'a voice sounding');
    assert.equal(muted.gain, 0, 'nothing heard');
    await page.keyboard.press('KeyP');
    assert.deepEqual(await shown(page), { title: `${gameTitle} - Paused - Muted`, label: 'Paused - Muted' });

    await page.reload();
    await page.waitForSelector('.launcher .Puls_Play', { timeout: 15000 });
    assert.equal((await shown(page)).title, `${gameTitle} - Muted`);
    await pressPlay(page, 'Web Audio');
    assert.equal((await sound()).gain, 0, 'still muted after the reload');
    await page.keyboard.press('KeyM');
    assert.deepEqual(await shown(page), { title: gameTitle, label: null });
    assert.equal(await page.evaluate(() => localStorage.getItem('ZampoVistalunga/Muted')), '0');
    assert.equal((await sound()).gain, 1);
    assert.deepEqual(page.consoleErrors, []);
  });
});

test('the stored Muted is read with the store rules', { timeout: 90000 }, async () => {
  const cases = [
    { item: 'Muted', text: '1', muted: true },
    { item: 'muted', text: '1', muted: true },
    { item: 'Muted', text: '+1', muted: true },
    { item: 'Muted', text: '0', muted: false },
    { item: 'Muted', text: '2', muted: false },
    { item: 'Muted', text: '1x', muted: false },
  ];
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    for (const c of cases) {
      await page.evaluate((c) => {
        localStorage.clear();
        localStorage.setItem(`ZampoVistalunga/${c.item}`, c.text);
      }, c);
      await page.reload();
      await page.waitForSelector('.launcher .Puls_Play', { timeout: 15000 });
      const seen = await page.evaluate(() => ({ muted: window.zampo.engine.muted, title: document.title }));
      const title = c.muted ? `${gameTitle} - Muted` : gameTitle;
      assert.deepEqual(seen, { muted: c.muted, title }, `${c.item}=${c.text}`);
    }
  });
});

test('a hidden page pauses only when PauseWhenInactive is 1, and runs on when shown', { timeout: 90000 }, async () => {
  const cases = [
    { stored: '1', pausesWhenHidden: true },
    { stored: null, pausesWhenHidden: false },
    { stored: '0', pausesWhenHidden: false },
  ];
  await withPage({}, async ({ page, server, browser }) => {
    const other = await browser.newPage();
    await openPage(page, server);
    for (const c of cases) {
      await page.evaluate((stored) => {
        localStorage.clear();
        if (stored !== null) localStorage.setItem('ZampoVistalunga/PauseWhenInactive', stored);
      }, c.stored);
      await page.reload();
      await page.bringToFront();
      await page.waitForSelector('.launcher .Puls_Play', { timeout: 15000 });
      await pressPlay(page);
      await clickElement(page, 'Sh_Open');
      await other.bringToFront();
      await until(() => page.evaluate(() => document.hidden), 5000, 'the page hidden');
      await sleep(100);
      const hidden = await page.evaluate(() => ({ paused: window.zampo.engine.paused, title: document.title }));
      const title = c.pausesWhenHidden ? `${gameTitle} - Paused` : gameTitle;
      assert.deepEqual(hidden, { paused: c.pausesWhenHidden, title }, `stored ${c.stored}`);
      await page.bringToFront();
      await until(() => page.evaluate(() => !document.hidden), 5000, 'the page shown');
      assert.equal(await page.evaluate(() => window.zampo.engine.paused), false, `stored ${c.stored}: shown again`);
    }
    assert.deepEqual(page.consoleErrors, []);
  });
});
