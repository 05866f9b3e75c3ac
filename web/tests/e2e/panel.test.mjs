// The LCD's look on the page: with every parameter at 0 the canvas is what
// the page drew before the panel's model, pixel for pixel; with ghosts and
// response a segment's fade shows in the first frame after its change and
// asks for frames only while it lasts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../harness.mjs';
import { clickElement, elementPoint, openPage, pressPlay, sleep } from './device_page.mjs';

// The screen as the page drew it before the panel: every visible element's
// picture in table order, over white.
const sameAsBefore = (page) =>
  page.evaluate(async () => {
    const { view } = window.zampo;
    view.invalidate(0, 0, view.frame.width, view.frame.height);
    await new Promise(requestAnimationFrame);
    const reference = document.createElement('canvas');
    reference.width = view.frame.width;
    reference.height = view.frame.height;
    const c = reference.getContext('2d', { alpha: false });
    c.fillStyle = '#ffffff';
    c.fillRect(0, 0, reference.width, reference.height);
    const engine = view.engine;
    for (const e of engine.elements) {
      if (e.picture === 'area' || !engine.visible(e.id)) continue;
      const source = engine.picture(e.id);
      if (source < 0) continue;
      const picture = view.pictures.get(engine.elements[source].name);
      if (picture) c.drawImage(e.transparent ? picture.keyed : picture.opaque, e.left, e.top);
    }
    // Outside the device's outline the frame is the page's backdrop, as it was before the panel.
    if (view.outside) {
      c.globalCompositeOperation = 'destination-out';
      c.drawImage(view.outside, 0, 0);
    }
    const want = c.getImageData(0, 0, reference.width, reference.height).data;
    // At zoom 1 the screen's canvas is the device, pixel for pixel.
    const got = view.context.getImageData(0, 0, reference.width, reference.height).data;
    let differing = 0;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) differing += 1;
    }
    return differing;
  });

const setPanel = (page, ghost, response) =>
  page.evaluate(([g, r]) => window.zampo.view.panel.setValues(g, r), [ghost, response]);

test('with every parameter at 0 the page draws what it drew before', { timeout: 60000 }, async () => {
  await withPage({ page: { width: 900, height: 800 } }, async ({ page, server }) => {
    await openPage(page, server, '?zoom=1');
    await pressPlay(page);
    await setPanel(page, 0, 0);
    assert.equal(await sameAsBefore(page), 0, 'closed lid');
    await clickElement(page, 'Sh_Open');
    await sleep(300);
    assert.equal(await sameAsBefore(page), 0, 'every segment');
    const { x, y } = await elementPoint(page, 'Puls_GameA');
    await page.mouse.move(x, y);
    await page.mouse.down();
    await sleep(300);
    assert.equal(await sameAsBefore(page), 0, 'Game A held');
    // With ghosts the same screen differs: the check can tell.
    await setPanel(page, 10, 0);
    assert.ok((await sameAsBefore(page)) > 100, 'ghosts differ from the flags alone');
    await page.mouse.up();
    assert.deepEqual(page.consoleErrors, []);
  });
});

test('a fade shows in the first frame after its change and frames stop when it ends', { timeout: 60000 }, async () => {
  await withPage({ page: { width: 900, height: 800 } }, async ({ page, server }) => {
    await openPage(page, server, '?zoom=1');
    await pressPlay(page);
    // The stored default: ghosts with response.
    assert.deepEqual(await page.evaluate(() => window.zampo.view.panel.values), [10, 1]);
    await clickElement(page, 'Sh_Open');
    await sleep(500);
    // Every flush from now on, with the dog's pixels after it.
    await page.evaluate(() => {
      const { view, engine } = window.zampo;
      const dog = engine.elementNamed('Im_Zampo2down');
      const pixels = () => Array.from(view.context.getImageData(dog.left, dog.top, dog.width, dog.height).data).join();
      window.frames_seen = [{ at: performance.now(), pixels: pixels(), change: false }];
      const flush = view.flush.bind(view);
      view.flush = () => {
        flush();
        window.frames_seen.push({ at: performance.now(), pixels: pixels() });
      };
      window.changed_at = null;
      const invalidate = view.invalidateRects.bind(view);
      view.invalidateRects = (rects) => {
        window.changed_at ??= engine.visible(dog.id) ? null : performance.now();
        invalidate(rects);
      };
    });
    // Nothing changes on the open device meanwhile: no frame.
    await sleep(300);
    assert.equal(await page.evaluate(() => window.frames_seen.length), 1, 'frames while nothing fades');
    // Game A held hides the dog.
    const { x, y } = await elementPoint(page, 'Puls_GameA');
    await page.mouse.move(x, y);
    await page.mouse.down();
    await sleep(800);
    const { frames, changedAt } = await page.evaluate(() => ({ frames: window.frames_seen, changedAt: window.changed_at }));
    await page.mouse.up();
    assert.ok(changedAt !== null, 'the dog was hidden');
    const before = frames[0].pixels;
    const after = frames.filter((f) => f.at >= changedAt);
    assert.ok(after.length > 0);
    assert.notEqual(after[0].pixels, before, 'the first frame after the change shows it under way');
    const last = after[after.length - 1].pixels;
    assert.notEqual(after[0].pixels, last, 'the first frame is not yet the end');
    // Several frames in the 100 ms off time, then none once it is over.
    const fadeFrames = after.filter((f, i) => i > 0 && f.pixels !== after[i - 1].pixels).length;
    assert.ok(fadeFrames >= 3, `${fadeFrames} frames of fade`);
    const lastChange = after.findLast((f, i) => i > 0 && f.pixels !== after[i - 1].pixels).at;
    assert.ok(lastChange - changedAt < 400, `the fade lasted ${lastChange - changedAt} ms`);
    const late = after.filter((f) => f.at > changedAt + 450).length;
    assert.equal(late, 0, 'frames after the fade ended');
    assert.deepEqual(page.consoleErrors, []);
  });
});

