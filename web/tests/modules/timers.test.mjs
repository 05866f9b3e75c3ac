// The page's timer waker on the browser's own clock: the engine is woken once
// per wait, at or after its time, and the thread is left idle until then (a
// wake-up before the time that the engine answers by asking again would keep
// the thread busy for the rest of the wait).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withModulePage } from '../harness.mjs';

// In the page: the engine's side played by a stand-in that, as the engine
// does, runs nothing before the time it asked for and asks again; answers for
// each wait how many times it was woken and how late the run was.
async function wakeUps(waits) {
  const { TimerWaker } = await import('/src/timers.js');
  const waker = new TimerWaker();
  const results = [];
  for (const ms of waits) {
    const due = performance.now() + ms;
    let calls = 0;
    await new Promise((resolve) => {
      waker.run = () => {
        calls += 1;
        if (waker.now() < due) waker.wakeAt(due);
        else resolve();
      };
      waker.wakeAt(due);
    });
    results.push({ ms, calls, late: waker.now() - due });
  }
  waker.wakeAt(-1);
  return results;
}

test('each wait wakes the engine once or twice, never before its time', { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    // Waits shorter than the browsers' clamp of nested timeouts, about that long, and a beat's length.
    const results = await page.evaluate(wakeUps, [0.5, 2, 3.5, 4, 7.3, 30, 120, 495]);
    for (const { ms, calls, late } of results) {
      assert.ok(late >= 0, `${ms} ms: run ${late} ms before its time`);
      // A second call when the browser's timer came a clock step early.
      assert.ok(calls <= 2, `${ms} ms: the engine was woken ${calls} times`);
    }
  });
});
