// The keys that play from the keyboard, a touch screen and a game controller:
// codes 37, 39 and 17, held and repeating like keys, CTRL repeating everywhere.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { withModulePage, repoRoot } from '../harness.mjs';

// The engine's own rectangles of the pad and the HIT button.
function engineElements(...names) {
  const table = fs.readFileSync(path.join(repoRoot, 'engine/elements/element_table.inc'), 'utf8');
  return names.map((name) => {
    const line = table.split('\n').find((l) => l.startsWith(`ELEMENT(${name},`));
    const [, , left, top, width, height] = line.split(',').map((s) => s.trim());
    return { name, left: +left, top: +top, width: +width, height: +height };
  });
}

// window.log of "down 17", "repeat 17", "up 17"; window.clock.advance(ms) drives virtual timers.
const setUpLog = async (page, { virtual = false } = {}) =>
  page.evaluate(async (virtual) => {
    const { HeldKeys } = await import('/src/keys.js');
    window.log = [];
    const sink = {
      keyDown: (code, repeat) => log.push(`${repeat ? 'repeat' : 'down'} ${code}`),
      keyUp: (code) => log.push(`up ${code}`),
    };
    let timers;
    if (virtual) {
      const due = new Map();
      let now = 0;
      let next = 1;
      timers = {
        setTimeout: (fn, ms) => (due.set(next, { at: now + ms, fn }), next++),
        clearTimeout: (id) => due.delete(id),
      };
      window.clock = {
        advance(ms) {
          const end = now + ms;
          for (;;) {
            const [id, first] = [...due].sort((a, b) => a[1].at - b[1].at)[0] ?? [];
            if (!first || first.at > end) break;
            due.delete(id);
            now = first.at;
            log.push(`@${now}`);
            first.fn();
          }
          now = end;
        },
      };
    }
    window.held = new HeldKeys(sink, virtual ? { timers } : {});
  }, virtual);

const take = (page) => page.evaluate(() => log.splice(0));

test('a held key repeats after 500 ms, 30 times a second; the key pressed last repeats; the last holder lets go', { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    await setUpLog(page, { virtual: true });
    await page.evaluate(() => {
      held.set(17, 'key:ControlLeft', true);
      clock.advance(600);
      held.set(17, 'touch:1', true); // a second holder: no new press
      held.set(17, 'key:ControlLeft', false); // still held by the touch
      clock.advance(40);
      held.set(39, 'key:ArrowRight', true, { timed: false }); // the browser repeats this one
      clock.advance(1000);
      held.sourceRepeat(39);
      held.sourceRepeat(17); // not the key pressed last
      held.set(39, 'key:ArrowRight', false);
      held.sourceRepeat(39); // no longer held
      clock.advance(1000);
      held.set(17, 'touch:1', false);
      held.set(17, 'touch:1', false);
    });
    assert.deepEqual(await take(page), [
      'down 17',
      '@500', 'repeat 17',
      '@533', 'repeat 17',
      '@566', 'repeat 17',
      '@599', 'repeat 17',
      '@632', 'repeat 17',
      'down 39',
      'repeat 39',
      'up 39',
      'up 17',
    ]);
  });
});

