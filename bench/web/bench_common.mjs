// What the web benches share: a browser of either kind with a profile of its
// own, the page started with PLAY and no sound, and a quantile.
import fs from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { default: puppeteer } = await import(pathToFileURL(createRequire(path.join(root, 'web/package.json')).resolve('puppeteer-core')).href);
export const { openPage, pressPlay } = await import(path.join(root, 'web/tests/e2e/device_page.mjs'));

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export const quantile = (values, q) => {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

// Headless Chromium or Firefox ($CHROMIUM, $FIREFOX name others); close() also removes the profile.
export async function launch(kind) {
  const profile = await fs.mkdtemp(path.join(os.tmpdir(), `zampo-bench-${kind}-`));
  const common = { headless: true, userDataDir: profile };
  const browser =
    kind === 'firefox'
      ? await puppeteer.launch({ ...common, browser: 'firefox', executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr' })
      : await puppeteer.launch({
          ...common,
          executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
          args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-extensions', '--mute-audio'],
        });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    await fs.rm(profile, { recursive: true, force: true });
  };
  return browser;
}

// Opens the page (query: '?zoom=1', say) and presses PLAY with no sound; resolves when the device is shown.
export async function startPage(page, server, query = '') {
  await openPage(page, server, query);
  await pressPlay(page);
}
