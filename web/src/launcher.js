// The launcher: title and credit lines, the boxed device's photograph, two
// links, the sound choice and PLAY, laid out as on the desktop.

import * as text from './texts.js';
import { showMessageBox } from './message_box.js';

// The choice list of the page: a browser has one sound output. Each entry
// names the "SoundMode" value it stores; a stored 0 or 1 (the desktop's two
// outputs) both choose sound.
export const soundChoices = [
  { text: 'Web Audio', soundMode: 0, soundEnabled: true },
  { text: '(no sound)', soundMode: 2, soundEnabled: false },
];

// The list position a stored "SoundMode" selects, or -1 for none.
export function choiceForStored(soundMode) {
  if (soundMode === 0 || soundMode === 1) return 0;
  if (soundMode === 2) return 1;
  return -1;
}

function placed(tag, className, [left, top, width, height], content = '') {
  const element = document.createElement(tag);
  element.className = className;
  Object.assign(element.style, { left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px` });
  if (content) element.textContent = content;
  return element;
}

// Shows the launcher in parent. onPlay({ soundMode, soundEnabled }) runs on
// PLAY (it may return a promise); the launcher closes when it is done, and
// stays (PLAY can be pressed again) when it throws or rejects, whose message
// onError shows. Returns { element, close }.
export function showLauncher({
  version,
  storedSoundMode = -1,
  photo = null,
  onPlay,
  onError = (error) => showMessageBox(error.message),
  parent = document.body,
}) {
  const frame = document.createElement('div');
  frame.className = 'window launcher';
  frame.setAttribute('role', 'dialog');
  frame.setAttribute('aria-label', text.launcherCaption);
  const caption = document.createElement('div');
  caption.className = 'window-caption';
  caption.textContent = text.launcherCaption;
  const client = document.createElement('div');
  client.className = 'launcher-client';
  frame.append(caption, client);

  const title = placed('div', 'La_Title label bold centred', [10, 16, 249, 15], text.applicationTitle);
  const versionLine = placed('div', 'La_Version label bold centred', [87, 32, 96, 15], `Version ${version}`);
  const releasedLine = placed('div', 'La_Released label centred', [6, 52, 257, 14], text.released);
  const piccina = placed('div', 'Im_Piccina', [35, 75, 198, 130]);
  if (photo) {
    const canvas = document.createElement('canvas');
    canvas.width = photo.width;
    canvas.height = photo.height;
    canvas.getContext('2d').drawImage(photo, 0, 0);
    piccina.append(canvas);
  }
  const dedicatedLine = placed('div', 'La_Dedicated label silver centred', [10, 212, 249, 14], text.dedicated);
  const inventorLine = placed('div', 'La_Inventor label silver centred', [30, 228, 209, 14], text.inventor);
  const link = (className, target, place) => {
    const a = placed('a', `${className} link centred`, place, target);
    a.href = target;
    if (!target.startsWith('mailto:')) a.target = '_blank';
    a.rel = 'noopener noreferrer';
    return a;
  };
  const http = link('La_Http', text.httpLink, [36, 250, 198, 15]);
  const email = link('La_Email', text.emailLink, [24, 272, 222, 15]);
  const soundLabel = placed('label', 'La_Sound label', [32, 301, 100, 14], text.selectSound);
  soundLabel.htmlFor = 'CB_Sound';
  const list = placed('select', 'CB_Sound', [139, 298, 97, 21]);
  list.id = 'CB_Sound';
  for (const choice of soundChoices) list.append(new Option(choice.text));
  list.selectedIndex = choiceForStored(storedSoundMode);
  const playButton = placed('button', 'Puls_Play', [102, 336, 65, 25], text.play);
  playButton.type = 'button';
  // PLAY waits for a choice; once made, a list cannot return to none.
  playButton.disabled = list.selectedIndex < 0;
  list.addEventListener('change', () => {
    if (list.selectedIndex >= 0) playButton.disabled = false;
  });

  client.append(title, versionLine, releasedLine, piccina, dedicatedLine, inventorLine, http, email);
  client.append(soundLabel, list, playButton);
  parent.append(frame);

  const launcher = {
    element: frame,
    close: () => frame.remove(),
  };
  // A click while the page still starts the game (loading the samples) is not a second PLAY.
  let starting = false;
  playButton.addEventListener('click', async () => {
    const choice = soundChoices[list.selectedIndex];
    if (!choice || starting) return;
    starting = true;
    try {
      await onPlay({ soundMode: choice.soundMode, soundEnabled: choice.soundEnabled });
    } catch (error) {
      onError(error);
      return;
    } finally {
      starting = false;
    }
    launcher.close();
  });
  return launcher;
}
