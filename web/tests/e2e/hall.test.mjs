// The page served by a hall of fame: a fixture origin serves the built site
// with a fake hall's API beside it, every answer under the hall's strict
// Content-Security-Policy header. A kept record's Submit posts the record
// with the player's name (asked once) and key (made once, kept); the board
// shows both variants with the players' names as text; Watch on a board
// entry plays the record fetched from the hall. A site with no hall behind
// it offers neither.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { repoRoot, withPage } from '../harness.mjs';
import { openPage, pressPlay, until } from './device_page.mjs';

const csp =
  "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' blob: data:; " +
  "media-src 'self' blob:; connect-src 'self'; base-uri 'none'; form-action 'none'; object-src 'none'";
const kept = fs.readFileSync(path.join(repoRoot, 'tests/fuzz/record_corpus/short-game.replay'), 'utf8');
const watched = fs.readFileSync(
  path.join(repoRoot, 'tests/engine/replay/records/release-build-loaded-paused.replay'),
  'utf8',
);
const json = (status, value) => ({ status, type: 'application/json', body: JSON.stringify(value) });

// A fake hall: its boards, its records by id, and every submission it got.
function fakeHall() {
  const hall = { posts: [], fetched: [] };
  hall.boards = {
    A: [
      { rank: 1, name: '<b>Pia</b><img src=x>', score: 120, id: 'e1', duration_ms: 45282, submitted: '2026-12-19T21:30:05Z' },
      { rank: 2, name: 'Bo', score: 7, id: 'e2', duration_ms: 61234, submitted: '2026-12-18T08:01:02.345Z' },
    ],
    B: [],
  };
  hall.answer = ({ method, url, body }) => {
    const { pathname, searchParams } = new URL(url, 'http://hall/');
    if (method === 'GET' && pathname === '/api/board') {
      const entries = hall.boards[searchParams.get('variant')] ?? [];
      return json(200, { variant: searchParams.get('variant'), entries: entries.slice(0, Number(searchParams.get('limit'))) });
    }
    if (method === 'POST' && pathname === '/api/records') {
      hall.posts.push(JSON.parse(body));
      return hall.posts.length === 1
        ? json(201, { id: 'n1', rank: 2, url: '/api/records/n1' })
        : json(409, { error: 'already submitted' });
    }
    if (method === 'GET' && pathname === '/api/records/e1') {
      hall.fetched.push('e1');
      return { status: 200, type: 'text/plain; charset=utf-8', body: watched };
    }
    return null;
  };
  return hall;
}

