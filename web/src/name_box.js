// The box that asks the player's name for the hall of fame, the first time a
// record is submitted: a line to type it in, OK (only for a name the hall
// takes) and Cancel, over everything else until one of them closes it.
import { applicationTitle, hallNameMaxLength } from './engine_tables.js';
import { windowFrame } from './window_frame.js';

// Resolves with the name typed, or null when the box is cancelled. nameOk(name): whether the hall takes it.
export function askHallName({ nameOk, parent = document.body } = {}) {
  const shade = document.createElement('div');
  shade.className = 'message-shade';
  const { frame: box, caption } = windowFrame({
    className: 'message-box name-box',
    title: applicationTitle,
    label: 'Your name at the hall',
  });
  box.setAttribute('aria-modal', 'true');
  const label = document.createElement('label');
  label.className = 'name-label';
  label.textContent = `Your name at the hall of fame, kept for your next records: 1 to ${hallNameMaxLength} letters, digits, blanks, '-', '_' or '.'`;
  const input = document.createElement('input');
  input.type = 'text';
  input.className = 'name-input';
  input.maxLength = hallNameMaxLength;
  input.autocomplete = 'nickname';
  input.spellcheck = false;
  label.append(input);
  const buttons = document.createElement('div');
  buttons.className = 'name-buttons';
  const ok = document.createElement('button');
  ok.type = 'button';
  ok.className = 'message-ok name-ok';
  ok.textContent = 'OK';
  ok.disabled = true;
  const cancel = document.createElement('button');
  cancel.type = 'button';
  cancel.className = 'message-ok name-cancel';
  cancel.textContent = 'Cancel';
  buttons.append(ok, cancel);
  box.append(caption, label, buttons);
  shade.append(box);
  parent.append(shade);
  input.focus();
  input.addEventListener('input', () => {
    ok.disabled = !nameOk(input.value);
  });
  return new Promise((resolve) => {
    const close = (name) => {
      shade.remove();
      resolve(name);
    };
    const accept = () => {
      if (nameOk(input.value)) close(input.value);
    };
    ok.addEventListener('click', accept);
    cancel.addEventListener('click', () => close(null));
    // A box of its own: its keys are not the game's; Enter is OK, Esc cancels.
    box.addEventListener('keydown', (event) => {
      event.stopPropagation();
      if (event.key === 'Enter' && event.target === input) {
        event.preventDefault();
        accept();
      } else if (event.key === 'Escape') {
        event.preventDefault();
        close(null);
      }
    });
  });
}
