// The page fits the device to its viewport by the engine's rule: the fitted
// picture is the whole-zoom picture averaged down, buttons are hit where they
// are shown, the device sits centred with nothing behind its rounded corners,
// on a phone it takes the width, and the state label sits on its case.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage, engineTables } from '../harness.mjs';
import { openPage, pressPlay, clickElement, state, until, sleep } from './device_page.mjs';

// The canvas's RGBA bytes, moved as base64.
const canvasBytes = async (page) => {
  const { width, height, data } = await page.$eval('#device', (canvas) => {
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let text = '';
    for (let i = 0; i < image.data.length; i += 0x8000) text += String.fromCharCode(...image.data.subarray(i, i + 0x8000));
    return { width: image.width, height: image.height, data: btoa(text) };
  });
  return { width, height, data: Buffer.from(data, 'base64') };
};

// The device after PLAY, its lid closed, at a viewport and query.
async function shown(viewport, query) {
  return withPage({ page: viewport }, async ({ page, server }) => {
    await openPage(page, server, query);
    await pressPlay(page);
    await page.evaluate(() => new Promise(requestAnimationFrame));
    const zoom = await page.evaluate(() => window.zampo.zoom);
    return { zoom, canvas: await canvasBytes(page), errors: page.consoleErrors };
  });
}

// A picture averaged down to width x height, every target pixel the
// area-weighted mean of the source pixels under it (premultiplied by alpha).
function areaAverage(source, width, height) {
  const out = Buffer.alloc(width * height * 4);
  const fx = source.width / width;
  const fy = source.height / height;
  const spans = (i, f, n) => {
    const from = i * f;
    const to = from + f;
    const list = [];
    for (let p = Math.floor(from); p < Math.min(n, Math.ceil(to)); p += 1) {
      list.push([p, Math.min(to, p + 1) - Math.max(from, p)]);
    }
    return list;
  };
  for (let y = 0; y < height; y += 1) {
    const ys = spans(y, fy, source.height);
    for (let x = 0; x < width; x += 1) {
      const xs = spans(x, fx, source.width);
      let r = 0;
      let g = 0;
      let b = 0;
      let a = 0;
      let total = 0;
      for (const [sy, wy] of ys) {
        for (const [sx, wx] of xs) {
          const i = (sy * source.width + sx) * 4;
          const w = wx * wy;
          const alpha = source.data[i + 3] * w;
          r += source.data[i] * alpha;
          g += source.data[i + 1] * alpha;
          b += source.data[i + 2] * alpha;
          a += alpha;
          total += w;
        }
      }
      const o = (y * width + x) * 4;
      if (a > 0) {
        out[o] = Math.round(r / a);
        out[o + 1] = Math.round(g / a);
        out[o + 2] = Math.round(b / a);
      }
      out[o + 3] = Math.round(a / total);
    }
  }
  return { width, height, data: out };
}

// Compared as premultiplied colours: at the outline's half-transparent edge
// the canvas keeps a colour only as finely as its alpha allows.
function difference(a, b) {
  let largest = 0;
  let sum = 0;
  let count = 0;
  const value = (image, i, c) => (c === 3 ? image.data[i + 3] : (image.data[i + c] * image.data[i + 3]) / 255);
  for (let i = 0; i < a.data.length; i += 4) {
    for (let c = 0; c < 4; c += 1) {
      const d = Math.abs(value(a, i, c) - value(b, i, c));
      largest = Math.max(largest, d);
      sum += d;
      count += 1;
    }
  }
  return { largest, mean: sum / count };
}

