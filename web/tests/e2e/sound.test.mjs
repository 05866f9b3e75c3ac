// The launcher's sound choice on the page: Web Audio loads the samples at
// PLAY and the game's sounds play; a missing first sample gives the desktop's
// message and keeps the launcher, and the stored choice is forgotten.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../harness.mjs';
import { openPage, pressPlay, clickElement, state, until } from './device_page.mjs';

test('Web Audio: the samples load at PLAY and Game A sounds', { timeout: 60000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page, 'Web Audio');
    assert.equal((await state(page)).soundEnabled, true);
    assert.equal(await page.evaluate(() => localStorage.getItem('ZampoVistalunga/SoundMode')), '0');
    await clickElement(page, 'Sh_Open');
    await clickElement(page, 'Puls_GameA');
    // The intro's music starts with the game.
    await until(() => page.evaluate(() => window.zampo.engine.sound.busyVoices() > 0), 5000, 'a voice sounding');
    assert.deepEqual(page.consoleErrors, []);
  });
});

test('no first sample: the desktop message, the launcher stays and the choice is forgotten', { timeout: 60000 }, async () => {
  await withPage({ files: { '/SOUND/Chance.wav': { status: 404, body: 'not found' } } }, async ({ page, server }) => {
    await openPage(page, server);
    await page.evaluate(() => {
      const list = document.querySelector('.launcher select');
      list.selectedIndex = 0;
      list.dispatchEvent(new Event('change'));
    });
    await page.click('.launcher .Puls_Play');
    const text = await until(
      () => page.$$eval('.message-box .message-text', (ps) => ps.map((p) => p.textContent)).then((t) => t.length && t),
      15000,
      'the message',
    );
    assert.deepEqual(text, ['Sound folder unproperly installed. Read instructions then reinstall.']);
    assert.equal(await page.$eval('.message-box .window-caption', (e) => e.textContent), 'Error');
    assert.equal(await page.evaluate(() => localStorage.getItem('ZampoVistalunga/SoundMode')), '-1');
    assert.notEqual(await page.$('.launcher'), null);
    assert.equal(await page.evaluate(() => window.zampo.playing), false);
    // "(no sound)" still plays.
    await page.click('.message-box .message-ok');
    await pressPlay(page, '(no sound)');
    assert.equal((await state(page)).soundEnabled, false);
  });
});

// A running context renders silence all the time, at a cost in CPU.
test('(no sound): the audio context rests after PLAY and runs for a beep only', { timeout: 60000 }, async () => {
  await withPage({}, async ({ page, server }) => {
    await openPage(page, server);
    await pressPlay(page, '(no sound)');
    const contextState = () => page.evaluate(async () => (await import('/src/sound.js')).audioContext().state);
    await until(async () => (await contextState()) === 'suspended', 5000, 'the context suspended');
    const states = await page.evaluate(async () => {
      const { audioContext, beep } = await import('/src/sound.js');
      const context = audioContext();
      const seen = [];
      context.onstatechange = () => seen.push(context.state);
      beep();
      beep();
      await new Promise((resolve) => setTimeout(resolve, 1000));
      return seen;
    });
    assert.deepEqual(states, ['running', 'suspended']);
    assert.deepEqual(page.consoleErrors, []);
  });
});
