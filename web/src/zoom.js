// Whole-number zoom of the device: zoom z shows every device pixel as a
// square block of round(z × devicePixelRatio) screen pixels, so that blocks
// stay whole, square and sharp at any ratio; on the page that is
// (screen pixels / ratio) CSS pixels per device pixel.

export const minZoom = 1;
export const maxZoom = 4;

// Screen pixels per device pixel at zoom and ratio (at least 1).
export function screenScale(zoom, dpr) {
  return Math.max(1, Math.round(zoom * dpr));
}

// The largest zoom from 1 to 4 at which the device fits the viewport (CSS
// pixels); 1 when none does.
export function fittingZoom(deviceW, deviceH, viewportW, viewportH, dpr = 1) {
  for (let zoom = maxZoom; zoom > minZoom; zoom -= 1) {
    const css = screenScale(zoom, dpr) / dpr;
    if (deviceW * css <= viewportW && deviceH * css <= viewportH) return zoom;
  }
  return minZoom;
}

// The zoom to show: a stored choice (1 to 4) when it fits, else the largest
// that fits, as the desktop program does with its stored zoom.
export function chooseZoom(stored, fit) {
  return Number.isInteger(stored) && stored >= minZoom && stored <= maxZoom ? Math.min(stored, fit) : fit;
}

// Sizes canvas for the device at zoom: its buffer holds every device pixel as
// scale x scale pixels, its CSS size maps those one to one onto the screen,
// and no smoothing is ever applied. Returns { scale }.
export function sizeCanvas(canvas, deviceW, deviceH, zoom, dpr = window.devicePixelRatio || 1) {
  const scale = screenScale(zoom, dpr);
  canvas.width = deviceW * scale;
  canvas.height = deviceH * scale;
  canvas.style.width = `${(deviceW * scale) / dpr}px`;
  canvas.style.height = `${(deviceH * scale) / dpr}px`;
  canvas.style.imageRendering = 'pixelated';
  const context = canvas.getContext('2d');
  context.imageSmoothingEnabled = false;
  return { scale };
}

// Calls onChange() when the viewport's size or the pixel ratio changes (a
// window moved to another screen, the browser's own zoom).
export function watchViewport(onChange) {
  let query = null;
  const listen = () => {
    query?.removeEventListener('change', changed);
    query = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    query.addEventListener('change', changed);
  };
  function changed() {
    listen();
    onChange();
  }
  window.addEventListener('resize', onChange);
  listen();
  return () => {
    window.removeEventListener('resize', onChange);
    query?.removeEventListener('change', changed);
  };
}