test('at 1280 x 800 the device is as large as it fits, the zoom-2 picture averaged down', { timeout: 120000 }, async () => {
  const fit = await shown({ width: 1280, height: 800 }, '?zoom=fit');
  const two = await shown({ width: 1000, height: 1300 }, '?zoom=2');
  assert.equal(fit.zoom, 0, 'fit');
  assert.equal(two.zoom, 2);
  assert.deepEqual([fit.canvas.width, fit.canvas.height], [524, 800]);
  assert.deepEqual([two.canvas.width, two.canvas.height], [760, 1160]);
  const reference = areaAverage(two.canvas, 524, 800);
  const d = difference(fit.canvas, reference);
  assert.ok(d.largest <= 3 && d.mean < 0.5, `largest ${d.largest}, mean ${d.mean}`);
  // Not close to anything: the nearest pixel of zoom 1 is far from it.
  const nearest = { width: 524, height: 800, data: Buffer.alloc(524 * 800 * 4) };
  for (let y = 0; y < 800; y += 1) {
    for (let x = 0; x < 524; x += 1) {
      const sx = Math.floor(((x + 0.5) * 760) / 524);
      const sy = Math.floor(((y + 0.5) * 1160) / 800);
      two.canvas.data.copy(nearest.data, (y * 524 + x) * 4, (sy * 760 + sx) * 4, (sy * 760 + sx) * 4 + 4);
    }
  }
  assert.ok(difference(fit.canvas, nearest).mean > 4 * d.mean + 0.5, 'nearer the average than the nearest pixel');
  // Nothing behind the rounded corners.
  assert.equal(fit.canvas.data[3], 0, 'the top-left corner is transparent');
  assert.equal(fit.canvas.data[(400 * 524 + 262) * 4 + 3], 255, 'the device itself is opaque');
  assert.deepEqual([...fit.errors, ...two.errors], []);
});

test('at the fitted size a click meets the button it is on; the device sits centred', { timeout: 90000 }, async () => {
  await withPage({ page: { width: 1280, height: 800 } }, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page);
    const box = await page.$eval('#device', (c) => c.getBoundingClientRect().toJSON());
    assert.deepEqual([box.width, box.height, box.left, box.top], [524, 800, 378, 0]);
    await clickElement(page, 'Sh_Open');
    await until(async () => (await state(page)).lidOpen, 5000, 'the lid opened by a click at the fitted size');
    await clickElement(page, 'Puls_GameA');
    await until(async () => (await state(page)).gameRunning, 5000, 'GAME A clicked at the fitted size');
    assert.deepEqual(page.consoleErrors, []);
  });
});

test('on a phone in portrait the device takes the width, the space around it takes no touch, and the label sits on the case', { timeout: 90000 }, async () => {
  const { stateLabel } = await engineTables();
  const phone = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
  await withPage({ page: phone }, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page);
    const box = await page.$eval('#device', (c) => c.getBoundingClientRect().toJSON());
    assert.equal(box.width, 390);
    assert.ok(Math.abs(box.top - (844 - box.height) / 2) <= 1, `centred: top ${box.top}, height ${box.height}`);
    // Below and above the device only the page's ground: nothing a touch could land on.
    for (const y of [box.bottom + 10, 844 - 5, box.top - 10]) {
      const tag = await page.evaluate((y) => document.elementFromPoint(195, y)?.tagName, y);
      assert.ok(['HTML', 'BODY'].includes(tag), `at y ${y}: ${tag}`);
    }
    // Paused: the label on the case, in the engine's words, at its place.
    await page.keyboard.press('KeyP');
    await until(() => page.evaluate(() => document.title.endsWith(' - Paused')), 2000, 'paused');
    await page.evaluate(() => new Promise(requestAnimationFrame));
    const plate = await page.evaluate((place) => {
      const canvas = document.getElementById('device');
      const per = canvas.width / 380;
      const image = canvas
        .getContext('2d')
        .getImageData(Math.round(place.left * per), Math.round(place.top * per), Math.round(place.width * per), Math.round(place.height * per));
      let count = 0;
      for (let i = 0; i < image.data.length; i += 4) {
        const hex = `#${[0, 1, 2].map((c) => image.data[i + c].toString(16).padStart(2, '0')).join('')}`;
        if (hex === place.plate) count += 1;
      }
      return count;
    }, stateLabel);
    assert.ok(plate > 500, `${plate} plate pixels in the label's place`);
    assert.deepEqual(page.consoleErrors, []);
  });
});
