// Whole-number zoom of the device: zoom z shows every device pixel as a
// square block of round(z × devicePixelRatio) screen pixels, so that blocks
// stay whole, square and sharp at any ratio; on the page that is
// (screen pixels / ratio) CSS pixels per device pixel.

// Screen pixels per device pixel at zoom and ratio (at least 1).
export function screenScale(zoom, dpr) {
  return Math.max(1, Math.round(zoom * dpr));
}

// The largest zoom of range (the stored Zoom's {min, max}, 1 to 4) at which
// the device fits the viewport (CSS pixels); the least when none does.
export function fittingZoom(deviceW, deviceH, viewportW, viewportH, dpr, range) {
  for (let zoom = range.max; zoom > range.min; zoom -= 1) {
    const css = screenScale(zoom, dpr) / dpr;
    if (deviceW * css <= viewportW && deviceH * css <= viewportH) return zoom;
  }
  return range.min;
}

// The zoom to show: a stored choice within range when it fits, else the
// largest that fits, as the desktop program does with its stored zoom.
export function chooseZoom(stored, fit, range) {
  return Number.isInteger(stored) && stored >= range.min && stored <= range.max ? Math.min(stored, fit) : fit;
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
