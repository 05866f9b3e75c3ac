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
      engine.timers.observe = (id, due, now) =>
        window.ticks.push({ name: names[id], due, now, interval: engine.timerSnapshot()[id].interval });
    });
    const cdp = await page.createCDPSession();
    const frozenAt = await page.evaluate(() => performance.now());
    await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
    await sleep(3000);
    await cdp.send('Page.setWebLifecycleState', { state: 'active' });
    await sleep(2000);
    const ticks = await page.evaluate(() => window.ticks);
    const late = ticks.filter((t) => t.now - t.due > 1000);
    assert.ok(late.length > 0, 'the freeze held the timers back');
    const resumedAt = Math.min(...late.map((t) => t.now));
    assert.ok(resumedAt - frozenAt >= 2900, `frozen for ${resumedAt - frozenAt} ms`);
    // Back, each timer ticks once for all the periods the freeze took: one
    // tick of each that fell due before the return, however late the page is.
    const folded = new Map();
    for (const t of ticks.filter((t) => t.now >= resumedAt && t.due < resumedAt)) {
      folded.set(t.name, (folded.get(t.name) ?? 0) + 1);
    }
    assert.ok(folded.has('TimerGioco'), 'the beat was held back too');
    for (const [name, count] of folded) assert.equal(count, 1, `${name} ticked ${count} times for the frozen time`);
    // Then the beat keeps its rhythm: each beat falls due one period after the one before.
    const beats = ticks.filter((t) => t.name === 'TimerGioco' && t.due >= resumedAt);
    assert.ok(beats.length >= 2, `${beats.length} beats after the return`);
    for (let i = 1; i < beats.length; ++i) {
      const step = beats[i].due - beats[i - 1].due;
      assert.ok(Math.abs(step - beats[i].interval) < 0.01, `beat ${i} falls due ${step} ms after the one before`);
    }
    assert.deepEqual(page.consoleErrors, []);
  });
});