// The page after PLAY with one record kept, its Records window open; every
// policy violation is noted in window.violations from the first script on.
async function openWithARecord(page, server) {
  await page.evaluateOnNewDocument(() => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  await openPage(page, server);
  await pressPlay(page);
  await page.evaluate(async (text) => {
    const summary = { name: '20261219213000000-A-1-game-over.replay', variant: 'A', score: 1, started: '2026-12-19T21:30:00.000', durationMs: 21000, ending: 'game-over' };
    await window.zampo.records.add(summary, text);
    await window.zampo.openRecords();
  }, kept);
  await page.waitForSelector('.records:not([hidden]) .records-table tbody tr');
}

const report = (page) => page.$eval('.records-report', (pre) => pre.textContent);

test('Submit posts the record under the name asked once and the key made once; the board and Watch', { timeout: 90000 }, async () => {
  const hall = fakeHall();
  await withPage({ answer: hall.answer, headers: { 'Content-Security-Policy': csp }, page: { width: 900, height: 800 } }, async ({ page, server }) => {
    await openWithARecord(page, server);

    // The first Submit asks the name; Esc sends nothing, OK waits for a name the hall takes.
    await page.click('.records-table tbody tr .records-submit');
    await page.waitForSelector('.name-box .name-input');
    await page.keyboard.press('Escape');
    assert.equal(await page.$('.name-box'), null);
    assert.equal(hall.posts.length, 0);
    await page.click('.records-table tbody tr .records-submit');
    await page.waitForSelector('.name-box .name-input');
    await page.type('.name-box .name-input', 'Pia <b>');
    assert.equal(await page.$eval('.name-box .name-ok', (b) => b.disabled), true, 'no markup in a name');
    await page.$eval('.name-box .name-input', (input) => {
      input.value = '';
    });
    await page.type('.name-box .name-input', 'Pia B.');
    assert.equal(await page.$eval('.name-box .name-ok', (b) => b.disabled), false);
    await page.keyboard.press('Enter');
    await until(async () => (await report(page)).startsWith('Submitted'), 10000, 'the hall\'s answer');
    assert.equal(await report(page), `Submitted: rank 2.\n${server.url}/api/records/n1`);
    assert.equal(hall.posts.length, 1);
    const [first] = hall.posts;
    assert.deepEqual(Object.keys(first).sort(), ['key', 'name', 'record']);
    assert.equal(first.name, 'Pia B.');
    assert.equal(first.record, kept);
    assert.match(first.key, /^[0-9a-f]{32}$/);
    const stored = await page.evaluate(() => [localStorage.getItem('ZampoVistalunga/HallKey'), localStorage.getItem('ZampoVistalunga/HallName')]);
    assert.deepEqual(stored, [first.key, 'Pia B.']);

    // The second asks nothing, and says the hall's refusal in its words.
    await page.click('.records-table tbody tr .records-submit');
    await until(async () => (await report(page)).startsWith('The hall refused'), 10000, 'the refusal');
    assert.equal(await page.$('.name-box'), null, 'the name is asked once');
    assert.equal(await report(page), 'The hall refused the record (HTTP 409): already submitted');
    assert.equal(hall.posts.length, 2);
    assert.deepEqual(hall.posts[1], first);

    // The board: both variants, every text as text.
    await page.click('.records .records-board');
    await page.waitForSelector('.hall-board:not([hidden]) table[data-variant=A] tbody tr');
    const rows = await page.$$eval('.hall-board table[data-variant=A] tbody tr', (trs) =>
      trs.map((tr) => [...tr.cells].slice(0, 5).map((td) => td.textContent)),
    );
    assert.deepEqual(rows, [
      ['1', '<b>Pia</b><img src=x>', '120', '2026-12-19 21:30:05 UTC', '0:45'],
      ['2', 'Bo', '7', '2026-12-18 08:01:02 UTC', '1:01'],
    ]);
    assert.equal(await page.$('.hall-board b, .hall-board img'), null, 'a name is never markup');
    assert.equal(await page.$eval('.hall-board table[data-variant=B]', (t) => t.tBodies[0].rows.length), 0);
    assert.deepEqual(
      await page.$$eval('.hall-board .records-report-title', (ps) => ps.map((p) => p.textContent)),
      ['Game A', 'Game B'],
    );

    // Watch fetches the entry's record from the hall and plays it in the device view.
    await page.click('.hall-board tr[data-id=e1] .records-watch');
    await page.waitForSelector('.replay-bar');
    assert.deepEqual(hall.fetched, ['e1']);
    assert.equal(await page.$eval('.hall-board', (w) => w.hidden), true);
    assert.match(await page.$eval('.replay-bar .replay-time', (e) => e.textContent), /^0:0\d \/ 0:45$/);
    await page.keyboard.press('Escape');
    await until(async () => (await page.$('.replay-bar')) === null, 5000, 'the replay ended');

    assert.deepEqual(await page.evaluate(() => window.violations), []);
    // The browser's own note of the refused submission, and nothing else.
    assert.deepEqual(page.consoleErrors, ['Failed to load resource: the server responded with a status of 409 (Conflict)']);
  });
});

test('a site with no hall behind it, or one that answers its board with a page, offers no Submit and no board', { timeout: 60000 }, async () => {
  for (const board of [null, { status: 200, type: 'text/html', body: '<!doctype html><title>x</title>' }]) {
    const answer = ({ url }) => (new URL(url, 'http://x/').pathname === '/api/board' ? board : null);
    await withPage({ answer, page: { width: 900, height: 800 } }, async ({ page, server }) => {
      await openWithARecord(page, server);
      assert.ok(await page.$('.records-table tbody tr .records-verify'));
      assert.equal(await page.$('.records-table tbody tr .records-submit'), null);
      assert.equal(await page.$eval('.records .records-board', (b) => b.hidden), true);
      assert.equal(await page.evaluate(() => window.zampo.hall), null);
      assert.deepEqual(page.consoleErrors, []);
    });
  }
});
