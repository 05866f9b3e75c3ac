// Keyboard events as the engine's key codes: what a key gives decides, so the
// keypad's arrows are arrows and a letter is its letter in either case. The
// names, the key map and its complaints are the engine's (its own tests, and
// the page's through the binding in e2e/chosen_keys.test.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { siteRoot } from '../harness.mjs';

// The built site's keys.js: its table of the browser's key names is the engine's, generated beside it.
const { keyCodeOfEvent } = await import(pathToFileURL(path.join(siteRoot, 'src', 'keys.js')).href);

test('a keyboard event becomes the engine code of its key', { timeout: 5000 }, () => {
  const cases = [
    [{ key: 'ArrowLeft', code: 'Numpad4' }, 37],
    [{ key: 'ArrowRight', code: 'ArrowRight' }, 39],
    [{ key: 'a', code: 'KeyA' }, 65],
    [{ key: 'A', code: 'KeyA' }, 65],
    [{ key: '7', code: 'Digit7' }, 55],
    [{ key: ' ', code: 'Space' }, 32],
    [{ key: 'Enter', code: 'Enter' }, 13],
    [{ key: 'Enter', code: 'NumpadEnter' }, 13],
    [{ key: 'Control', code: 'ControlRight' }, 17],
    [{ key: 'Escape', code: 'Escape' }, 27],
    [{ key: 'F11', code: 'F11' }, 122],
    [{ key: ';', code: 'Semicolon' }, 186],
    [{ key: ':', code: 'Semicolon' }, 0],
    [{ key: 'é', code: 'Digit2' }, 0],
    [{ key: 'Dead', code: 'Quote' }, 0],
    [{ key: 'CapsLock', code: 'CapsLock' }, 0],
  ];
  for (const [event, code] of cases) assert.equal(keyCodeOfEvent(event), code, JSON.stringify(event));
});
