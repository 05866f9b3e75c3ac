// The harness itself: pages load from the local server, console errors and
// missing files are caught, and canvas and screen pixels read back exactly.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withModulePage, canvasPixels, screenPixels, pixelAt } from '../harness.mjs';

const drawing = `<!doctype html><meta charset="utf-8"><body style="margin:0">
<canvas id="c" width="4" height="2" style="display:block;width:4px;height:2px;image-rendering:pixelated"></canvas>
<script>
const c = document.getElementById('c').getContext('2d');
c.fillStyle = '#ff0000'; c.fillRect(0, 0, 1, 1);
c.fillStyle = '#00ff00'; c.fillRect(3, 1, 1, 1);
console.error('drawn with a complaint');
</script>`;

test('console errors and failed loads are collected', { timeout: 30000 }, async () => {
  await withModulePage({ files: { '/draw.html': { body: drawing } }, consoleErrorsAllowed: true }, async ({ page, server }) => {
    await page.goto(`${server.url}/draw.html`);
    await page.evaluate(() => fetch('/no/such/file.bmp').then((r) => r.status));
    assert.ok(page.consoleErrors.includes('drawn with a complaint'), page.consoleErrors.join('\n'));
    assert.ok(page.consoleErrors.some((e) => e.includes('404')), page.consoleErrors.join('\n'));
    assert.ok(server.requests.includes('/no/such/file.bmp'));
  });
});

test('canvas and screen pixels read back, the screen at the device pixel ratio', { timeout: 30000 }, async () => {
  await withModulePage(
    { files: { '/draw.html': { body: drawing } }, page: { deviceScaleFactor: 2 }, consoleErrorsAllowed: true },
    async ({ page, server }) => {
      await page.goto(`${server.url}/draw.html`);
      const canvas = await canvasPixels(page, '#c');
      assert.deepEqual([canvas.width, canvas.height], [4, 2]);
      assert.deepEqual(pixelAt(canvas, 0, 0), [255, 0, 0, 255]);
      assert.deepEqual(pixelAt(canvas, 3, 1), [0, 255, 0, 255]);
      const screen = await screenPixels(page, { x: 0, y: 0, width: 4, height: 2 });
      assert.deepEqual([screen.width, screen.height], [8, 4]);
      for (const [x, y] of [[0, 0], [1, 0], [0, 1], [1, 1]]) assert.deepEqual(pixelAt(screen, x, y), [255, 0, 0, 255]);
      for (const [x, y] of [[6, 2], [7, 3]]) assert.deepEqual(pixelAt(screen, x, y), [0, 255, 0, 255]);
      assert.notDeepEqual(pixelAt(screen, 2, 0), [255, 0, 0, 255]);
    },
  );
});
