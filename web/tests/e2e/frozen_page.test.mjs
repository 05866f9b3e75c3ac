// A page the browser froze or throttled (a hidden tab) comes back without a
// burst of ticks: each timer late by many periods ticks once, then keeps its
// rhythm, and the game plays on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../harness.mjs';
import { openPage, pressPlay, clickElement, state, until, sleep } from './device_page.mjs';

test('three seconds frozen in play: one tick per timer on return, then the beat again', { timeout: 60000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page);
    await clickElement(page, 'Sh_Open');
    await clickElement(page, 'Puls_GameA');
    await until(async () => (await state(page)).controlsEnabled, 15000, 'play after the intro');
    await page.evaluate(() => {
      const { engine } = window.zampo;
      const names = engine.module.timerNames();
      window.ticks = [];
      engine.timers.observe = (id, due, now) => window.ticks.push({ name: names[id], due, now });
    });
    const cdp = await page.createCDPSession();
    const frozenAt = await page.evaluate(() => performance.now());
    await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
    await sleep(3000);
    await cdp.send('Page.setWebLifecycleState', { state: 'active' });
    await sleep(1500);
    const ticks = await page.evaluate(() => window.ticks);
    const late = ticks.filter((t) => t.now - t.due > 1000);
    assert.ok(late.length > 0, 'the freeze held the timers back');
    const resumedAt = Math.min(...late.map((t) => t.now));
    assert.ok(resumedAt - frozenAt >= 2900, `frozen for ${resumedAt - frozenAt} ms`);
    // In the first 200 ms back: at most one tick of each timer.
    const burst = new Map();
    for (const t of ticks.filter((t) => t.now >= resumedAt && t.now < resumedAt + 200)) {
      burst.set(t.name, (burst.get(t.name) ?? 0) + 1);
    }
    for (const [name, count] of burst) assert.equal(count, 1, `${name} ticked ${count} times at once`);
    // Then the beat on time again.
    const beats = ticks.filter((t) => t.name === 'TimerGioco' && t.now > resumedAt + 200);
    assert.ok(beats.length >= 1, 'the beat goes on');
    for (const b of beats) assert.ok(b.now - b.due < 50, `beat ${b.now - b.due} ms late`);
    assert.deepEqual(page.consoleErrors, []);
  });
});
