// Zoom 2 shows every device pixel as a 2 × 2 block of the same colour, on the
// canvas and on the screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage, screenPixels, pixelAt } from '../harness.mjs';
import { openPage, pressPlay } from './device_page.mjs';

// The canvas's RGBA bytes, moved as base64 (a whole zoomed canvas is millions of values).
const canvasBytes = async (page) => {
  const { width, height, data } = await page.$eval('#device', (canvas) => {
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let text = '';
    for (let i = 0; i < image.data.length; i += 0x8000) text += String.fromCharCode(...image.data.subarray(i, i + 0x8000));
    return { width: image.width, height: image.height, data: btoa(text) };
  });
  return { width, height, data: Buffer.from(data, 'base64') };
};

async function deviceAt(query) {
  return withPage({ page: { width: 1000, height: 1300 } }, async ({ page, server }) => {
    await openPage(page, server, query);
    await pressPlay(page);
    await page.evaluate(() => new Promise(requestAnimationFrame));
    const box = await page.$eval('#device', (c) => {
      const r = c.getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    });
    const screen = await screenPixels(page, { x: box.x, y: box.y, width: 200, height: 200 });
    return { zoom: await page.evaluate(() => window.zampo.zoom), box, canvas: await canvasBytes(page), screen, errors: page.consoleErrors };
  });
}

test('zoom 2 doubles every pixel of zoom 1', { timeout: 90000 }, async () => {
  const one = await deviceAt('?zoom=1');
  const two = await deviceAt('?zoom=2');
  assert.deepEqual([one.zoom, two.zoom], [1, 2]);
  assert.deepEqual([one.canvas.width, one.canvas.height, two.canvas.width, two.canvas.height], [380, 580, 760, 1160]);
  assert.deepEqual([two.box.width, two.box.height], [760, 1160]);
  let differing = 0;
  for (let y = 0; y < 580; y += 1) {
    for (let x = 0; x < 380; x += 1) {
      const want = one.canvas.data.readUInt32LE((y * 380 + x) * 4);
      for (const [dx, dy] of [[0, 0], [1, 0], [0, 1], [1, 1]]) {
        if (two.canvas.data.readUInt32LE(((2 * y + dy) * 760 + 2 * x + dx) * 4) !== want) differing += 1;
      }
    }
  }
  assert.equal(differing, 0, `${differing} zoomed pixels differ from their device pixel`);
  // On the screen too: no smoothing between the canvas and the display.
  let screenDiffering = 0;
  for (let y = 0; y < 100; y += 1) {
    for (let x = 0; x < 100; x += 1) {
      const want = pixelAt(one.screen, x, y).join();
      for (const [dx, dy] of [[0, 0], [1, 0], [0, 1], [1, 1]]) {
        if (pixelAt(two.screen, 2 * x + dx, 2 * y + dy).join() !== want) screenDiffering += 1;
      }
    }
  }
  assert.equal(screenDiffering, 0, `${screenDiffering} screen pixels differ`);
  assert.deepEqual([...one.errors, ...two.errors], []);
});
