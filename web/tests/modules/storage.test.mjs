// The settings in localStorage: the desktop store's reading rules, names
// without regard to case, and failing storage reported once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withModulePage } from '../harness.mjs';

const readingRules = [
  // stored text, what HiscoreA reads as with the default 7
  ['120', 120],
  ['-5', -5],
  ['+8', 8],
  ['007', 7],
  ['2147483647', 2147483647],
  ['-2147483648', -2147483648],
  ['2147483648', 7],
  ['-2147483649', 7],
  ['99999999999999999999', 7],
  ['', 7],
  ['-', 7],
  ['12a', 7],
  [' 12', 7],
  ['12 ', 7],
  ['1.5', 7],
  ['1e3', 7],
  ['0x10', 7],
  ['\u0663', 7],
  ['42\u0000junk', 42],
  [null, 7],
];

test('stored texts read by the desktop rules, under any case of the name', { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    const results = await page.evaluate(async (cases) => {
      const { WebSettingsStore } = await import('/src/storage.js');
      const store = new WebSettingsStore();
      return cases.map(([text]) => {
        localStorage.clear();
        if (text !== null) localStorage.setItem('ZampoVistalunga/HiScoreA', text);
        return store.readInteger('', 'HiscoreA', 7);
      });
    }, readingRules);
    assert.deepEqual(
      results.map((value, i) => [readingRules[i][0], value]),
      readingRules,
    );
  });
});

test('a write replaces the value whatever the case it was stored under, and reads back', { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    const after = await page.evaluate(async () => {
      const { WebSettingsStore, settings } = await import('/src/storage.js');
      localStorage.clear();
      localStorage.setItem('ZampoVistalunga/hiscorea', '5');
      localStorage.setItem('ZampoVistalunga/HISCOREA', '6');
      localStorage.setItem('Other/HiScoreA', '9');
      const store = new WebSettingsStore();
      store.writeInteger('', 'HiScoreA', 120);
      localStorage.setItem('ZampoVistalunga/SoundMode', '5');
      localStorage.setItem('ZampoVistalunga/zoom', '3');
      return {
        items: Object.keys(localStorage).sort(),
        read: store.readInteger('', 'hiscoreA', 0),
        stored: localStorage.getItem('ZampoVistalunga/HiScoreA'),
        soundMode: store.read(settings.soundMode),
        zoom: store.read(settings.zoom),
      };
    });
    assert.deepEqual(after, {
      items: ['Other/HiScoreA', 'ZampoVistalunga/HiScoreA', 'ZampoVistalunga/SoundMode', 'ZampoVistalunga/zoom'],
      read: 120,
      stored: '120',
      soundMode: -1,
      zoom: 3,
    });
  });
});

test('refused storage and a full quota fail with the store texts, reported once', { timeout: 60000 }, async () => {
  await withModulePage(async ({ page }) => {
    const outcome = await page.evaluate(async () => {
      const { WebSettingsStore, SettingsError } = await import('/src/storage.js');
      const attempt = (fn) => {
        try {
          return { value: fn() };
        } catch (error) {
          return { error: error.message, isSettingsError: error instanceof SettingsError };
        }
      };
      const reported = [];
      const refused = new WebSettingsStore({
        storage: () => {
          throw new DOMException('Access is denied for this document.', 'SecurityError');
        },
        onFirstError: (message) => reported.push(message),
      });
      const refusedResults = [
        attempt(() => refused.readInteger('', 'HiscoreA', 0)),
        attempt(() => refused.writeInteger('', 'HiScoreA', 3)),
        attempt(() => refused.readInteger('', 'SoundMode', -1)),
      ];

      // Fill the real quota until not even one more character fits.
      localStorage.clear();
      let filler = 0;
      for (let size = 1 << 22; size >= 1; size >>= 1) {
        const chunk = 'x'.repeat(size);
        for (;;) {
          try {
            localStorage.setItem(`fill${filler}`, chunk);
            filler += 1;
          } catch {
            break;
          }
        }
      }
      const fullReported = [];
      const full = new WebSettingsStore({ onFirstError: (message) => fullReported.push(message) });
      const fullResults = [
        attempt(() => full.writeInteger('', 'HiScoreB', 250)),
        attempt(() => full.writeInteger('', 'HiScoreB', 251)),
        attempt(() => full.readInteger('', 'HiscoreB', 4)),
      ];
      localStorage.clear();
      return { reported, refusedResults, fullReported, fullResults };
    });
    const denied = 'Access is denied for this document.';
    assert.deepEqual(outcome.reported, [`Cannot read the settings: ${denied}`]);
    assert.deepEqual(outcome.refusedResults, [
      { error: `Cannot read the settings: ${denied}`, isSettingsError: true },
      { error: `Failed to set data for 'HiScoreA': ${denied}`, isSettingsError: true },
      { error: `Cannot read the settings: ${denied}`, isSettingsError: true },
    ]);
    assert.equal(outcome.fullReported.length, 1);
    assert.match(outcome.fullReported[0], /^Failed to set data for 'HiScoreB': .*quota/i);
    assert.equal(outcome.fullResults[0].error, outcome.fullReported[0]);
    assert.match(outcome.fullResults[1].error, /^Failed to set data for 'HiScoreB': /);
    assert.deepEqual(outcome.fullResults[2], { value: 4 });
  });
});
