// The settings in localStorage: the engine's table of values and its reading
// rule (the cases every store is held to), names without regard to case, and
// failing storage reported once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { engineFiles, repoRoot, withModulePage } from '../harness.mjs';

// The table's format is described at its top: [stored text or null, what it reads as with the default 7].
function readIntegerTextCases() {
  const file = path.join(repoRoot, 'tests', 'engine', 'settings', 'integer_texts.txt');
  return fs
    .readFileSync(file, 'utf8')
    .split('\n')
    .flatMap((line, index) => {
      const fail = () => {
        throw new Error(`integer_texts.txt, line ${index + 1}: ${line}`);
      };
      if (line === '' || line.startsWith('#')) return [];
      const found = /^(?:missing|"((?:[^"\\]|\\.)*)") (-?\d+)$/.exec(line) ?? fail();
      const unescape = (escape) => {
        if (escape === '0') return '\0';
        if (escape === '"' || escape === '\\') return escape;
        if (/^u[0-9A-Fa-f]{4}$/.test(escape)) return String.fromCharCode(parseInt(escape.slice(1), 16));
        return fail();
      };
      const text = found[1] === undefined ? null : found[1].replace(/\\(u[0-9A-Fa-f]{4}|.)/g, (_, e) => unescape(e));
      return [[text, Number(found[2])]];
    });
}

const readingRules = readIntegerTextCases();

test('the table of cases is read', { timeout: 5000 }, () => {
  assert.ok(readingRules.length > 0);
  assert.ok(readingRules.some(([text]) => text === null));
  assert.ok(readingRules.some(([text]) => text !== null && text.includes('\0')));
});

test('stored texts read by the engine\'s rule, under any case of the name', { timeout: 30000 }, async () => {
  await withModulePage({ files: await engineFiles() }, async ({ page }) => {
    const results = await page.evaluate(async (cases) => {
      const { loadEngineModule } = await import('/src/engine.js');
      const { WebSettingsStore } = await import('/src/storage.js');
      const store = new WebSettingsStore({ engine: await loadEngineModule() });
      return cases.map(([text]) => {
        localStorage.clear();
        if (text !== null) localStorage.setItem('ZampoVistalunga/HiScoreA', text);
        return {
          read: store.readInteger('', 'HiscoreA', 7),
          otherDefault: store.readInteger('', 'HISCOREA', 8),
          stored: store.storedInteger('hiscorea'),
        };
      });
    }, readingRules);
    assert.deepEqual(
      results.map(({ read }, i) => [readingRules[i][0], read]),
      readingRules,
    );
    // A change decided on the stored value sees the integer stored, or none where a default stands.
    for (const { read, otherDefault, stored } of results) assert.equal(stored, read === otherDefault ? read : null);
  });
});

