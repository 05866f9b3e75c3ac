// The About box: the author's photograph and five caption and value lines,
// at the top-left corner of the page, not modal; its close button hides it.

import { aboutLayout, launcherText as text } from './engine_tables.js';
import { windowFrame } from './window_frame.js';

// The page's own: a caption or value is this wide, as on the desktop; the two may share the space between.
const lineWidth = 200;

const px = (value) => `${value}px`;

function place(element, { left, top, width, height }) {
  Object.assign(element.style, { left: px(left), top: px(top), width: px(width), height: px(height) });
  return element;
}

export class AboutBox {
  constructor({ photo = null, parent = document.body } = {}) {
    this.parent = parent;
    const { frame, caption, close } = windowFrame({
      className: 'about',
      title: text.aboutCaption,
      hidden: true,
      onClose: () => this.hide(),
    });
    const client = document.createElement('div');
    client.className = 'about-client';
    Object.assign(client.style, { width: px(aboutLayout.width), height: px(aboutLayout.height) });
    const bevel = place(document.createElement('div'), aboutLayout.places.Bevel_Foto);
    bevel.className = 'Bevel_Foto';
    client.append(bevel);
    // The photograph lies over its frame, as on the desktop.
    if (photo) {
      const canvas = place(document.createElement('canvas'), aboutLayout.places.Im_Foto);
      canvas.className = 'Im_Foto';
      canvas.width = photo.width;
      canvas.height = photo.height;
      canvas.getContext('2d').drawImage(photo, 0, 0);
      client.append(canvas);
    }
    const { lineTop, lineStep, lineHeight, captionLeft, valueRight } = aboutLayout;
    text.author.forEach(({ captionLabel, caption: captionText, valueLabel, value }, i) => {
      const top = lineTop + lineStep * i;
      const left = place(document.createElement('div'), { left: captionLeft, top, width: lineWidth, height: lineHeight });
      left.className = `${captionLabel} label silver about-caption`;
      left.textContent = captionText;
      const right = place(document.createElement('div'), {
        left: valueRight - lineWidth,
        top,
        width: lineWidth,
        height: lineHeight,
      });
      right.className = `${valueLabel} label bold about-value`;
      right.textContent = value;
      client.append(left, right);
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
