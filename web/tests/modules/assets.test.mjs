// Pictures and samples from the site's folder: decoded by the browser, the key
// colour made transparent, the desktop's messages for a missing or damaged file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withModulePage } from '../harness.mjs';
import { bmp, wav } from '../fixtures/files.mjs';

const black = [0, 0, 0];
const white = [255, 255, 255];
const red = [200, 10, 20];
// 3 x 2, 1 bit: the bottom-left pixel (white) is the key colour.
const mono = bmp({ bits: 1, palette: [black, white], rows: [[0, 1, 0], [1, 0, 0]] });
// 2 x 2, 4 bits, three colours: the key (red) also appears at the top right.
const fourKeyed = bmp({ bits: 4, palette: [black, white, red], rows: [[1, 2], [2, 0]] });

const table = [
  { name: 'Im_Mono', picture: 'bits1', file: 'Im_Mono.bmp', width: 3, height: 2 },
  { name: 'Im_Copy', picture: 'copy', file: '', width: 3, height: 2 },
  { name: 'Im_Four', picture: 'bits4', file: 'Im_Four.bmp', width: 2, height: 2 },
  { name: 'Im_Photo', picture: 'jpeg', file: 'Im_Photo.jpg', width: 8, height: 8 },
];

// A JPEG made by the browser itself, handed back to the server.
async function serveJpeg(page, files, path, size) {
  const base64 = await page.evaluate(async (size) => {
    const canvas = new OffscreenCanvas(size, size);
    const context = canvas.getContext('2d');
    context.fillStyle = '#3060c0';
    context.fillRect(0, 0, size, size);
    const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/jpeg', quality: 1 })).arrayBuffer());
    return btoa(String.fromCharCode(...bytes));
  }, size);
  files[path] = { body: Buffer.from(base64, 'base64') };
}

test('pictures decode exactly, each with the key colour removed once', { timeout: 30000 }, async () => {
  const files = { '/pictures/Im_Mono.bmp': { body: mono }, '/pictures/Im_Four.bmp': { body: fourKeyed } };
  await withModulePage({ files }, async ({ page, server }) => {
    await serveJpeg(page, files, '/pictures/Im_Photo.jpg', 8);
    const result = await page.evaluate(async (table) => {
      const { loadPictures } = await import('/src/assets.js');
      const pictures = await loadPictures(table);
      const pixels = (bitmap) => {
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        const out = [];
        for (let i = 0; i < data.length; i += 4) out.push(Array.from(data.slice(i, i + 4)));
        return out;
      };
      return Object.fromEntries(
        [...pictures].map(([name, { opaque, keyed }]) => [name, { opaque: pixels(opaque), keyed: pixels(keyed) }]),
      );
    }, table);
    assert.deepEqual(Object.keys(result), ['Im_Mono', 'Im_Four', 'Im_Photo']);
    const o = (c) => [...c, 255];
    const clear = [0, 0, 0, 0];
    assert.deepEqual(result.Im_Mono.opaque, [o(black), o(white), o(black), o(white), o(black), o(black)]);
    assert.deepEqual(result.Im_Mono.keyed, [o(black), clear, o(black), clear, o(black), o(black)]);
    assert.deepEqual(result.Im_Four.opaque, [o(white), o(red), o(red), o(black)]);
    assert.deepEqual(result.Im_Four.keyed, [o(white), clear, clear, o(black)]);
    // A photograph of one colour: all of it is the key colour.
    assert.ok(result.Im_Photo.opaque.every((p) => p[3] === 255));
    assert.ok(result.Im_Photo.keyed.every((p) => p[3] === 0));
    assert.deepEqual(server.requests.filter((r) => r.startsWith('/pictures/')).sort(), [
      '/pictures/Im_Four.bmp',
      '/pictures/Im_Mono.bmp',
      '/pictures/Im_Photo.jpg',
    ]);
  });
});

