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
      name: 'three keys turned round',
      stored: { KeysLeft: 'Control', KeysRight: 'Left', KeysHit: 'Right' },
      keys: { Ctrl: left, Left: right, Right: hit },
      complaints: 0,
    },
    { name: 'left takes the right arrow alone: right keeps it', stored: { KeysLeft: 'Right' }, keys: defaults, complaints: 1 },
    { name: 'a key among others that another value keeps', stored: { KeysLeft: 'A,Right' }, keys: defaults, complaints: 1 },
    { name: 'hit takes the left arrow alone: left keeps it', stored: { KeysHit: 'Left' }, keys: defaults, complaints: 1 },
    {
      name: "right's value cannot serve: its arrow comes back from left",
      stored: { KeysLeft: 'Right', KeysRight: 'Sideways' },
      keys: defaults,
      complaints: 2,
    },
    {
      name: "right names left's key: its arrow comes back from left",
      stored: { KeysLeft: 'Right', KeysRight: 'Right,D' },
      keys: defaults,
      complaints: 2,
    },
    {
      name: "left's arrow coming back pushes out hit",
      stored: { KeysLeft: 'Right', KeysHit: 'Left' },
      keys: defaults,
      complaints: 2,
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
    for (const code of [left, right, hit]) assert.ok([...map.values()].includes(code), `${c.name}: ${code} has no key`);
  }
});

test('a complaint says why and what plays instead, a long value cut short', { timeout: 5000 }, () => {
  const q = (n) => 'Q'.repeat(n);
  const clef = '\u{1D11E}'; // two UTF-16 units, one character
  const cases = [
    {
      name: 'no key',
      stored: { KeysHit: 'Space,Jump' },
      said: ['KeysHit="Space,Jump": "Jump" is no key; KeysHit keeps Control'],
    },
    {
      name: "the page's key",
      stored: { KeysRight: 'D,p' },
      said: ['KeysRight="D,p": P is the page\'s own key; KeysRight keeps Right'],
    },
    {
      name: 'a key another binding keeps',
      stored: { KeysLeft: 'Right' },
      said: ['KeysLeft="Right": Right stays with KeysRight; KeysLeft keeps Left'],
    },
    {
      name: 'a key an earlier value names, then the arrow it takes back',
      stored: { KeysLeft: 'Right', KeysRight: 'Right,D' },
      said: [
        'KeysRight="Right,D": KeysLeft already names Right; KeysRight keeps Right',
        'KeysLeft="Right": Right stays with KeysRight; KeysLeft keeps Left',
      ],
    },
    {
      name: 'Control by its desktop name',
      stored: { KeysLeft: 'ctrl', KeysRight: 'Control', KeysHit: 'Space' },
      said: ['KeysRight="Control": KeysLeft already names Control; KeysRight keeps Right'],
    },
    {
      name: 'forty characters are shown whole',
      stored: { KeysLeft: q(40) },
      said: [`KeysLeft="${q(40)}": "${q(40)}" is no key; KeysLeft keeps Left`],
    },
    {
      name: 'a long value and name are cut, with their lengths',
      stored: { KeysLeft: `A,${q(1000000)}` },
      said: [
        `KeysLeft="A,${q(38)}\u2026" (1000002 characters): "${q(40)}\u2026" (1000000 characters) is no key; KeysLeft keeps Left`,
      ],
    },
    {
      name: 'a long value with a percent sign',
      stored: { KeysLeft: `%2${q(50)}` },
      said: [`KeysLeft="%2${q(38)}\u2026" (52 characters): "%2${q(38)}\u2026" (52 characters) is no key; KeysLeft keeps Left`],
    },
    {
      name: 'a character beyond 16 bits is one',
      stored: { KeysHit: q(39) + clef + clef },
      said: [
        `KeysHit="${q(39)}${clef}\u2026" (41 characters): "${q(39)}${clef}\u2026" (41 characters) is no key; KeysHit keeps Control`,
      ],
    },
  ];
  for (const c of cases) {
    const complaints = [];
    keyMapFrom((name) => c.stored[name] ?? null, complaints);
    assert.deepEqual(complaints, c.said, c.name);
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
