// The page's adapters of the keyboard, a touch screen and a game controller:
// what each hands the engine's input layer (codes 37, 39 and 17).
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

// A stand-in for the page's Engine that logs the input layer's calls in
// window.log: "press 1 37", "repeat 1 37", "release 1", "focus lost",
// "touch 0 37", "button 0 2 true", "stick 0 -19661", "removed 0". What the
// layer does with them is the engine's, tested there.
const setUpLog = async (page) =>
  page.evaluate(() => {
    window.log = [];
    window.engine = {
      keyPress: (key, code) => log.push(`press ${key} ${code}`),
      keyRepeat: (key, code) => log.push(`repeat ${key} ${code}`),
      keyRelease: (key) => log.push(`release ${key}`),
      focusLost: () => log.push('focus lost'),
      touch: (finger, code) => log.push(`touch ${code}`),
      padButtons: [
        { index: 14, control: 0 },
        { index: 0, control: 2 },
        { index: 9, control: 4 },
      ],
      stickFull: 32768,
      padButton: (pad, control, pressed) => log.push(`button ${pad} ${control} ${pressed}`),
      padStick: (pad, value) => log.push(`stick ${pad} ${value}`),
      padRemoved: (pad) => log.push(`removed ${pad}`),
    };
  });

const take = (page) => page.evaluate(() => log.splice(0));

test('the keyboard: each physical key a holder, the browser repeats as repeats, leaving the page a focus loss', { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    await setUpLog(page);
    await page.evaluate(async () => {
      const { KeyboardInput } = await import('/src/keys.js');
      // The engine's default map: the arrows and Control send themselves.
      new KeyboardInput(engine, { keys: new Map([[37, 37], [39, 39], [17, 17]]) });
      const list = document.createElement('select');
      list.id = 'list';
      document.body.append(list);
    });
    await page.keyboard.down('ArrowLeft');
    await page.keyboard.down('ArrowLeft'); // the browser's repeat
    await page.keyboard.up('ArrowLeft');
    await page.keyboard.press('KeyA'); // plays nothing
    assert.deepEqual(await take(page), ['press 1 37', 'repeat 1 37', 'release 1']);

    // Both Control keys are two holders of CTRL; a browser repeat of Control goes as a repeat too.
    await page.keyboard.down('ControlLeft');
    await page.keyboard.down('ControlRight');
    await page.keyboard.down('ControlRight');
    await page.keyboard.up('ControlLeft');
    await page.keyboard.up('ControlRight');
    assert.deepEqual(await take(page), ['press 2 17', 'press 3 17', 'repeat 3 17', 'release 2', 'release 3']);

    // Leaving the page; a release after it is nothing more.
    await page.keyboard.down('ArrowRight');
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await page.keyboard.up('ArrowRight');
    assert.deepEqual(await take(page), ['press 4 39', 'focus lost']);

    // Typed into a form control: not the game's.
    await page.focus('#list');
    await page.keyboard.press('ArrowLeft');
    assert.deepEqual(await take(page), []);
  });
});

// What a finger holds is the engine's rule (input/touch_targets.h, tested
// there); the stand-in answers by the printed areas alone, and the test sees
// the target size the page asks with.
test('touch: a finger on the pad halves and HIT holds the arrows and CTRL; other touches are left alone', { timeout: 30000 }, async () => {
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
      const [padArea, hitArea] = elements;
      const inside = (e, x, y) => x >= e.left && x < e.left + e.width && y >= e.top && y < e.top + e.height;
      window.sizes = new Set();
      engine.touchKey = (x, y, size) => {
        sizes.add(size);
        if (inside(hitArea, x, y)) return 17;
        if (!inside(padArea, x, y)) return 0;
        return x < padArea.left + Math.floor(padArea.width / 2) ? 37 : 39;
      };
      new TouchPad(canvas, engine);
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
    assert.deepEqual(await take(page), ['touch 37', 'touch 39', 'touch 0']);

    await page.touchscreen.touchStart(...at(hit.left + hit.width - 1, hit.top + hit.height - 1));
    await page.touchscreen.touchEnd();
    assert.deepEqual(await take(page), ['touch 17', 'touch 0']);

    await page.touchscreen.tap(...at(hit.left - 1, hit.top));
    await page.touchscreen.tap(...at(160, 290));
    assert.deepEqual(await take(page), []);
    assert.equal(await page.evaluate(() => unclaimed), 2);
    // 48 CSS px, on a canvas showing 380 device pixels across 760 CSS px.
    assert.deepEqual(await page.evaluate(() => [...sizes]), [24]);
  });
});

test("a game controller: the buttons the engine names, the stick's lean in the engine's units, a pad gone", { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    await setUpLog(page);
    const steps = await page.evaluate(async () => {
      const { GamepadInput } = await import('/src/gamepad.js');
      const pad = { index: 0, connected: true, axes: [0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false })) };
      let pads = [pad];
      const input = new GamepadInput(engine, { getGamepads: () => pads });
      const steps = [];
      const step = (name, change) => {
        change();
        input.poll();
        steps.push([name, log.splice(0)]);
      };
      const button = (i, pressed) => () => (pad.buttons[i].pressed = pressed);
      step('d-pad left', button(14, true));
      step('nothing changed', () => {});
      step('a button the engine does not name', button(3, true));
      step('stick far left', () => (pad.axes[0] = -0.6));
      step('the other stick', () => (pad.axes[1] = 1));
      step('stick at the end', () => (pad.axes[0] = 1));
      step('south', button(0, true));
      step('start', button(9, true));
      step('d-pad let go', button(14, false));
      step('controller gone', () => (pads = [null]));
      step('still gone', () => {});
      return steps;
    });
    assert.deepEqual(steps, [
      ['d-pad left', ['button 0 0 true']],
      ['nothing changed', []],
      ['a button the engine does not name', []],
      ['stick far left', ['stick 0 -19661']],
      ['the other stick', []],
      ['stick at the end', ['stick 0 32767']],
      ['south', ['button 0 2 true']],
      ['start', ['button 0 4 true']],
      ['d-pad let go', ['button 0 0 false']],
      ['controller gone', ['removed 0']],
      ['still gone', []],
    ]);
  });
});

test('a game controller is polled only while one is connected', { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    await setUpLog(page);
    const steps = await page.evaluate(async () => {
      const { GamepadInput } = await import('/src/gamepad.js');
      const pad = { index: 0, connected: true, axes: [0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false })) };
      let pads = [];
      let frames = [];
      let reads = 0;
      const events = new EventTarget();
      const start = (given) => {
        const input = new GamepadInput(engine, {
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
      ['the frame reads the d-pad', 1, ['button 0 0 true']],
      ['and polls on', 1, []],
      ['gone: what it held is let go at once', 1, ['removed 0']],
      ['the next frame sees none and stops', 0, []],
      ['no more frames, 0 reads', 0, []],
      ['one there at the start: polled', 1, []],
    ]);
  });
});
