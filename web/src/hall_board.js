// The "Hall of fame" window, on a page a hall serves: the board of each
// variant, best first, each entry's rank, player, score, date and length,
// with Watch, which fetches the entry's record from the hall and plays it in
// the page's device view (web/src/watch.js). Every text, the players' names
// above all, is set as text. The address the hall gives an entry, /?entry=ID,
// plays that entry's game after PLAY and then shows the board with the entry
// marked (openEntry).
import { loadWatch } from './records_list.js';
import { windowFrame } from './window_frame.js';

const variants = ['A', 'B'];

// "2026-12-19T21:30:05.123Z" as "2026-12-19 21:30:05 UTC".
function date(submitted) {
  return String(submitted ?? '')
    .replace('T', ' ')
    .replace(/\.\d+/, '')
    .replace(/Z$/, ' UTC');
}

function button(text, className, action) {
  const b = document.createElement('button');
  b.type = 'button';
  b.className = `records-button ${className}`;
  b.textContent = text;
  b.addEventListener('click', action);
  return b;
}

export class HallBoard {
  // hall: the page's Hall (web/src/hall.js). context(): what a watch is given
  // (watch.js's context). showMessage(text): for a record that cannot be had.
  constructor({ hall, context = () => ({}), showMessage = async () => {}, parent = document.body, limit = 20 }) {
    this.hall = hall;
    this.context = context;
    this.showMessage = showMessage;
    this.parent = parent;
    this.limit = limit;
    this.marked = null;
    const { frame, caption, close } = windowFrame({
      className: 'records hall-board',
      title: 'Hall of fame',
      hidden: true,
      onClose: () => this.hide(),
    });
    const client = document.createElement('div');
    client.className = 'records-client';
    this.sections = new Map();
    for (const variant of variants) {
      const title = document.createElement('p');
      title.className = 'records-report-title';
      title.textContent = `Game ${variant}`;
      const status = document.createElement('p');
      status.className = 'records-status';
      const scroller = document.createElement('div');
      scroller.className = 'records-scroller';
      const table = document.createElement('table');
      table.className = 'records-table';
      table.dataset.variant = variant;
      const head = table.createTHead().insertRow();
      for (const text of ['Rank', 'Player', 'Score', 'Date', 'Length', '']) {
        const cell = document.createElement('th');
        cell.textContent = text;
        head.append(cell);
      }
      const body = table.createTBody();
      scroller.append(table);
      client.append(title, status, scroller);
      this.sections.set(variant, { status, body });
    }
    frame.append(caption, client);
    this.element = frame;
    this.closeButton = close;
    parent.append(frame);
  }

  get shown() {
    return !this.element.hidden;
  }

  // marked: the id of an entry to mark on the board, when it is on it.
  async show(marked = null) {
    this.marked = marked;
    this.element.hidden = false;
    this.parent.append(this.element);
    this.closeButton.focus();
    await this.refresh();
    this.element.querySelector('tr.marked')?.scrollIntoView({ block: 'nearest' });
  }

  // A shared entry: its game is played, then the board shows it among the
  // others. An id the hall does not have is said, and the board shown.
  async openEntry(id) {
    const watch = await loadWatch();
    if (watch && (await this.#watch(watch, id))) await this.show(id);
    else await this.show();
  }

  hide() {
    this.element.hidden = true;
  }

  async refresh() {
    const watch = await loadWatch();
    await Promise.all(
      variants.map(async (variant) => {
        const { status, body } = this.sections.get(variant);
        let entries;
        try {
          entries = await this.hall.board(variant, this.limit);
        } catch (error) {
          body.replaceChildren();
          status.textContent = error.message;
          return;
        }
        status.textContent = entries.length === 0 ? 'No game on this board yet.' : '';
        body.replaceChildren(...entries.map((entry) => this.#row(entry, watch)));
      }),
    );
  }

  #row(entry, watch) {
    const row = document.createElement('tr');
    row.dataset.id = String(entry.id);
    if (this.marked !== null && String(entry.id) === this.marked) row.className = 'marked';
    const length = this.context().module.momentText(Number(entry.duration_ms) || 0);
    const cells = [entry.rank, entry.name, entry.score, date(entry.submitted), length];
    for (const text of cells) row.insertCell().textContent = String(text ?? '');
    const actions = row.insertCell();
    actions.className = 'records-actions';
    if (watch) actions.append(button('Watch', 'records-watch', () => this.#watch(watch, entry.id)));
    return row;
  }

  // Resolves true once the record was fetched and its watch ended.
  async #watch(watch, id) {
    let text;
    try {
      text = await this.hall.record(id);
    } catch (error) {
      await this.showMessage(error.message);
      return false;
    }
    this.hide();
    try {
      await watch(this.context(), text);
    } catch (error) {
      console.error('watch:', error);
    }
    return true;
  }
}