test('a write replaces the value whatever the case it was stored under, and reads back', { timeout: 30000 }, async () => {
  await withModulePage({ files: await engineFiles() }, async ({ page }) => {
    const after = await page.evaluate(async () => {
      const { loadEngineModule } = await import('/src/engine.js');
      const { WebSettingsStore } = await import('/src/storage.js');
      const engine = await loadEngineModule();
      localStorage.clear();
      localStorage.setItem('ZampoVistalunga/hiscorea', '5');
      localStorage.setItem('ZampoVistalunga/HISCOREA', '6');
      localStorage.setItem('Other/HiScoreA', '9');
      const store = new WebSettingsStore({ engine });
      store.writeInteger('', 'HiScoreA', 120);
      localStorage.setItem('ZampoVistalunga/SoundMode', '5');
      localStorage.setItem('ZampoVistalunga/zoom', '3');
      return {
        items: Object.keys(localStorage).sort(),
        read: store.readInteger('', 'hiscoreA', 0),
        stored: localStorage.getItem('ZampoVistalunga/HiScoreA'),
        soundMode: store.read('SoundMode'),
        zoom: store.read('zoom'),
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
  await withModulePage({ files: await engineFiles() }, async ({ page }) => {
    const outcome = await page.evaluate(async () => {
      const { loadEngineModule } = await import('/src/engine.js');
      const { WebSettingsStore, SettingsError } = await import('/src/storage.js');
      const engine = await loadEngineModule();
      const attempt = (fn) => {
        try {
          return { value: fn() };
        } catch (error) {
          return { error: error.message, isSettingsError: error instanceof SettingsError };
        }
      };
      const reported = [];
      const refused = new WebSettingsStore({
        engine,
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
      const full = new WebSettingsStore({ engine, onFirstError: (message) => fullReported.push(message) });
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

test('the page keeps the values the engine\'s table gives it, in their ranges', { timeout: 30000 }, async () => {
  await withModulePage({ files: await engineFiles() }, async ({ page }) => {
    const outcome = await page.evaluate(async () => {
      const { loadEngineModule } = await import('/src/engine.js');
      const { WebSettingsStore, settingSpecs } = await import('/src/storage.js');
      const engine = await loadEngineModule();
      const store = new WebSettingsStore({ engine });
      const refusal = (fn) => {
        try {
          fn();
          return null;
        } catch (error) {
          return error.message;
        }
      };
      const read = (name, text) => {
        localStorage.clear();
        if (text !== null) localStorage.setItem(`ZampoVistalunga/${name}`, text);
        return store.read(name);
      };
      return {
        page: settingSpecs(engine)
          .filter((entry) => entry.page)
          .map((entry) => entry.name),
        desktopOnly: settingSpecs(engine)
          .filter((entry) => !entry.page)
          .map((entry) => entry.name),
        zoom: store.entry('ZOOM'),
        keysHit: store.entry('KeysHit'),
        reads: [
          read('Zoom', '3'),
          read('Zoom', '5'),
          read('Zoom', '0'),
          read('Zoom', '-1'),
          read('Zoom', null),
          read('SoundMode', '-2'),
          read('SoundMode', '2'),
          read('Muted', '1'),
          read('Muted', '2'),
          read('HiScoreA', '-2147483648'),
        ],
        refused: [
          refusal(() => store.entry('Fullscreen')),
          refusal(() => store.write('Fullscreen', 1)),
          refusal(() => store.read('NoSuchValue')),
          refusal(() => store.read('KeysHit')),
          refusal(() => store.writeText('Zoom', '2')),
          refusal(() => store.writeText('HallServer', 'http://h/')),
          refusal(() => new WebSettingsStore()),
        ],
        // A text written replaces every other spelling of its name, and reads back; none reads as its default.
        texts: (() => {
          localStorage.setItem('ZampoVistalunga/hallname', 'old');
          const before = store.text('HALLNAME');
          store.writeText('hallName', 'Pia B.');
          return [before, store.text('HallName'), store.text('HallKey'), localStorage.getItem('ZampoVistalunga/hallname')];
        })(),
        items: Object.keys(localStorage),
      };
    });
    assert.deepEqual(outcome.page, [
      'HiScoreA',
      'HiScoreB',
      'SoundMode',
      'Zoom',
      'Muted',
      'PauseWhenInactive',
      'KeysLeft',
      'KeysRight',
      'KeysHit',
      'HallKey',
      'HallName',
      'PanelGhost',
      'PanelResponse',
    ]);
    assert.deepEqual(outcome.desktopOnly, ['Fullscreen', 'HallServer']);
    // 0 is the fit: as large as it fits.
    assert.deepEqual(outcome.zoom, { name: 'Zoom', type: 'integer', fallback: 1, min: 0, max: 4, desktop: true, page: true });
    assert.deepEqual(outcome.keysHit, { name: 'KeysHit', type: 'text', fallback: 'Control', desktop: true, page: true });
    assert.deepEqual(outcome.reads, [3, 1, 0, 1, 1, -1, 2, 1, 0, -2147483648]);
    assert.deepEqual(outcome.refused, [
      'the page keeps no setting named Fullscreen',
      'the page keeps no setting named Fullscreen',
      'the page keeps no setting named NoSuchValue',
      'KeysHit holds text, not an integer',
      'Zoom holds an integer, not text',
      'the page keeps no setting named HallServer',
      'a settings store needs the engine module',
    ]);
    assert.deepEqual(outcome.texts, ['old', 'Pia B.', '', null]);
    assert.deepEqual(outcome.items.sort(), ['ZampoVistalunga/HallName', 'ZampoVistalunga/HiScoreA']);
  });
});
