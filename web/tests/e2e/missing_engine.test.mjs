// A missing or damaged engine code file is named in the page's message box,
// as a missing picture is, and not by the toolchain's own abort text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { engineTables, withPage } from '../harness.mjs';
import { until } from './device_page.mjs';

const cases = [
  {
    name: 'a missing .wasm',
    answer: { status: 404, body: 'not found' },
    text: /^Missing program file src\/engine_wasm\.wasm$/,
  },
  {
    name: 'a .wasm that is not WebAssembly',
    answer: { body: Buffer.from('<html>a page in its place</html>') },
    text: /^Cannot load src\/engine_wasm\.wasm: .+/,
  },
  {
    name: 'a .wasm the server cannot give',
    answer: { status: 500, body: 'server error' },
    text: /^src\/engine_wasm\.wasm cannot be read: 500 Internal Server Error$/,
  },
];

for (const c of cases) {
  test(`${c.name}: the message names the file`, { timeout: 60000 }, async () => {
    await withPage({ files: { '/src/engine_wasm.wasm': c.answer } }, async ({ page, server }) => {
      await page.goto(`${server.url}/`);
      const texts = () => page.$$eval('.message-box .message-text', (ps) => ps.map((p) => p.textContent));
      const shown = await until(async () => (await texts()).length && texts(), 15000, 'the message');
      assert.equal(shown.length, 1, shown.join('\n'));
      assert.match(shown[0], c.text);
      assert.doesNotMatch(shown[0], /Aborted/);
      assert.equal(await page.$('.launcher'), null);
      // The engine's texts come without the engine: the box's caption and the page's title.
      const { applicationTitle, gameWindowTitle } = await engineTables();
      assert.equal(await page.$eval('.message-box .window-caption', (e) => e.textContent), applicationTitle);
      assert.equal(await page.title(), gameWindowTitle);
    });
  });
}
