// The page shows what the engine's tables say: the texts, the version, the
// launcher's and the About box's sizes and places, the photographs, the sound
// choices and the device's size. The values are read from the module the
// build writes from the engine and compared with what the page shows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import { engineTables, repoRoot, withPage } from '../harness.mjs';
import { openPage, pressPlay } from './device_page.mjs';

const tables = await engineTables();

test('the version is the one the build hands down', { timeout: 10000 }, async () => {
  const text = await fs.readFile(path.join(repoRoot, 'cmake', 'zampo_version.cmake'), 'utf8');
  assert.equal(tables.programVersion, /set\(ZAMPO_VERSION (\S+)\)/.exec(text)[1]);
  assert.equal(tables.launcherText.version, `Version ${tables.programVersion}`);
});

// Every child of a window's client area: its place there, its text and its link.
function shownElements(clientSelector) {
  const client = document.querySelector(clientSelector);
  const elements = {};
  for (const e of client.children) {
    elements[e.classList[0]] = {
      place: { left: e.offsetLeft, top: e.offsetTop, width: e.offsetWidth, height: e.offsetHeight },
      text: e.tagName === 'SELECT' ? '' : e.textContent,
      href: e.getAttribute('href'),
      picture: e.querySelector('canvas') ?? (e.tagName === 'CANVAS' ? e : null),
    };
    const picture = elements[e.classList[0]].picture;
    elements[e.classList[0]].picture = picture && { width: picture.width, height: picture.height };
  }
  return {
    size: { width: client.offsetWidth, height: client.offsetHeight },
    caption: client.parentElement.querySelector('.window-caption').firstChild.textContent,
    elements,
    options: [...client.querySelectorAll('option')].map((o) => o.text),
  };
}

test('the launcher, the About box, the title and the device are the engine\'s', { timeout: 60000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    const { launcherText: text, launcherLayout, aboutLayout, photos, device } = tables;
    assert.equal(await page.title(), tables.gameWindowTitle);

    const launcher = await page.evaluate(shownElements, '.launcher .launcher-client');
    assert.equal(launcher.caption, text.caption);
    assert.deepEqual(launcher.size, { width: launcherLayout.width, height: launcherLayout.height });
    assert.deepEqual(Object.keys(launcher.elements).sort(), Object.keys(launcherLayout.places).sort());
    for (const [name, place] of Object.entries(launcherLayout.places)) {
      assert.deepEqual(launcher.elements[name].place, place, name);
    }
    const texts = Object.fromEntries(Object.entries(launcher.elements).map(([name, e]) => [name, e.text]));
    assert.deepEqual(texts, {
      La_Title: tables.applicationTitle,
      La_Version: text.version,
      La_Released: text.released,
      Im_Piccina: '',
      La_Dedicated: text.dedicated,
      La_Inventor: text.inventor,
      La_Http: text.http,
      La_Email: text.email,
      La_Sound: text.selectSound,
      CB_Sound: '',
      Puls_Play: text.play,
    });
    assert.equal(launcher.elements.La_Http.href, text.http);
    assert.equal(launcher.elements.La_Email.href, text.email);
    const piccina = { width: photos.piccina.width, height: photos.piccina.height };
    assert.deepEqual(launcher.elements.Im_Piccina.picture, piccina);
    // One browser output stands for the choices that play sound; the silent one keeps its text.
    assert.deepEqual(launcher.options, ['Web Audio', tables.soundChoices.find((c) => !c.soundEnabled).text]);

    await pressPlay(page, '(no sound)');
    const canvas = await page.$eval('#device', (c) => ({ width: c.width, height: c.height }));
    // The device's own shape at the size it is shown (a whole zoom or as large as it fits).
    assert.ok(
      Math.abs(canvas.height * device.width - canvas.width * device.height) < Math.max(device.width, device.height),
      `${canvas.width} x ${canvas.height} is not the device's shape`,
    );

    await page.keyboard.press('KeyP');
    assert.equal(await page.title(), [tables.gameWindowTitle, tables.pausedTitle].join(tables.titleSeparator));
    assert.equal(await page.$eval('#game-state', (e) => e.textContent), tables.pausedTitle);
    await page.keyboard.press('KeyP');

    await page.keyboard.press('F1');
    await page.waitForSelector('.about:not([hidden])', { timeout: 5000 });
    const about = await page.evaluate(shownElements, '.about .about-client');
    assert.equal(about.caption, text.aboutCaption);
    assert.deepEqual(about.size, { width: aboutLayout.width, height: aboutLayout.height });
    for (const [name, place] of Object.entries(aboutLayout.places)) {
      assert.deepEqual(about.elements[name].place, place, name);
    }
    assert.deepEqual(about.elements.Im_Foto.picture, { width: photos.foto.width, height: photos.foto.height });
    text.author.forEach((line, i) => {
      const top = aboutLayout.lineTop + aboutLayout.lineStep * i;
      const caption = about.elements[line.captionLabel];
      const value = about.elements[line.valueLabel];
      assert.deepEqual([caption.text, caption.place.left, caption.place.top], [line.caption, aboutLayout.captionLeft, top]);
      assert.deepEqual([value.text, value.place.left + value.place.width, value.place.top], [line.value, aboutLayout.valueRight, top]);
      assert.equal(caption.place.height, aboutLayout.lineHeight);
    });
  });
});
