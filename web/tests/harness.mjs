// Shared pieces of the browser tests: a static server on localhost, Debian's
// Chromium driven by puppeteer-core, console errors collected per page and
// helpers that read pixels back from a canvas or from the screen.
import http from 'node:http';
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export const webRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const repoRoot = path.resolve(webRoot, '..');
// The built site; the end-to-end tests serve it, the module tests serve web/ itself.
// A relative ZAMPO_SITE counts from the working folder, as a user typing it expects.
export const siteRoot = process.env.ZAMPO_SITE ? path.resolve(process.env.ZAMPO_SITE) : path.join(repoRoot, 'build-web', 'site');

// The engine's tables as the build wrote them for the page (a plain module, read here as the page reads it).
export function engineTables() {
  return import(pathToFileURL(path.join(siteRoot, 'src', 'engine_tables.js')).href);
}

const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.bmp': 'image/bmp',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.png': 'image/png',
  '.wav': 'audio/wav',
  '.txt': 'text/plain; charset=utf-8',
};

export function contentTypeOf(file) {
  return contentTypes[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
}

// Serves `root` on 127.0.0.1 at a free port. `files` maps a URL path to an
// in-memory answer { body, type, status } that takes the place of the folder's
// file (a test's damaged picture, say); `requests` lists every path asked for.
// `answer({ method, url, body })` may answer a request itself, with such an
// answer, before the files are looked at (a test's fake API); `headers` go
// with every answer.
export async function startServer({ root, files = {}, answer = null, headers = {} } = {}) {
  const requests = [];
  const server = http.createServer(async (req, res) => {
    const urlPath = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    requests.push(urlPath);
    let fixed = files[urlPath];
    if (answer) {
      const chunks = [];
      for await (const chunk of req) chunks.push(chunk);
      fixed = (await answer({ method: req.method, url: req.url, body: Buffer.concat(chunks).toString('utf8') })) ?? fixed;
    }
    if (fixed) {
      res.writeHead(fixed.status ?? 200, {
        'Content-Type': fixed.type ?? contentTypeOf(urlPath),
        'Cache-Control': 'no-store',
        ...headers,
      });
      res.end(fixed.body ?? '');
      return;
    }
    let file = path.join(root, path.normalize(urlPath));
    if (!file.startsWith(path.resolve(root))) {
      res.writeHead(403).end();
      return;
    }
    try {
      if ((await fs.stat(file)).isDirectory()) file = path.join(file, 'index.html');
      const body = await fs.readFile(file);
      res.writeHead(200, { 'Content-Type': contentTypeOf(file), 'Cache-Control': 'no-store', ...headers });
      res.end(body);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain', ...headers }).end('not found');
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}`,
    requests,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(resolve);
      }),
  };
}

// Chromium headless with a new empty profile; close() also removes the profile.
export async function launchBrowser({ args = [] } = {}) {
  const profile = await fs.mkdtemp(path.join(os.tmpdir(), 'zampo-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    userDataDir: profile,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-default-apps',
      '--disable-extensions',
      '--mute-audio',
      ...args,
    ],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    await fs.rm(profile, { recursive: true, force: true });
  };
  return browser;
}

// Whether a console error is the browser's note of the page's look for a hall
// of fame finding none: on a plain site the board's address is not there.
function hallProbeMissing(msg) {
  const url = msg.location()?.url ?? '';
  return /status of 404/.test(msg.text()) && new URL(url, 'http://x/').pathname === '/api/board';
}

// A new page whose console errors, uncaught exceptions and failed requests are
// gathered in page.consoleErrors (but for a look for a hall that finds none).
export async function newPage(browser, { width = 800, height = 700, deviceScaleFactor = 1, hasTouch = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor, hasTouch, isMobile: false });
  page.consoleErrors = [];
  page.on('console', (msg) => {
    if (msg.type() === 'error' && !hallProbeMissing(msg)) page.consoleErrors.push(msg.text());
  });
  page.on('pageerror', (err) => page.consoleErrors.push(String(err)));
  page.on('requestfailed', (req) => page.consoleErrors.push(`request failed: ${req.url()}`));
  return page;
}

// Server, browser and page for one test; everything is closed when fn ends.
export async function withPage({ root = siteRoot, files, answer, headers, page: pageOptions, browserArgs } = {}, fn) {
  const server = await startServer({ root, files, answer, headers });
  const browser = await launchBrowser({ args: browserArgs });
  try {
    const page = await newPage(browser, pageOptions);
    return await fn({ page, server, browser });
  } finally {
    await browser.close();
    await server.close();
  }
}

// The pixels of a canvas as { width, height, data } (RGBA bytes as an array).
export async function canvasPixels(page, selector = 'canvas') {
  return page.$eval(selector, (canvas) => {
    const context = canvas.getContext('2d');
    const image = context.getImageData(0, 0, canvas.width, canvas.height);
    return { width: image.width, height: image.height, data: Array.from(image.data) };
  });
}

// The pixels the screen shows inside clip (CSS pixels), at the page's device
// pixel ratio: the screenshot is decoded by the browser itself.
export async function screenPixels(page, clip) {
  const png = await page.screenshot({ clip, encoding: 'base64', captureBeyondViewport: false });
  return page.evaluate(async (data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const image = context.getImageData(0, 0, bitmap.width, bitmap.height);
    return { width: image.width, height: image.height, data: Array.from(image.data) };
  }, png);
}

// [r, g, b, a] of the pixel at x, y of a { width, data } image.
export function pixelAt(image, x, y) {
  const i = (y * image.width + x) * 4;
  return image.data.slice(i, i + 4);
}

// Polls fn in the page until it returns a truthy value, or fails after timeout ms.
export async function waitForValue(page, fn, { timeout = 5000, args = [] } = {}) {
  const handle = await page.waitForFunction(fn, { timeout, polling: 20 }, ...args);
  return handle.jsonValue();
}

// A blank page served from web/ itself, for tests that import the page's modules
// with `await import('/src/name.js')` inside page.evaluate. The page carries a
// strict Content-Security-Policy (which lets WebAssembly compile, as the
// site's does); any console error (a refused load included) fails the test
// unless it allows them with consoleErrorsAllowed. With files: engineFiles(),
// the engine built for the site loads there too.
// The engine's tables, which the build writes, come from the built site.
export async function withModulePage(options, fn) {
  if (typeof options === 'function') [options, fn] = [{}, options];
  const { consoleErrorsAllowed = false, files = {}, ...rest } = options;
  // Put in the caller's own map, which a test may go on filling while its page runs.
  files['/src/engine_tables.js'] ??= { body: await fs.readFile(path.join(siteRoot, 'src', 'engine_tables.js')) };
  return withPage({ ...rest, root: webRoot, files }, async (context) => {
    await context.page.goto(`${context.server.url}/tests/fixtures/blank.html`);
    const result = await fn(context);
    if (!consoleErrorsAllowed && context.page.consoleErrors.length > 0) {
      throw new Error(`console errors:\n${context.page.consoleErrors.join('\n')}`);
    }
    return result;
  });
}

// The built engine's code (from the site, see siteRoot) as the `files` of a
// module page, so that '/src/engine.js' can load it beside the page's modules.
export async function engineFiles() {
  const files = {};
  for (const name of ['engine_wasm.js', 'engine_wasm.wasm']) {
    files[`/src/${name}`] = { body: await fs.readFile(path.join(siteRoot, 'src', name)) };
  }
  return files;
}