test('the keyboard: arrows with the browser repeats, Control with its own on every system', { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    await setUpLog(page);
    await page.evaluate(async () => {
      const { KeyboardInput } = await import('/src/keys.js');
      // The engine's default map: the arrows and Control send themselves.
      new KeyboardInput(held, { keys: new Map([[37, 37], [39, 39], [17, 17]]) });
    });
    await page.keyboard.down('ArrowLeft');
    await page.keyboard.down('ArrowLeft'); // the browser's repeat
    await page.keyboard.up('ArrowLeft');
    await page.keyboard.press('KeyA');
    assert.deepEqual(await take(page), ['down 37', 'repeat 37', 'up 37']);

    // Both Control keys: CTRL goes up with the second.
    await page.keyboard.down('ControlLeft');
    await page.keyboard.down('ControlRight');
    await page.keyboard.up('ControlLeft');
    const oneLetGo = await take(page);
    await page.keyboard.up('ControlRight');
    assert.deepEqual(oneLetGo, ['down 17']);
    assert.deepEqual(await take(page), ['up 17']);

    await page.keyboard.down('Control');
    await page.keyboard.down('Control'); // a browser repeat of Control: left out
    await new Promise((resolve) => setTimeout(resolve, 800));
    const whileHeld = await take(page);
    assert.equal(whileHeld[0], 'down 17');
    const repeats = whileHeld.slice(1);
    assert.ok(repeats.length >= 3 && repeats.every((e) => e === 'repeat 17'), whileHeld.join(', '));

    await page.keyboard.down('ArrowRight'); // pressed last: Control stops repeating
    await new Promise((resolve) => setTimeout(resolve, 300));
    await page.keyboard.up('ArrowRight');
    await page.keyboard.up('Control');
    const after = await take(page);
    assert.deepEqual(after.filter((e) => e !== 'repeat 17'), ['down 39', 'up 39', 'up 17']);
    assert.ok(after.indexOf('down 39') >= after.lastIndexOf('repeat 17'), after.join(', '));
  });
});

test('touch: the pad halves and HIT hold the arrows and CTRL; other touches are left alone', { timeout: 30000 }, async () => {
  const elements = engineElements('Sh_Movement', 'Puls_Hit');
  const [pad, hit] = elements;
  await withModulePage({ page: { hasTouch: true, width: 800, height: 1200 } }, async ({ page }) => {
    await setUpLog(page);
    await page.evaluate(async (elements) => {
      const { TouchPad } = await import('/src/touch.js');
      document.body.style.margin = '0';
      const canvas = document.createElement('canvas');
      canvas.width = 380;
      canvas.height = 580;
      canvas.style.cssText = 'display:block;width:760px;height:1160px';
      document.body.append(canvas);
      new TouchPad(canvas, held, elements);
      window.unclaimed = 0;
      document.body.addEventListener('touchstart', (event) => {
        if (!event.defaultPrevented) unclaimed += 1;
      });
    }, elements);
    // The canvas shows the device at twice its size.
    const at = (x, y) => [x * 2 + 1, y * 2 + 1];
    const padMiddle = pad.left + Math.floor(pad.width / 2);
    const midY = pad.top + Math.floor(pad.height / 2);
    await page.touchscreen.touchStart(...at(pad.left, midY));
    await page.touchscreen.touchMove(...at(padMiddle - 1, midY));
    await page.touchscreen.touchMove(...at(padMiddle, midY));
    await page.touchscreen.touchMove(...at(pad.left + pad.width - 1, pad.top));
    await page.touchscreen.touchMove(...at(pad.left + pad.width, pad.top)); // off the pad
    await page.touchscreen.touchEnd();
    assert.deepEqual(await take(page), ['down 37', 'up 37', 'down 39', 'up 39']);

    await page.touchscreen.touchStart(...at(hit.left + hit.width - 1, hit.top + hit.height - 1));
    await new Promise((resolve) => setTimeout(resolve, 700));
    await page.touchscreen.touchEnd();
    const hits = await take(page);
    assert.equal(hits[0], 'down 17');
    assert.equal(hits.at(-1), 'up 17');
    assert.ok(hits.slice(1, -1).length >= 2 && hits.slice(1, -1).every((e) => e === 'repeat 17'), hits.join(', '));

    await page.touchscreen.tap(...at(hit.left - 1, hit.top));
    await page.touchscreen.tap(...at(160, 290));
    assert.deepEqual(await take(page), []);
    assert.equal(await page.evaluate(() => unclaimed), 2);
  });
});

