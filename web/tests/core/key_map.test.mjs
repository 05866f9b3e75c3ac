// Keys of the player's choice: the stored KeysLeft, KeysRight and KeysHit
// against the keys that play, and keyboard events against key names.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { keyMapFrom, keyOfEvent } from '../../src/keys.js';

const [left, right, hit] = [37, 39, 17];
const defaults = { Left: left, Right: right, Ctrl: hit };

test('stored key names make the key map; a value that cannot serve keeps its defaults', { timeout: 5000 }, () => {
  const cases = [
    { name: 'nothing stored', stored: {}, keys: defaults, complaints: 0 },
    {
      name: 'several keys each',
      stored: { KeysLeft: 'Left,A', KeysRight: 'Right,D', KeysHit: 'Control,Space' },
      keys: { Left: left, A: left, Right: right, D: right, Ctrl: hit, Space: hit },
      complaints: 0,
    },
    {
      name: 'any case, blanks around names, other spellings',
      stored: { KeysLeft: ' a , HOME ', KeysRight: 'pagedown', KeysHit: 'ctrl,Insert' },
      keys: { A: left, Home: left, PgDown: right, Ctrl: hit, Ins: hit },
      complaints: 0,
    },
    {
      name: 'the same key twice in one value',
      stored: { KeysHit: 'Space,space' },
      keys: { Left: left, Right: right, Space: hit },
      complaints: 0,
    },
    { name: "the page's own key P", stored: { KeysHit: 'Space,P' }, keys: defaults, complaints: 1 },
    { name: 'F1 of the menu', stored: { KeysLeft: 'F1' }, keys: defaults, complaints: 1 },
    { name: 'M, lower case', stored: { KeysRight: 'm' }, keys: defaults, complaints: 1 },
    {
      name: 'a key another value has',
      stored: { KeysRight: 'Left' },
      keys: defaults,
      complaints: 1,
    },
    {
      name: 'left takes the right arrow: right keeps no key',
      stored: { KeysLeft: 'Right' },
      keys: { Right: left, Ctrl: hit },
      complaints: 1,
    },
    { name: 'an empty value', stored: { KeysLeft: '' }, keys: defaults, complaints: 1 },
    { name: 'a trailing comma', stored: { KeysLeft: 'A,' }, keys: defaults, complaints: 1 },
    { name: 'an unknown name', stored: { KeysHit: 'Banana' }, keys: defaults, complaints: 1 },
    { name: 'a modifier', stored: { KeysHit: 'Ctrl+A' }, keys: defaults, complaints: 1 },
    {
      name: 'a store that cannot be read',
      stored: { KeysLeft: new Error('Cannot read the settings: refused'), KeysRight: 'D' },
      keys: { Left: left, D: right, Ctrl: hit },
      complaints: 1,
    },
  ];
  for (const c of cases) {
    const complaints = [];
    const map = keyMapFrom((name) => {
      const value = c.stored[name];
      if (value instanceof Error) throw value;
      return value ?? null;
    }, complaints);
    assert.deepEqual(Object.fromEntries(map), c.keys, c.name);
    assert.equal(complaints.length, c.complaints, `${c.name}: ${complaints.join(' | ')}`);
  }
});

test('a keyboard event names its key as the stored values do', { timeout: 5000 }, () => {
  const cases = [
    [{ key: 'ArrowLeft', code: 'Numpad4' }, 'Left'],
    [{ key: 'a', code: 'KeyA' }, 'A'],
    [{ key: 'A', code: 'KeyA' }, 'A'],
    [{ key: ' ', code: 'Space' }, 'Space'],
    [{ key: 'Enter', code: 'Enter' }, 'Return'],
    [{ key: 'Enter', code: 'NumpadEnter' }, 'Enter'],
    [{ key: 'Control', code: 'ControlRight' }, 'Ctrl'],
    [{ key: ';', code: 'Semicolon' }, ';'],
    [{ key: 'Dead', code: 'Quote' }, null],
  ];
  for (const [event, key] of cases) assert.equal(keyOfEvent(event), key, JSON.stringify(event));
});
