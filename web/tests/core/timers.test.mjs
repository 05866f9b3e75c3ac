// The browser timer host's rules, on a clock the test moves.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { BrowserTimerHost } from '../../src/timers.js';

// A host on a virtual clock; its wake-up fires when the clock passes it, or
// late, as a throttled browser would, when lateBy says so.
function virtualHost({ lateBy = 0 } = {}) {
  let now = 0;
  let wake = null;
  const ticks = [];
  const host = new BrowserTimerHost((id) => ticks.push([id, now]) && host.onTick?.(id), {
    now: () => now,
    waker: {
      later: (fn, ms) => (wake = { fn, at: now + ms + lateBy }),
      cancel: () => (wake = null),
    },
  });
  const advance = (to) => {
    while (wake && wake.at <= to) {
      const { fn, at } = wake;
      wake = null;
      now = Math.max(now, at);
      fn();
    }
    now = to;
  };
  return { host, ticks, advance, setNow: (t) => (now = t), pending: () => wake };
}

test('ticks fall at arm time plus whole intervals', { timeout: 5000 }, () => {
  const { host, ticks, advance } = virtualHost();
  host.arm(0, 100);
  advance(350);
  assert.deepEqual(ticks, [[0, 100], [0, 200], [0, 300]]);
});

test('a new interval counts from its write', { timeout: 5000 }, () => {
  const cases = [
    { name: 'same interval written again', rearmAt: 60, interval: 100, firstTick: 160 },
    { name: 'shorter interval', rearmAt: 60, interval: 30, firstTick: 90 },
    { name: 'longer interval', rearmAt: 90, interval: 200, firstTick: 290 },
  ];
  for (const c of cases) {
    const { host, ticks, advance } = virtualHost();
    host.arm(0, 100);
    advance(c.rearmAt);
    host.arm(0, c.interval);
    advance(c.firstTick - 1);
    assert.deepEqual(ticks, [], c.name);
    advance(c.firstTick);
    assert.deepEqual(ticks, [[0, c.firstTick]], c.name);
  }
});

test('a wake-up late by many periods gives one tick per timer and keeps the phase', { timeout: 5000 }, () => {
  const { host, ticks, setNow } = virtualHost();
  host.arm(0, 100);
  host.arm(1, 300);
  // A hidden tab: the clock runs on for five seconds before the host wakes.
  setNow(5050);
  host.run();
  assert.deepEqual(
    ticks.map(([id]) => id),
    [0, 1],
  );
  setNow(5099);
  host.run();
  assert.equal(ticks.length, 2, 'nothing before the next whole period');
  // 5100 is a whole number of periods of both timers.
  setNow(5100);
  host.run();
  assert.deepEqual(
    ticks.map(([id, at]) => [id, at]),
    [
      [0, 5050],
      [1, 5050],
      [0, 5100],
      [1, 5100],
    ],
  );
});

test('ticks due together come in the order they fell due', { timeout: 5000 }, () => {
  const { host, ticks, setNow } = virtualHost();
  host.arm(2, 50); // due 50
  setNow(10);
  host.arm(0, 60); // due 70
  host.arm(1, 5); // due 15
  setNow(100);
  host.run();
  assert.deepEqual(
    ticks.map(([id]) => id),
    [1, 2, 0],
  );
});

test('a tick that disarms or re-arms another timer decides whether that one still fires', { timeout: 5000 }, () => {
  const cases = [
    { name: 'disarmed', act: (host) => host.disarm(1), expect: [0] },
    { name: 're-armed', act: (host) => host.arm(1, 100), expect: [0] },
    { name: 'left alone', act: () => {}, expect: [0, 1] },
  ];
  for (const c of cases) {
    const { host, ticks, setNow } = virtualHost();
    host.arm(0, 10);
    host.arm(1, 20);
    host.onTick = (id) => id === 0 && c.act(host);
    setNow(25);
    host.run();
    assert.deepEqual(
      ticks.map(([id]) => id),
      c.expect,
      c.name,
    );
  }
});

test('a disarmed timer delivers nothing and leaves no wake-up behind', { timeout: 5000 }, () => {
  const { host, ticks, advance, pending } = virtualHost();
  host.arm(0, 100);
  host.disarm(0);
  assert.equal(pending(), null);
  advance(1000);
  assert.deepEqual(ticks, []);
  assert.equal(host.armed(0), false);
});

test('the real clock: a 20 ms timer ticks on time in node', { timeout: 5000 }, async () => {
  const times = [];
  const host = new BrowserTimerHost(() => times.push(performance.now()));
  const start = performance.now();
  host.arm(0, 20);
  await new Promise((resolve) => setTimeout(resolve, 110));
  host.disarm(0);
  assert.ok(times.length >= 2 && times.length <= 5, `${times.length} ticks`);
  times.forEach((t, k) => assert.ok(t >= start + 20 * (k + 1), `tick ${k + 1} early: ${t - start}`));
});

test('a pause holds each timer with the time it has left, counted again from the resume', { timeout: 5000 }, () => {
  // Each case: what happens before, during and after a pause from 1000 to 6000 ms, and the ticks seen.
  const cases = [
    {
      name: 'a tick due 120 ms after the pause comes 120 ms after the resume',
      before: (host) => host.arm(0, 200), // armed at 920: due 1120, 120 ms after the pause
      armAt: 920,
      during: () => {},
      expect: [[0, 6120], [0, 6320]],
    },
    {
      name: 'two timers keep their own remainders and their order',
      before: (host) => {
        host.arm(1, 300); // armed at 920: due 1220
        host.arm(0, 100); // due 1020
      },
      armAt: 920,
      during: () => {},
      expect: [[0, 6020], [0, 6120], [1, 6220], [0, 6220], [0, 6320]],
    },
    {
      name: 'armed while paused: the interval counts from the resume',
      before: () => {},
      armAt: 920,
      during: (host) => host.arm(0, 150),
      expect: [[0, 6150], [0, 6300]],
    },
    {
      name: 'disarmed while paused: nothing after the resume',
      before: (host) => host.arm(0, 100),
      armAt: 920,
      during: (host) => host.disarm(0),
      expect: [],
    },
  ];
  for (const c of cases) {
    const { host, ticks, advance, pending } = virtualHost();
    advance(c.armAt);
    c.before(host);
    advance(1000);
    host.pause();
    assert.equal(pending(), null, `${c.name}: no wake-up while paused`);
    c.during(host);
    advance(6000);
    host.run(); // a wake-up that was on its way does nothing either
    assert.deepEqual(ticks, [], `${c.name}: nothing while paused`);
    host.resume();
    advance(6350);
    assert.deepEqual(ticks, c.expect, c.name);
  }
});

test('a tick due but not delivered when the pause came is the first thing after the resume', { timeout: 5000 }, () => {
  const { host, ticks, advance, setNow } = virtualHost();
  host.arm(0, 100);
  setNow(150); // the wake-up for 100 has not run yet
  host.pause();
  setNow(4000);
  host.resume();
  advance(4000);
  assert.deepEqual(ticks, [[0, 4000]]);
  advance(4100);
  assert.deepEqual(ticks, [[0, 4000], [0, 4100]]);
});
