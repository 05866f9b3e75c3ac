// The device's size on the page and its sharp scale, by the engine's rule
// (view/fit.h through the binding): a stored whole zoom when it fits the
// viewport, else the device as large as it fits, its shape kept. A fitted
// picture repeats every device pixel up to the next whole zoom and averages
// that down, so edges stay crisp and no device pixel is dropped: the sums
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

// Draws parts of a device-sized picture onto a canvas at a shown size: a
// whole zoom by the canvas's own enlargement, a fitted size through the
// engine's sharp scale (the binding's WebScaler).
export class SharpScaler {
  constructor(module, deviceW, deviceH, size) {
    this.deviceW = deviceW;
    this.deviceH = deviceH;
    this.size = size;
    this.engine = size.whole ? null : new module.WebScaler(size.width, size.height, size.zoom);
  }

  // The engine's part is freed; the scaler draws no more.
  release() {
    this.engine?.delete();
    this.engine = null;
  }

  // The device pixels [l, t, r, b] that shown pixels [x0, x1) x [y0, y1) read, or null (a fitted size only).
  sourceOf(x0, y0, x1, y1) {
    return this.engine?.sourceOf(x0, y0, x1, y1) ?? null;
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
    this.drawShown(sourceContext, context, x0, y0, x1, y1);
  }

  // At a fitted size: shown pixels [x0, x1) x [y0, y1) from the device
  // pixels of sourceContext, onto context.
  drawShown(sourceContext, context, x0, y0, x1, y1) {
    const out = this.#scaled(sourceContext, x0, y0, x1, y1);
    if (out) context.putImageData(new ImageData(out, x1 - x0, y1 - y0), x0, y0);
  }

  // The same pixels as an ImageData of their own, or null.
  scaledShown(sourceContext, x0, y0, x1, y1) {
    const out = this.#scaled(sourceContext, x0, y0, x1, y1);
    return out ? new ImageData(new Uint8ClampedArray(out), x1 - x0, y1 - y0) : null;
  }

  // RGBA bytes over the engine's memory, good until its next call.
  #scaled(sourceContext, x0, y0, x1, y1) {
    const from = this.engine?.sourceOf(x0, y0, x1, y1);
    if (!from) return null;
    const pixels = sourceContext.getImageData(from[0], from[1], from[2] - from[0], from[3] - from[1]).data;
    this.engine.input(pixels.length).set(pixels);
    return this.engine.scale(x0, y0, x1, y1);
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
