// The launcher: title and credit lines, the boxed device's photograph, two
// links, the sound choice and PLAY, laid out as on the desktop.

import { applicationTitle, launcherLayout, launcherText as text, soundChoices as storedChoices } from './engine_tables.js';
import { showMessageBox } from './message_box.js';
import { windowFrame } from './window_frame.js';

// The choice list of the page. A browser has one sound output: the engine's
// choices that play sound are one entry here, which stores the first of them;
// the choice without sound is an entry of its own.
const webAudio = 'Web Audio';
export const soundChoices = storedChoices.reduce((list, choice, position) => {
  if (!(choice.soundEnabled && list.some((entry) => entry.soundEnabled))) {
    list.push({ text: choice.soundEnabled ? webAudio : choice.text, soundMode: position, soundEnabled: choice.soundEnabled });
  }
  return list;
}, []);

// The list position a stored "SoundMode" selects, or -1 for none.
export function choiceForStored(soundMode) {
  const stored = Number.isInteger(soundMode) ? storedChoices[soundMode] : undefined;
  if (!stored) return -1;
  return soundChoices.findIndex((entry) => (stored.soundEnabled ? entry.soundEnabled : entry.soundMode === soundMode));
}

// An element at its place of the engine's layout, the place's name its first class.
function placed(tag, name, classes, content = '') {
  const { left, top, width, height } = launcherLayout.places[name];
  const element = document.createElement(tag);
  element.className = classes ? `${name} ${classes}` : name;
  Object.assign(element.style, { left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px` });
  if (content) element.textContent = content;
  return element;
}

// Shows the launcher in parent. onPlay({ soundMode, soundEnabled }) runs on
// PLAY (it may return a promise); the launcher closes when it is done, and
// stays (PLAY can be pressed again) when it answers false, or when it throws
// or rejects, whose message onError shows (in a box captioned by the error's
// title, when it has one).
// Returns { element, close }.
export function showLauncher({
  storedSoundMode = -1,
  photo = null,
  onPlay,
  onError = (error) => showMessageBox(error.message, { title: error.title }),
  parent = document.body,
}) {
  const { frame, caption } = windowFrame({ className: 'launcher', title: text.caption });
  const client = document.createElement('div');
  client.className = 'launcher-client';
  Object.assign(client.style, { width: `${launcherLayout.width}px`, height: `${launcherLayout.height}px` });
  frame.append(caption, client);

  const title = placed('div', 'La_Title', 'label bold centred', applicationTitle);
  const versionLine = placed('div', 'La_Version', 'label bold centred', text.version);
  const releasedLine = placed('div', 'La_Released', 'label centred', text.released);
  const piccina = placed('div', 'Im_Piccina');
  if (photo) {
    const canvas = document.createElement('canvas');
    canvas.width = photo.width;
    canvas.height = photo.height;
    canvas.getContext('2d').drawImage(photo, 0, 0);
    piccina.append(canvas);
  }
  const dedicatedLine = placed('div', 'La_Dedicated', 'label silver centred', text.dedicated);
  const inventorLine = placed('div', 'La_Inventor', 'label silver centred', text.inventor);
  const link = (name, target) => {
    const a = placed('a', name, 'link centred', target);
    a.href = target;
    if (!target.startsWith('mailto:')) a.target = '_blank';
    a.rel = 'noopener noreferrer';
    return a;
  };
  const http = link('La_Http', text.http);
  const email = link('La_Email', text.email);
  const soundLabel = placed('label', 'La_Sound', 'label', text.selectSound);
  soundLabel.htmlFor = 'CB_Sound';
  const list = placed('select', 'CB_Sound');
  list.id = 'CB_Sound';
  for (const choice of soundChoices) list.append(new Option(choice.text));
  list.selectedIndex = choiceForStored(storedSoundMode);
  const playButton = placed('button', 'Puls_Play', '', text.play);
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
      if ((await onPlay({ soundMode: choice.soundMode, soundEnabled: choice.soundEnabled })) === false) return;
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
