// The device's size on the page and its sharp scale, by the engine's rule
// (view/fit.h through the binding): a stored whole zoom when it fits the
// viewport, else the device as large as it fits, its shape kept. A fitted
// picture repeats every device pixel up to the next whole zoom and averages
// that down, so edges stay crisp and no device pixel is dropped; the weights
// are the engine's, the same as the desktop's.

import { device } from './engine_tables.js';
import { screenScale } from './zoom.js';

// The shown size in screen pixels ({width, height, zoom, whole}) for a
// viewport in CSS pixels at ratio dpr. stored: the stored Zoom (0 fit, 1..4, or null).
export function shownSize(module, viewportW, viewportH, dpr, stored, range) {
  const screenW = Math.max(1, Math.floor(viewportW * dpr));
  const screenH = Math.max(1, Math.floor(viewportH * dpr));
  const fit = module.fittedSize(screenW, screenH);
  if (Number.isInteger(stored) && stored >= 1 && stored >= range.min && stored <= range.max) {
    // A whole zoom keeps its pixels whole on the screen: round(zoom × ratio) screen pixels each (zoom.js).
    const whole = module.wholeZoomSize(screenScale(stored, dpr));
    if (whole.width <= screenW && whole.height <= screenH) return { ...whole, whole: true };
  }
  const whole = fit.width === device.width * fit.zoom && fit.height === device.height * fit.zoom;
  return { width: fit.width, height: fit.height, zoom: fit.zoom, whole };
}

// The device pixel under the middle of a shown pixel, along one axis (the engine's rule).
export function devicePosition(shown, deviceLength, shownLength) {
  return Math.floor(((2 * shown + 1) * deviceLength) / (2 * shownLength));
}

// The device pixel [x, y] under a point of the page (CSS pixels): the one
// under the middle of the canvas pixel there, as the desktop's window takes it.
export function canvasDevicePoint(canvas, clientX, clientY) {
  const box = canvas.getBoundingClientRect();
  const shownX = Math.floor(((clientX - box.left) * canvas.width) / box.width);
  const shownY = Math.floor(((clientY - box.top) * canvas.height) / box.height);
  return [devicePosition(shownX, device.width, canvas.width), devicePosition(shownY, device.height, canvas.height)];
}

// The shown pixels [first, end) a change of device pixels [from, to) reaches.
export function shownSpan(from, to, deviceLength, shownLength) {
  const a = Math.max(0, Math.min(deviceLength, from));
  const b = Math.max(a, Math.min(deviceLength, to));
  return [Math.floor((a * shownLength) / deviceLength), Math.ceil((b * shownLength) / deviceLength)];
}

// Draws parts of a device-sized picture onto a canvas at a shown size.
export class SharpScaler {
  constructor(module, deviceW, deviceH, size) {
    this.deviceW = deviceW;
    this.deviceH = deviceH;
    this.size = size;
    if (!size.whole) {
      this.across = module.sharpAxis(deviceW, size.width, size.zoom);
      this.down = module.sharpAxis(deviceH, size.height, size.zoom);
    }
  }

  // Copies device pixels [l, r) x [t, b) of source (a canvas at the device's
  // size, with alpha outside the device) to context, and whatever shown
  // pixels read them.
  draw(source, sourceContext, context, l, t, r, b) {
    const { width, height } = this.size;
    if (this.size.whole) {
      const s = width / this.deviceW;
      context.imageSmoothingEnabled = false;
      context.clearRect(l * s, t * s, (r - l) * s, (b - t) * s);
      context.drawImage(source, l, t, r - l, b - t, l * s, t * s, (r - l) * s, (b - t) * s);
      return;
    }
    const [x0, x1] = shownSpan(l, r, this.deviceW, width);
    const [y0, y1] = shownSpan(t, b, this.deviceH, height);
    if (x1 <= x0 || y1 <= y0) return;
    const a = this.across;
    const d = this.down;
    const sl = a.first[x0];
    const sr = a.first[x1 - 1] + a.count[x1 - 1];
    const st = d.first[y0];
    const sb = d.first[y1 - 1] + d.count[y1 - 1];
    const src = sourceContext.getImageData(sl, st, sr - sl, sb - st).data;
    const srcW = sr - sl;
    const w = x1 - x0;
    // Across first, premultiplied by alpha so the transparent backdrop leaves no dark fringe.
    const lines = new Float64Array((sb - st) * w * 4);
    for (let y = 0; y < sb - st; y += 1) {
      for (let x = 0; x < w; x += 1) {
        const i = x0 + x;
        let pr = 0;
        let pg = 0;
        let pb = 0;
        let pa = 0;
        for (let k = 0; k < a.count[i]; k += 1) {
          const wt = a.weight[a.start[i] + k];
          const p = (y * srcW + a.first[i] + k - sl) * 4;
          const alpha = src[p + 3] * wt;
          pr += src[p] * alpha;
          pg += src[p + 1] * alpha;
          pb += src[p + 2] * alpha;
          pa += alpha;
        }
        const o = (y * w + x) * 4;
        lines[o] = pr;
        lines[o + 1] = pg;
        lines[o + 2] = pb;
        lines[o + 3] = pa;
      }
    }
    const out = new ImageData(w, y1 - y0);
    const o8 = out.data;
    const one = a.one;
    for (let y = 0; y < y1 - y0; y += 1) {
      const j = y0 + y;
      for (let x = 0; x < w; x += 1) {
        let pr = 0;
        let pg = 0;
        let pb = 0;
        let pa = 0;
        for (let k = 0; k < d.count[j]; k += 1) {
          const wt = d.weight[d.start[j] + k];
          const p = ((d.first[j] + k - st) * w + x) * 4;
          pr += lines[p] * wt;
          pg += lines[p + 1] * wt;
          pb += lines[p + 2] * wt;
          pa += lines[p + 3] * wt;
        }
        const q = (y * w + x) * 4;
        if (pa > 0) {
          o8[q] = Math.round(pr / pa);
          o8[q + 1] = Math.round(pg / pa);
          o8[q + 2] = Math.round(pb / pa);
        }
        o8[q + 3] = Math.round(pa / (one * one));
      }
    }
    context.putImageData(out, x0, y0);
  }
}

// Sizes canvas for a shown size: its buffer holds the shown pixels, its CSS
// size maps them one to one onto the screen's pixels.
export function sizeCanvas(canvas, size, dpr) {
  canvas.width = size.width;
  canvas.height = size.height;
  canvas.style.width = `${size.width / dpr}px`;
  canvas.style.height = `${size.height / dpr}px`;
  canvas.style.imageRendering = size.whole ? 'pixelated' : 'auto';
}