const cut = mono.subarray(0, mono.length - 2);
const fourBitsWide = bmp({ bits: 4, palette: [black, white, red], rows: [[0, 1, 2], [2, 1, 0]] });
const damaged = [
  // what the folder holds for Im_Mono.bmp (3 x 2, 1 bit), the message
  [undefined, 'Missing picture pictures/Im_Mono.bmp'],
  [{ status: 500, body: 'no' }, 'pictures/Im_Mono.bmp cannot be read: 500 Internal Server Error'],
  [{ body: fourKeyed }, 'pictures/Im_Mono.bmp is 2 x 2 pixels; it needs to be 3 x 2'],
  [{ body: cut }, 'pictures/Im_Mono.bmp is cut short'],
  [{ body: fourBitsWide }, 'pictures/Im_Mono.bmp is not a 1-bit palette bitmap'],
  [{ body: Buffer.from('hello') }, 'Cannot read pictures/Im_Mono.bmp as a bitmap'],
];

test('a missing or damaged picture rejects with the desktop message of the first in table order', { timeout: 60000 }, async () => {
  const files = {};
  await withModulePage({ files, consoleErrorsAllowed: true }, async ({ page }) => {
    for (const [answer, message] of damaged) {
      for (const key of Object.keys(files)) delete files[key];
      if (answer) files['/pictures/Im_Mono.bmp'] = answer;
      files['/pictures/Im_Four.bmp'] = { body: Buffer.from('not a bitmap') };
      files['/pictures/Im_Photo.jpg'] = { body: Buffer.from('hello') };
      const got = await page.evaluate(async (table) => {
        const { loadPictures } = await import('/src/assets.js');
        return loadPictures(table).then(
          () => 'loaded',
          (error) => error.message,
        );
      }, table);
      assert.equal(got, message);
    }
    files['/pictures/Im_Mono.bmp'] = { body: mono };
    files['/pictures/Im_Four.bmp'] = { body: fourKeyed };
    const jpegMessage = await page.evaluate(async (table) => {
      const { loadPictures } = await import('/src/assets.js');
      return loadPictures(table).catch((error) => error.message);
    }, table);
    assert.equal(jpegMessage, 'Cannot decode pictures/Im_Photo.jpg: Not a JPEG file: starts with 0x68 0x65');
  });
});

test('nothing is fetched from another origin', { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    const message = await page.evaluate(async () => {
      const { loadPicture } = await import('/src/assets.js');
      return loadPicture('http://192.0.2.1/Im_Mono.bmp', 'bits1', { width: 3, height: 2 }).catch((e) => e.message);
    });
    assert.equal(message, 'http://192.0.2.1/Im_Mono.bmp is not a file of this site');
    assert.ok(!page.consoleErrors.some((e) => e.includes('192.0.2.1')), page.consoleErrors.join('\n'));
  });
});

test('samples decode once; a missing, cut or foreign one is left out', { timeout: 30000 }, async () => {
  const good = wav({ seconds: 0.1 });
  const files = {
    '/SOUND/Chance.wav': { body: good },
    '/SOUND/Jump.wav': { body: good.subarray(0, good.length - 10) },
    '/SOUND/Note1.wav': { body: Buffer.from('RIFF....WAVEjunk') },
  };
  await withModulePage({ files, consoleErrorsAllowed: true }, async ({ page, server }) => {
    const result = await page.evaluate(async () => {
      const { preloadSamples } = await import('/src/assets.js');
      const paths = ['SOUND/Chance.wav', 'SOUND/Jump.wav', 'SOUND/Note1.wav', 'SOUND/Over.wav'];
      const decoded = await preloadSamples(paths);
      const chance = decoded.get('SOUND/Chance.wav');
      return { keys: [...decoded.keys()], failed: decoded.failed.sort(), seconds: chance.duration };
    });
    assert.deepEqual(result.keys, ['SOUND/Chance.wav']);
    assert.deepEqual(result.failed, ['SOUND/Jump.wav', 'SOUND/Note1.wav', 'SOUND/Over.wav']);
    assert.ok(Math.abs(result.seconds - 0.1) < 0.002, String(result.seconds));
    assert.equal(server.requests.filter((r) => r === '/SOUND/Chance.wav').length, 1);
  });
});
