// The engine's sound library over Web Audio in real Chromium: silent until the
// first click, 64 voices, stopping one or all, freeing, and the sound heard.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withModulePage } from '../harness.mjs';
import { wav } from '../fixtures/files.mjs';

const files = {
  '/SOUND/Long.wav': { body: wav({ seconds: 3, frequency: 440 }) },
  '/SOUND/Short.wav': { body: wav({ seconds: 0.05, frequency: 880 }) },
};

// A page that makes the library as window.lib when it loads, outside any click
// (puppeteer's evaluate counts as one), with window.level() reading the
// loudest value of the last moments on window.meter.
const soundPage = `<!doctype html><meta charset="utf-8"><base href="/"><link rel="icon" href="tests/fixtures/icon.png"><body>
<script type="module">
import * as sound from '/src/sound.js';
import { preloadSamples } from '/src/assets.js';
sound.resumeOnFirstGesture();
const decoded = await preloadSamples(['SOUND/Long.wav', 'SOUND/Short.wav']);
window.lib = new sound.WebSoundLibrary(decoded);
window.level = async (wait = 150) => {
  await new Promise((resolve) => setTimeout(resolve, wait));
  const data = new Float32Array(window.meter.fftSize);
  window.meter.getFloatTimeDomainData(data);
  return Math.max(...data.map(Math.abs));
};
</script>`;
files['/sound.html'] = { body: soundPage };

async function setUp(page, server) {
  await page.goto(`${server.url}/sound.html`);
  await page.waitForFunction(() => window.lib, { timeout: 5000 });
}

test('nothing plays before the first click; afterwards 64 voices, then no free one', { timeout: 30000 }, async () => {
  await withModulePage({ files }, async ({ page, server }) => {
    await setUp(page, server);
    const before = await page.evaluate(() => {
      const unopened = lib.sampleLoad(-1, 'SOUND/Long.wav', 0x2000, 0, 0);
      lib.setOutput(1);
      const opened = lib.init(22050, 64, 0);
      window.long = lib.sampleLoad(-1, 'SOUND/Long.wav', 0x2000, 0, 0);
      window.short = lib.sampleLoad(-1, 'SOUND/Short.wav', 0x2000, 0, 0);
      return {
        unopened,
        opened,
        handles: long !== 0 && short !== 0 && long !== short,
        missing: lib.sampleLoad(-1, 'SOUND/Over.wav', 0x2000, 0, 0),
        beforeClick: lib.playSound(-1, long),
      };
    });
    assert.deepEqual(before, { unopened: 0, opened: true, handles: true, missing: 0, beforeClick: -1 });

    await page.mouse.click(10, 10);
    const after = await page.evaluate(async () => {
      const { audioContext } = await import('/src/sound.js');
      await new Promise((resolve) => setTimeout(resolve, 50));
      const channels = [];
      for (let i = 0; i < 66; i += 1) channels.push(lib.playSound(-1, long));
      const busy = lib.busyVoices();
      const stoppedOne = lib.stopSound(5);
      const reused = lib.playSound(-1, short);
      const zeroHandle = lib.playSound(-1, 0);
      const chosen = lib.playSound(7, short);
      return { state: audioContext().state, channels, busy, stoppedOne, reused, zeroHandle, chosen };
    });
    assert.equal(after.state, 'running');
    assert.deepEqual(after.channels, [...Array.from({ length: 64 }, (_, i) => i), -1, -1]);
    assert.equal(after.busy, 64);
    assert.deepEqual([after.stoppedOne, after.reused, after.zeroHandle, after.chosen], [true, 5, -1, 7]);
  });
});

test('a finished sample frees its voice; freeing a sample or stopping all silences it', { timeout: 30000 }, async () => {
  await withModulePage({ files }, async ({ page, server }) => {
    await setUp(page, server);
    await page.mouse.click(10, 10);
    const result = await page.evaluate(async () => {
      lib.init(22050, 64, 0);
      const long = lib.sampleLoad(-1, 'SOUND/Long.wav', 0x2000, 0, 0);
      const short = lib.sampleLoad(-1, 'SOUND/Short.wav', 0x2000, 0, 0);
      window.meter = lib.gain.context.createAnalyser();
      lib.gain.connect(window.meter);
      const silentAtStart = await level();
      const first = lib.playSound(-1, short);
      await new Promise((resolve) => setTimeout(resolve, 200));
      const afterShort = { channel: lib.playSound(-1, long), first };
      const heard = await level();
      lib.stopSound(-3);
      const stopped = await level();
      lib.playSound(-1, long);
      lib.playSound(-1, long);
      const twoBusy = lib.busyVoices();
      lib.sampleFree(long);
      const freed = await level();
      const replay = lib.playSound(-1, long);
      lib.playSound(-1, short);
      lib.close();
      const { beep } = await import('/src/sound.js');
      beep({ output: window.meter });
      const beeped = await level(60);
      return {
        silentAtStart,
        afterShort,
        heard,
        stopped,
        twoBusy,
        freedBusy: lib.busyVoices(),
        freed,
        replay,
        closedPlay: lib.playSound(-1, short),
        closedStop: lib.stopSound(-3),
        beeped,
      };
    });
    assert.equal(result.silentAtStart, 0);
    assert.deepEqual(result.afterShort, { channel: 0, first: 0 });
    assert.ok(result.heard > 0.2, `level ${result.heard}`);
    assert.equal(result.stopped, 0);
    assert.equal(result.twoBusy, 2);
    assert.equal(result.freedBusy, 0);
    assert.equal(result.freed, 0);
    assert.deepEqual([result.replay, result.closedPlay, result.closedStop], [-1, -1, false]);
    assert.ok(result.beeped > 0.1, `beep level ${result.beeped}`);
  });
});
