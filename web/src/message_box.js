// The page's error box: the application title as caption, the message and
// one OK button, over everything else until OK is pressed.

import { applicationTitle } from './engine_tables.js';
import { windowFrame } from './window_frame.js';

// Shows text in a box; resolves when OK closes it.
export function showMessageBox(text, { title = applicationTitle, parent = document.body } = {}) {
  const shade = document.createElement('div');
  shade.className = 'message-shade';
  const { frame: box, caption } = windowFrame({ className: 'message-box', title, label: null, role: 'alertdialog' });
  box.setAttribute('aria-modal', 'true');
  const body = document.createElement('div');
  body.className = 'message-body';
  const icon = document.createElement('span');
  icon.className = 'message-icon';
  icon.setAttribute('aria-hidden', 'true');
  icon.textContent = '\u00d7';
  const message = document.createElement('p');
  message.className = 'message-text';
  message.textContent = text;
  body.append(icon, message);
  const ok = document.createElement('button');
  ok.type = 'button';
  ok.className = 'message-ok';
  ok.textContent = 'OK';
  box.append(caption, body, ok);
  shade.append(box);
  parent.append(shade);
  ok.focus();
  return new Promise((resolve) => {
    const close = () => {
      shade.remove();
      resolve();
    };
    ok.addEventListener('click', close);
    box.addEventListener('keydown', (event) => {
      event.stopPropagation();
      if (event.key === 'Enter' || event.key === 'Escape' || event.key === ' ') {
        event.preventDefault();
        close();
      }
    });
  });
}