test('a game controller maps as on the desktop, with the stick held between its two thresholds', { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    await setUpLog(page, { virtual: true });
    const steps = await page.evaluate(async () => {
      const { GamepadInput } = await import('/src/gamepad.js');
      const pad = { index: 0, connected: true, axes: [0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false })) };
      let pads = [pad];
      const input = new GamepadInput(held, {
        gameButton: (which, pressed) => log.push(`game ${which} ${pressed ? 'pressed' : 'released'}`),
        getGamepads: () => pads,
      });
      const steps = [];
      const step = (name, change) => {
        change();
        input.poll();
        steps.push([name, log.splice(0)]);
      };
      const button = (i, pressed) => () => (pad.buttons[i].pressed = pressed);
      step('d-pad left', button(14, true));
      step('stick far left too', () => (pad.axes[0] = -0.6));
      step('d-pad let go', button(14, false));
      step('stick back to 0.4', () => (pad.axes[0] = -0.4));
      step('stick back to 0.3', () => (pad.axes[0] = -0.3));
      step('stick flung right', () => (pad.axes[0] = 0.9));
      step('south', button(0, true));
      step('east as well', button(1, true));
      step('south let go', button(0, false));
      step('start', button(9, true));
      step('start let go', button(9, false));
      step('back', button(8, true));
      step('guide as well', button(16, true));
      step('back let go', button(8, false));
      step('controller gone', () => (pads = [null]));
      return steps;
    });
    assert.deepEqual(steps, [
      ['d-pad left', ['down 37']],
      ['stick far left too', []],
      ['d-pad let go', []],
      ['stick back to 0.4', []],
      ['stick back to 0.3', ['up 37']],
      ['stick flung right', ['down 39']],
      ['south', ['down 17']],
      ['east as well', []],
      ['south let go', []],
      ['start', ['game A pressed']],
      ['start let go', ['game A released']],
      ['back', ['game B pressed']],
      ['guide as well', []],
      ['back let go', []],
      ['controller gone', ['up 39', 'up 17', 'game B released']],
    ]);
  });
});

test('a game controller is polled only while one is connected', { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    await setUpLog(page, { virtual: true });
    const steps = await page.evaluate(async () => {
      const { GamepadInput } = await import('/src/gamepad.js');
      const pad = { index: 0, connected: true, axes: [0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false })) };
      let pads = [];
      let frames = [];
      let reads = 0;
      const events = new EventTarget();
      const start = (given) => {
        const input = new GamepadInput(held, {
          getGamepads: () => (reads++, given()),
          events,
          frames: { request: (f) => frames.push(f) },
        });
        input.start();
        return input;
      };
      // Runs the frames asked for so far, as the browser would at its next frame.
      const frame = () => {
        const due = frames;
        frames = [];
        for (const f of due) f();
      };
      const steps = [];
      const step = (name) => steps.push([name, frames.length, log.splice(0)]);

      start(() => pads);
      step('no controller: nothing asked of the frames');
      reads = 0;
      for (let i = 0; i < 3; i += 1) frame();
      step(`three frames later, ${reads} reads`);

      pads = [pad];
      pad.buttons[14].pressed = true;
      events.dispatchEvent(new Event('gamepadconnected'));
      step('connected: polled from the next frame');
      events.dispatchEvent(new Event('gamepadconnected'));
      step('a second connection: still one poll a frame');
      frame();
      step('the frame reads the d-pad');
      frame();
      step('and polls on');

      pads = [null];
      events.dispatchEvent(new Event('gamepaddisconnected'));
      step('gone: what it held is let go at once');
      frame();
      step('the next frame sees none and stops');
      reads = 0;
      frame();
      step(`no more frames, ${reads} reads`);

      // A controller already there when the page starts.
      pad.buttons[14].pressed = false;
      frames = [];
      start(() => [pad]);
      step('one there at the start: polled');
      return steps;
    });
    assert.deepEqual(steps, [
      ['no controller: nothing asked of the frames', 0, []],
      ['three frames later, 0 reads', 0, []],
      ['connected: polled from the next frame', 1, []],
      ['a second connection: still one poll a frame', 1, []],
      ['the frame reads the d-pad', 1, ['down 37']],
      ['and polls on', 1, []],
      ['gone: what it held is let go at once', 1, ['up 37']],
      ['the next frame sees none and stops', 0, []],
      ['no more frames, 0 reads', 0, []],
      ['one there at the start: polled', 1, []],
    ]);
  });
});
