// The page's timer host, the engine's schedule woken by the page's waker, held
// to the same table of cases as the desktop's hosts: on a clock the test moves
// (late wherever a case's loop is busy), and on the browser's own clock, where
// a busy loop is a stretch of script that does not return.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { repoRoot, withPage } from '../harness.mjs';
import { openPage } from './device_page.mjs';

// The table's format is described at its top.
function readCases() {
  const text = fs.readFileSync(path.join(repoRoot, 'tests', 'engine', 'timer', 'timer_cases.txt'), 'utf8');
  const cases = [];
  text.split('\n').forEach((line, index) => {
    const words = line.trim().split(/\s+/);
    if (words[0] === '' || words[0].startsWith('#')) return;
    const fail = () => {
      throw new Error(`timer_cases.txt, line ${index + 1}: ${line}`);
    };
    if (words[0] === 'case') {
      cases.push({ name: line.trim().slice(5), actions: [], reactions: [], busy: [], run: 0, expect: [] });
      return;
    }
    const c = cases.at(-1) ?? fail();
    const n = (w) => (/^\d+$/.test(w ?? '') ? Number(w) : fail());
    if (words[0] === 'at') c.actions.push({ at: n(words[1]), what: words[2], id: n(words[3] ?? '0'), ms: n(words[4] ?? '0') });
    else if (words[0] === 'on') c.reactions.push({ on: n(words[1]), what: words[2], id: n(words[3]), ms: n(words[4] ?? '0') });
    else if (words[0] === 'busy') c.busy.push({ from: n(words[1]), to: n(words[2]) });
    else if (words[0] === 'run') c.run = n(words[1]);
    else if (words[0] === 'expect')
      c.expect = words.slice(1).map((t) => {
        const [id, at] = t.split('@');
        return [n(id), n(at)];
      });
    else fail();
  });
  return cases;
}

const cases = readCases();

test('the table of cases is read', { timeout: 5000 }, () => {
  assert.ok(cases.length > 0);
});

// In the page: plays one case on the binding's timer host, its clock moved by
// the player, and returns the ticks as [id, ms].
function playOnMovedClock(c) {
  const { module } = window.zampo.engine;
  let now = 0;
  let wake = null;
  const waker = {
    now: () => now,
    wakeAt: (due) => (wake = due < 0 ? null : due),
  };
  const ticks = [];
  const count = Math.max(0, ...c.actions.map((a) => a.id + 1), ...c.reactions.flatMap((r) => [r.on + 1, r.id + 1]));
  const act = (what, id, ms) => (what === 'arm' ? timers.arm(id, ms) : what === 'disarm' ? timers.disarm(id) : timers[what]());
  const timers = new module.WebTimers(waker, count, (id) => {
    ticks.push([id, now]);
    for (const r of c.reactions) if (r.on === id) act(r.what, r.id, r.ms);
  });
  const whenFree = (t) => c.busy.find((b) => t > b.from && t < b.to)?.to ?? t;
  const runUntil = (limit, inclusive) => {
    while (wake !== null) {
      const at = whenFree(Math.max(Math.ceil(wake), now));
      if (at > limit || (at === limit && !inclusive)) return;
      now = at;
      timers.run();
    }
  };
  for (const a of c.actions) {
    runUntil(a.at, false);
    now = a.at;
    act(a.what, a.id, a.ms);
  }
  runUntil(c.run, true);
  timers.delete();
  return ticks;
}

// In the page: the same on the browser's clock and the page's own waker.
async function playOnTheBrowsersClock(c) {
  const { module } = window.zampo.engine;
  const { TimerWaker } = await import('/src/timers.js');
  const waker = new TimerWaker();
  const start = performance.now();
  const t = () => performance.now() - start;
  const ticks = [];
  let actionLateness = 0;
  const count = Math.max(0, ...c.actions.map((a) => a.id + 1), ...c.reactions.flatMap((r) => [r.on + 1, r.id + 1]));
  const act = (what, id, ms) => (what === 'arm' ? timers.arm(id, ms) : what === 'disarm' ? timers.disarm(id) : timers[what]());
  const timers = new module.WebTimers(waker, count, (id) => {
    ticks.push([id, t()]);
    for (const r of c.reactions) if (r.on === id) act(r.what, r.id, r.ms);
  });
  waker.run = () => timers.run();
  const spin = (until) => {
    while (t() < until);
  };
  const idle = (until) => new Promise((resolve) => setTimeout(resolve, Math.max(0, until - t())));
  // Gets to time `to`, the page idle but where the case is busy.
  const goTo = async (to) => {
    for (let at = t(); at < to; at = t()) {
      const busy = c.busy.find((b) => at >= b.from && at < b.to);
      if (busy) spin(Math.min(to, busy.to));
      else await idle(Math.min(to, ...c.busy.map((b) => b.from).filter((f) => f > at)));
    }
  };
  for (const a of c.actions) {
    await goTo(a.at);
    actionLateness = Math.max(actionLateness, t() - a.at);
    act(a.what, a.id, a.ms);
  }
  await goTo(c.run);
  timers.delete();
  waker.waker.cancel();
  return { ticks, actionLateness };
}

test('every case on a clock moved from wake-up to wake-up', { timeout: 60000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    for (const c of cases) {
      const ticks = await page.evaluate(playOnMovedClock, c);
      assert.deepEqual(ticks, c.expect, c.name);
    }
  });
});

// A case at k times its times and intervals: a browser's timers on a shared
// machine come tens of milliseconds late now and then, and the cases' margins
// are of that size.
function stretched(c, k) {
  return {
    ...c,
    actions: c.actions.map((a) => ({ ...a, at: a.at * k, ms: a.ms * k })),
    reactions: c.reactions.map((r) => ({ ...r, ms: r.ms * k })),
    busy: c.busy.map((b) => ({ from: b.from * k, to: b.to * k })),
    run: c.run * k,
    expect: c.expect.map(([id, at]) => [id, at * k]),
  };
}

test("every case on the browser's clock: the same ticks in order, none before its time", { timeout: 150000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    // A zero interval stays the shortest whatever the stretch: that case runs as it is.
    const zero = (c) => c.actions.some((a) => a.what === 'arm' && a.ms === 0);
    for (const c of cases.map((c) => stretched(c, zero(c) ? 1 : 3))) {
      const { ticks, actionLateness } = await page.evaluate(playOnTheBrowsersClock, c);
      assert.deepEqual(
        ticks.map(([id]) => id),
        c.expect.map(([id]) => id),
        c.name,
      );
      ticks.forEach(([, at], i) => {
        // A pause that came late leaves less time to the tick after its resume.
        assert.ok(at + actionLateness + 1 >= c.expect[i][1], `${c.name}: tick ${i} at ${at} ms, due ${c.expect[i][1]} ms`);
      });
    }
  });
});