// At a whole zoom the screen is drawn on directly: the frame at the device's
// size is neither drawn on nor read, so the browser never copies it.
test('at a whole zoom a flush draws straight onto the screen', { timeout: 60000 }, async () => {
  await withPage({ page: { width: 900, height: 1300 } }, async ({ page, server }) => {
    await openPage(page, server, '?zoom=2');
    await pressPlay(page);
    await clickElement(page, 'Sh_Open');
    await sleep(300);
    const calls = await page.evaluate(() => {
      const { view } = window.zampo;
      const log = { frame: 0, screen: 0 };
      const spy = (context, name, what) => {
        const own = context[name];
        context[name] = function (...args) {
          log[what] += 1;
          return own.apply(this, args);
        };
      };
      for (const name of ['fillRect', 'drawImage', 'getImageData']) spy(view.frameContext, name, 'frame');
      spy(view.context, 'drawImage', 'screen');
      view.invalidate(0, 0, view.frame.width, view.frame.height);
      view.flush();
      return { ...log, width: view.canvas.width };
    });
    assert.equal(calls.width, 760, 'zoom 2');
    assert.equal(calls.frame, 0);
    assert.ok(calls.screen > 10, `${calls.screen} pictures drawn on the screen`);
    // Each device pixel is a 2 x 2 block of one colour.
    const blocks = await page.evaluate(() => {
      const d = window.zampo.view.context.getImageData(0, 0, 760, 1160).data;
      let uneven = 0;
      for (let y = 0; y < 1160; y += 2) {
        for (let x = 0; x < 760; x += 2) {
          const a = (y * 760 + x) * 4;
          for (const b of [a + 4, a + 760 * 4, a + 760 * 4 + 4]) {
            if (d[a] !== d[b] || d[a + 1] !== d[b + 1] || d[a + 2] !== d[b + 2] || d[a + 3] !== d[b + 3]) uneven += 1;
          }
        }
      }
      return uneven;
    });
    assert.equal(blocks, 0, 'pixels not in whole blocks');
    assert.deepEqual(page.consoleErrors, []);
  });
});

// At a fitted size a fading segment's frames are mixes of its two ends, each
// end composed and scaled once: a mixed frame is the frame the page composes
// and scales anew at that moment, within rounding.
test('at a fitted size a fade frame mixed from its ends is the frame itself', { timeout: 60000 }, async () => {
  await withPage({ page: { width: 800, height: 700 } }, async ({ page, server }) => {
    await openPage(page, server, '?zoom=fit');
    await pressPlay(page);
    await clickElement(page, 'Sh_Open');
    await sleep(500);
    assert.equal(await page.evaluate(() => window.zampo.view.size.whole), false, 'a fitted size');
    // The panel's clock is the test's from here: the fades stand still at each moment asked for.
    await page.evaluate(() => {
      window.clock = performance.now();
      window.changeAt = window.clock;
      window.zampo.view.panel.now = () => window.clock;
    });
    // Game A held hides the dog and shows the high score.
    const { x, y } = await elementPoint(page, 'Puls_GameA');
    await page.mouse.move(x, y);
    await page.mouse.down();
    await sleep(150);
    const shots = [];
    for (const ms of [15, 45, 90]) {
      await page.evaluate((t) => {
        window.clock = window.changeAt + t;
      }, ms);
      // Two fade frames at that moment.
      await sleep(100);
      shots.push(
        await page.evaluate(() => {
          const { view } = window.zampo;
          const { width, height } = view.canvas;
          const mixed = view.context.getImageData(0, 0, width, height).data;
          const mixes = view.mixes.ends.size;
          view.mixes.clear();
          view.invalidate(0, 0, view.frame.width, view.frame.height);
          view.flush();
          const anew = view.context.getImageData(0, 0, width, height).data;
          let largest = 0;
          for (let i = 0; i < anew.length; i += 1) largest = Math.max(largest, Math.abs(anew[i] - mixed[i]));
          return { mixes, largest, pixels: Array.from(anew.filter((_, i) => i % 7 === 0)).join() };
        }),
      );
    }
    await page.mouse.up();
    for (const [i, shot] of shots.entries()) {
      assert.ok(shot.mixes > 0, `frame ${i}: no fade was mixed`);
      assert.ok(shot.largest <= 2, `frame ${i}: the mix is ${shot.largest} off the frame`);
    }
    assert.notEqual(shots[0].pixels, shots[2].pixels, 'the fade moves between the moments');
    assert.deepEqual(page.consoleErrors, []);
  });
});
