// The engine's clock and random ports in the browser: the clock mode shows
// the browser's local time, and the random generator is seeded, as on the
// desktop, from the microseconds since local midnight.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../harness.mjs';
import { openPage, pressPlay, clickElement, until } from './device_page.mjs';

test('microseconds since local midnight from a time and a zone offset', { timeout: 30000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    const cases = [
      { epochMs: 0, offset: 0, want: 0 },
      { epochMs: 86400000 + 1234.5678, offset: 0, want: 1234567 },
      { epochMs: 3600000, offset: -60, want: 2 * 3600e6 }, // 01:00 UTC is 02:00 an hour east
      { epochMs: 0, offset: 60, want: 23 * 3600e6 }, // midnight UTC is 23:00 the day before an hour west
      { epochMs: 1700000000000.25, offset: -330, want: ((1700000000000 + 330 * 60000) % 86400000) * 1000 + 250 },
    ];
    const got = await page.evaluate(
      (cases) => cases.map((c) => window.zampo.engine.module.microsecondsOfDay(c.epochMs, c.offset)),
      cases,
    );
    assert.deepEqual(
      got,
      cases.map((c) => c.want),
    );
  });
});

test("a record's start time: the same moment and zone as the seeds, cut to the millisecond", { timeout: 30000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    const cases = [
      { epochMs: 0, offset: 0, want: '1970-01-01T00:00:00.000' },
      { epochMs: 1234.9999, offset: 0, want: '1970-01-01T00:00:01.234' },
      { epochMs: 0, offset: 60, want: '1969-12-31T23:00:00.000' }, // an hour west, the day before
      { epochMs: 1709164800000 - 1, offset: 0, want: '2024-02-28T23:59:59.999' },
      { epochMs: 1709164800000 + 86400000 * 1.5, offset: -330, want: '2024-03-01T17:30:00.000' }, // after a leap day
      { epochMs: 1797426193123.7, offset: 0, want: '2026-12-16T13:03:13.123' },
    ];
    const got = await page.evaluate(
      (cases) => cases.map((c) => window.zampo.engine.module.localStartText(c.epochMs, c.offset)),
      cases,
    );
    assert.deepEqual(
      got,
      cases.map((c) => c.want),
    );
  });
});

test('the clock mode shows the local time of the browser, in its time zone', { timeout: 30000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    // Half an hour off whole hours from UTC, so a clock read in UTC would show other minutes.
    await page.emulateTimezone('Asia/Kolkata');
    await openPage(page, server);
    await pressPlay(page);
    await clickElement(page, 'Sh_Open');
    await clickElement(page, 'Puls_Time');
    const read = () =>
      page.evaluate(() => {
        const { engine } = window.zampo;
        const digit = (slot) => {
          const picture = engine.picture(engine.elementNamed(`Im_NumPos${slot}`).id);
          return picture < 0 ? '' : engine.elements[picture].name.replace('Im_Num', '');
        };
        const now = new Date();
        const pm = engine.visible(engine.elementNamed('Im_TimePM').id);
        const hour12 = now.getHours() % 12 || 12;
        return {
          shown: `${digit(1)}${digit(2)}:${digit(3)}${digit(4)} ${pm ? 'PM' : 'AM'}`,
          local: `${hour12}:${String(now.getMinutes()).padStart(2, '0')} ${now.getHours() > 11 ? 'PM' : 'AM'}`,
        };
      });
    // Read twice if a minute turned between the tick and the reading.
    const match = await until(async () => {
      const r = await read();
      return r.shown === r.local && r;
    }, 3000, 'the shown time to equal the local time');
    assert.ok(match.shown);
  });
});
