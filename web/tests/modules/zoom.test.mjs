// Whole-number zoom: the choice that fits a viewport at a pixel ratio, and
// device pixels drawn on the screen as whole, square, unsmoothed blocks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withModulePage, screenPixels, pixelAt } from '../harness.mjs';

const fitCases = [
  // viewport width, height, devicePixelRatio → zoom for the 380 x 580 device
  [1024, 768, 1, 1],
  [800, 1200, 1, 2],
  [1140, 1740, 1, 3],
  [1139, 1740, 1, 2],
  [1600, 2400, 1, 4],
  [5000, 5000, 1, 4],
  [300, 400, 1, 1],
  [800, 1200, 2, 2],
  [1000, 1500, 1.5, 2],
  [600, 900, 1.25, 1],
  [912, 1392, 1.25, 2],
  [911, 1392, 1.25, 1],
  [412, 915, 2.625, 1],
  [1920, 1080, 1, 1],
  [2560, 2400, 1, 4],
];

// The stored Zoom's range, as the engine's table gives it to the page.
const zoomRange = { min: 1, max: 4 };

test('the zoom that fits each viewport', { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    const zooms = await page.evaluate(
      async (cases, range) => {
        const { fittingZoom } = await import('/src/zoom.js');
        return cases.map(([w, h, dpr]) => [w, h, dpr, fittingZoom(380, 580, w, h, dpr, range)]);
      },
      fitCases,
      zoomRange,
    );
    assert.deepEqual(zooms, fitCases);
    const chosen = await page.evaluate(async (range) => {
      const { chooseZoom } = await import('/src/zoom.js');
      return [[2, 4], [4, 2], [0, 3], [5, 3], [1, 1], [null, 2]].map(([stored, fit]) => chooseZoom(stored, fit, range));
    }, zoomRange);
    assert.deepEqual(chosen, [2, 2, 3, 3, 1, 2]);
  });
});

// A 6 x 4 device of alternating black and white pixels, shown at zoom 2.
for (const dpr of [1, 1.5, 2, 3]) {
  test(`at ratio ${dpr} every device pixel is a whole square block of the same colour`, { timeout: 30000 }, async () => {
    await withModulePage({ page: { deviceScaleFactor: dpr } }, async ({ page }) => {
      const sized = await page.evaluate(async () => {
        const { sizeCanvas } = await import('/src/zoom.js');
        document.body.style.margin = '0';
        const canvas = document.createElement('canvas');
        canvas.style.display = 'block';
        document.body.append(canvas);
        const sizing = sizeCanvas(canvas, 6, 4, 2);
        const device = new OffscreenCanvas(6, 4);
        const d = device.getContext('2d');
        for (let y = 0; y < 4; y += 1) {
          for (let x = 0; x < 6; x += 1) {
            d.fillStyle = (x + y) % 2 ? '#ffffff' : '#000000';
            d.fillRect(x, y, 1, 1);
          }
        }
        canvas.getContext('2d').drawImage(device, 0, 0, 6 * sizing.scale, 4 * sizing.scale);
        return { ...sizing, css: canvas.getBoundingClientRect().width };
      });
      const scale = Math.round(2 * dpr);
      assert.equal(sized.scale, scale);
      const shot = await screenPixels(page, { x: 0, y: 0, width: sized.css, height: (4 * scale) / dpr });
      assert.deepEqual([shot.width, shot.height], [6 * scale, 4 * scale]);
      for (let y = 0; y < shot.height; y += 1) {
        for (let x = 0; x < shot.width; x += 1) {
          const white = (Math.floor(x / scale) + Math.floor(y / scale)) % 2 === 1;
          assert.deepEqual(pixelAt(shot, x, y), white ? [255, 255, 255, 255] : [0, 0, 0, 255], `screen pixel ${x}, ${y}`);
        }
      }
    });
  });
}
