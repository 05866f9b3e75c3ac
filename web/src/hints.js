// Tooltips and cursors of the device's elements, from the engine's element
// table ({ hint, cursor: 'arrow' | 'hand' | 'help' }).

const cursors = { arrow: 'default', hand: 'pointer', help: 'help' };

export function hintFor(element) {
  return element ? element.hint ?? '' : '';
}

export function cursorFor(element) {
  return (element && cursors[element.cursor]) ?? 'default';
}

// Shows the hint of the element under a resting pointer after a short wait,
// as a desktop tooltip does, and sets the canvas's cursor on every move.
// elementAt(event) gives the element under the pointer, or null.
export class Hints {
  constructor(canvas, elementAt, { delay = 700, parent = document.body } = {}) {
    this.canvas = canvas;
    this.elementAt = elementAt;
    this.delay = delay;
    this.tip = document.createElement('div');
    this.tip.className = 'tooltip';
    this.tip.setAttribute('role', 'tooltip');
    this.tip.hidden = true;
    parent.append(this.tip);
    this.timer = 0;
    this.current = null;
    canvas.addEventListener('pointermove', (event) => this.#moved(event));
    canvas.addEventListener('pointerleave', () => this.hide());
    canvas.addEventListener('pointerdown', () => this.hide());
  }

  hide() {
    clearTimeout(this.timer);
    this.tip.hidden = true;
    this.current = null;
  }

  #moved(event) {
    const element = this.elementAt(event);
    this.canvas.style.cursor = cursorFor(element);
    if (element === this.current) return;
    this.hide();
    this.current = element;
    const hint = hintFor(element);
    if (!hint || event.pointerType === 'touch') return;
    const { pageX, pageY } = event;
    this.timer = setTimeout(() => {
      this.tip.textContent = hint;
      this.tip.style.left = `${pageX + 12}px`;
      this.tip.style.top = `${pageY + 18}px`;
      this.tip.hidden = false;
    }, this.delay);
  }
}
