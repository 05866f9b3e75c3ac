// The About box: the author's photograph and five caption and value lines,
// at the top-left corner of the page, not modal; its close button hides it.

import * as text from './texts.js';

export class AboutBox {
  constructor({ photo = null, parent = document.body } = {}) {
    this.parent = parent;
    const frame = document.createElement('div');
    frame.className = 'window about';
    frame.setAttribute('role', 'dialog');
    frame.setAttribute('aria-label', text.aboutCaption);
    frame.hidden = true;
    const caption = document.createElement('div');
    caption.className = 'window-caption';
    caption.textContent = text.aboutCaption;
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'window-close';
    close.setAttribute('aria-label', 'Close');
    close.textContent = '\u00d7';
    close.addEventListener('click', () => this.hide());
    caption.append(close);
    const client = document.createElement('div');
    client.className = 'about-client';
    const bevel = document.createElement('div');
    bevel.className = 'Bevel_Foto';
    if (photo) {
      const canvas = document.createElement('canvas');
      canvas.className = 'Im_Foto';
      canvas.width = photo.width;
      canvas.height = photo.height;
      canvas.getContext('2d').drawImage(photo, 0, 0);
      bevel.append(canvas);
    }
    client.append(bevel);
    text.author.forEach(([captionText, value], i) => {
      const top = `${104 + 24 * i}px`;
      const left = document.createElement('div');
      left.className = 'label silver about-caption';
      left.style.top = top;
      left.textContent = captionText;
      const right = document.createElement('div');
      right.className = 'label bold about-value';
      right.style.top = top;
      right.textContent = value;
      client.append(left, right);
    });
    // The box is a window of its own: its keys are not the game's, and Esc closes it.
    frame.addEventListener('keydown', (event) => {
      event.stopPropagation();
      if (event.key === 'Escape') this.hide();
    });
    frame.append(caption, client);
    this.element = frame;
    this.closeButton = close;
    parent.append(frame);
  }

  // Shows the box, or brings it to the front when it is already shown.
  show() {
    this.element.hidden = false;
    this.parent.append(this.element); // last in the parent: in front
    this.closeButton.focus();
  }

  hide() {
    this.element.hidden = true;
  }

  get shown() {
    return !this.element.hidden;
  }
}
