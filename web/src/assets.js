// The pictures and samples of the page, fetched from the site's own folder
// only, decoded by the browser and checked as the desktop program checks its
// files, with the same messages for a missing or damaged one.

import { audioContext, waveComplete } from './sound.js';

export class AssetError extends Error {
  constructor(message) {
    super(message);
    this.name = 'AssetError';
  }
}

const kindNames = {
  jpeg: 'a JPEG photograph',
  bits1: 'a 1-bit palette bitmap',
  bits4: 'a 4-bit palette bitmap',
};

// The file's bytes, or null when the site has no such file. Anything outside
// the page's own origin is refused before it is asked for.
export async function fetchOwn(path) {
  const url = new URL(path, document.baseURI);
  if (url.origin !== location.origin) throw new AssetError(`${path} is not a file of this site`);
  let response;
  try {
    response = await fetch(url, { mode: 'same-origin', credentials: 'same-origin' });
  } catch (error) {
    throw new AssetError(`${path} cannot be read: ${error.message}`);
  }
  if (response.status === 404 || response.status === 410) return null;
  if (!response.ok) throw new AssetError(`${path} cannot be read: ${response.status} ${response.statusText}`.trim());
  return new Uint8Array(await response.arrayBuffer());
}

const u16 = (b, at) => b[at] | (b[at + 1] << 8);
const u32 = (b, at) => (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24)) >>> 0;
const i32 = (b, at) => u32(b, at) | 0;

function wrongSize(path, width, height, expected) {
  return new AssetError(`${path} is ${width} x ${height} pixels; it needs to be ${expected.width} x ${expected.height}`);
}

// The header checks of an uncompressed palette bitmap, before any decoding:
// size, completeness (the browser fills a cut one up without a word) and depth.
function checkBitmap(path, bytes, kind, expected) {
  if (bytes.length < 54 || bytes[0] !== 0x42 || bytes[1] !== 0x4d) throw new AssetError(`Cannot read ${path} as a bitmap`);
  const width = i32(bytes, 18);
  const height = Math.abs(i32(bytes, 22));
  if (width !== expected.width || height !== expected.height) throw wrongSize(path, width, height, expected);
  const bits = u16(bytes, 28);
  const compression = u32(bytes, 30);
  if (compression === 0) {
    const stride = Math.floor((width * bits + 31) / 32) * 4;
    if (!(width > 0 && u32(bytes, 10) + stride * height <= bytes.length)) throw new AssetError(`${path} is cut short`);
  }
  const depth = kind === 'bits1' ? 1 : 4;
  const colours = u32(bytes, 46) || 1 << bits;
  if (depth === 1 ? bits !== 1 : bits > 8 || colours > 16) throw new AssetError(`${path} is not ${kindNames[kind]}`);
}

function checkJpeg(path, bytes) {
  const hex = (v) => `0x${(v ?? 0).toString(16).padStart(2, '0')}`;
  if (bytes[0] !== 0xff || bytes[1] !== 0xd8) {
    throw new AssetError(`Cannot decode ${path}: Not a JPEG file: starts with ${hex(bytes[0])} ${hex(bytes[1])}`);
  }
}

async function decode(path, bytes, kind) {
  const type = kind === 'jpeg' ? 'image/jpeg' : 'image/bmp';
  try {
    return await createImageBitmap(new Blob([bytes], { type }), {
      colorSpaceConversion: 'none',
      premultiplyAlpha: 'none',
    });
  } catch (error) {
    throw new AssetError(kind === 'jpeg' ? `Cannot decode ${path}: ${error.message}` : `Cannot read ${path} as a bitmap`);
  }
}

// Pixels of the picture's bottom-left colour made transparent.
export function removeKeyColour(image) {
  const { data, width, height } = image;
  const at = (height - 1) * width * 4;
  const key = [data[at], data[at + 1], data[at + 2], data[at + 3]];
  for (let i = 0; i < data.length; i += 4) {
    if (data[i] === key[0] && data[i + 1] === key[1] && data[i + 2] === key[2] && data[i + 3] === key[3]) {
      data[i] = data[i + 1] = data[i + 2] = data[i + 3] = 0;
    }
  }
  return image;
}

// One picture file as { opaque, keyed }: the picture as it is and the picture
// without its key colour, both made once, here.
export async function loadPicture(path, kind, expected) {
  const bytes = await fetchOwn(path);
  if (bytes === null) throw new AssetError(`Missing picture ${path}`);
  if (kind === 'jpeg') checkJpeg(path, bytes);
  else checkBitmap(path, bytes, kind, expected);
  const opaque = await decode(path, bytes, kind);
  if (opaque.width !== expected.width || opaque.height !== expected.height) {
    throw wrongSize(path, opaque.width, opaque.height, expected);
  }
  const canvas = new OffscreenCanvas(opaque.width, opaque.height);
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.drawImage(opaque, 0, 0);
  context.putImageData(removeKeyColour(context.getImageData(0, 0, opaque.width, opaque.height)), 0, 0);
  const keyed = await createImageBitmap(canvas);
  return { opaque, keyed };
}

// Every element's own picture: Map(element name → { opaque, keyed }). The
// elements are those of the engine's table ({ name, picture, file, width,
// height }); those without a file of their own are skipped. Rejects with the
// message of the first failing picture in table order.
export async function loadPictures(elements, { dir = 'pictures' } = {}) {
  const own = elements.filter((e) => e.file);
  const settled = await Promise.allSettled(
    own.map((e) => loadPicture(`${dir}/${e.file}`, e.picture, { width: e.width, height: e.height })),
  );
  const failed = settled.find((result) => result.status === 'rejected');
  if (failed) throw failed.reason;
  return new Map(own.map((e, i) => [e.name, settled[i].value]));
}

// One of the launcher's and the About box's photographs ({ name, width, height }
// of the engine's table), as an ImageBitmap.
export async function loadPhoto({ name, width, height }, { dir = 'pictures' } = {}) {
  return (await loadPicture(`${dir}/${name}.jpg`, 'jpeg', { width, height })).opaque;
}

// Fetches and decodes every sample once: Map(path → AudioBuffer). A missing,
// cut or undecodable sample is left out, so that it loads as handle 0 and
// plays nothing, as on the desktop; `failed` lists them.
export async function preloadSamples(paths, context = audioContext()) {
  const decoded = new Map();
  const failed = [];
  await Promise.all(
    paths.map(async (path) => {
      try {
        const bytes = await fetchOwn(path);
        if (bytes === null || !waveComplete(bytes)) throw new AssetError(`${path} is missing or cut short`);
        decoded.set(path, await context.decodeAudioData(bytes.buffer));
      } catch {
        failed.push(path);
      }
    }),
  );
  decoded.failed = failed;
  return decoded;
}
