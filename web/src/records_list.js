// The "Records" window: the games the page has kept, the latest first, each
// with its variant, score, date, length and ending, to download as the
// desktop's .replay file, to verify here as the desktop's --verify does, and
// to watch where the page has a player (web/src/watch.js), and, on a page a
// hall of fame serves (web/src/hall.js), to submit to it; the hall's board is
// a window of its own, opened from here. A .replay file opened here, or
// dropped onto the page, is verified the same way. Every text is set as text.
import { acceptedText } from './hall.js';
import { windowFrame } from './window_frame.js';

const endings = { 'game-over': 'game over', acl: 'ACL', closed: 'closed' };

// "2026-12-16T13:03:13.123" as "2026-12-16 13:03:13".
function date(started) {
  return started.replace('T', ' ').replace(/\.\d+$/, '');
}

// The page's player, when it has one: watchRecord(context, text) of ./watch.js.
let watchLoad = null;
export function loadWatch() {
  watchLoad ??= import('./watch.js').then(
    (module) => (typeof module.watchRecord === 'function' ? module.watchRecord : null),
    () => null,
  );
  return watchLoad;
}

// Offers a text as a file to save, named name.
export function download(name, text) {
  const url = URL.createObjectURL(new Blob([text], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function button(text, className, action) {
  const b = document.createElement('button');
  b.type = 'button';
  b.className = `records-button ${className}`;
  b.textContent = text;
  b.addEventListener('click', action);
  return b;
}

export class RecordsWindow {
  // store: a RecordStore. engine: the page's Engine (verifyRecord). context():
  // what a watch is given ({module, engine, view, showMessage, page}: watch.js's context).
  // hall: the page's Hall, or a promise of it, or null where no hall serves
  // the page; askName({nameOk}) asks the player's name for it (resolving
  // null when refused); openBoard() shows the hall's board.
  constructor({
    store,
    engine,
    context = () => ({}),
    parent = document.body,
    hall = null,
    askName = async () => null,
    openBoard = () => {},
  } = {}) {
    this.store = store;
    this.engine = engine;
    this.context = context;
    this.parent = parent;
    this.hall = Promise.resolve(hall).catch(() => null);
    this.askName = askName;
    const { frame, caption, close } = windowFrame({
      className: 'records',
      title: 'Records',
      hidden: true,
      onClose: () => this.hide(),
    });

    const client = document.createElement('div');
    client.className = 'records-client';
    const tools = document.createElement('div');
    tools.className = 'records-tools';
    this.picker = document.createElement('input');
    this.picker.type = 'file';
    this.picker.accept = '.replay';
    this.picker.hidden = true;
    this.picker.addEventListener('change', () => {
      const [file] = this.picker.files;
      this.picker.value = '';
      if (file) this.openFile(file);
    });
    const hint = document.createElement('span');
    hint.className = 'records-hint';
    hint.textContent = 'or drop a .replay file onto the page';
    this.boardButton = button('Hall of fame...', 'records-board', () => openBoard());
    this.boardButton.hidden = true;
    tools.append(
      button('Open a record...', 'records-open', () => this.picker.click()),
      hint,
      this.picker,
      this.boardButton,
    );

    this.status = document.createElement('p');
    this.status.className = 'records-status';
    const scroller = document.createElement('div');
    scroller.className = 'records-scroller';
    this.table = document.createElement('table');
    this.table.className = 'records-table';
    const head = this.table.createTHead().insertRow();
    for (const title of ['Variant', 'Score', 'Date', 'Length', 'Ending', '']) {
      const cell = document.createElement('th');
      cell.textContent = title;
      head.append(cell);
    }
    this.body = this.table.createTBody();
    scroller.append(this.table);

    this.reportTitle = document.createElement('p');
    this.reportTitle.className = 'records-report-title';
    this.reportTitle.hidden = true;
    this.report = document.createElement('pre');
    this.report.className = 'records-report';
    this.report.hidden = true;
    this.reportActions = document.createElement('div');
    this.reportActions.className = 'records-report-actions';
    client.append(tools, this.status, scroller, this.reportTitle, this.report, this.reportActions);

    frame.append(caption, client);
    this.element = frame;
    this.closeButton = close;
    parent.append(frame);
  }

  get shown() {
    return !this.element.hidden;
  }

  // Shows the window in front with the list as the store has it now.
  async show() {
    this.element.hidden = false;
    this.parent.append(this.element);
    this.closeButton.focus();
    await this.refresh();
  }

  hide() {
    this.element.hidden = true;
  }

  async refresh() {
    const watch = await loadWatch();
    const hall = await this.hall;
    this.boardButton.hidden = !hall;
    let records;
    try {
      records = await this.store.list();
    } catch (error) {
      this.body.replaceChildren();
      this.status.textContent = `The records cannot be read: ${error && error.message ? error.message : error}`;
      return;
    }
    this.status.textContent = records.length === 0 ? 'No game has been recorded yet.' : '';
    this.body.replaceChildren(...records.map((r) => this.#row(r, watch, hall)));
  }

  // A .replay file from the disk: verified here, and offered to watch.
  async openFile(file) {
    await this.show();
    let text;
    try {
      text = await file.text();
    } catch (error) {
      this.#showReport(file.name, [`${file.name}: ${error && error.message ? error.message : error}`]);
      return;
    }
    await this.#verify(file.name, text);
  }

  #row(record, watch, hall) {
    const row = document.createElement('tr');
    row.dataset.name = record.name;
    const cells = [
      `Game ${record.variant}`,
      String(record.score),
      date(record.started),
      this.engine.module.momentText(record.durationMs),
      endings[record.ending] ?? record.ending,
    ];
    for (const text of cells) row.insertCell().textContent = text;
    const actions = row.insertCell();
    actions.className = 'records-actions';
    const withText = (fn) => async () => {
      const text = await this.store.text(record.name).catch(() => null);
      if (text === null) {
        this.#showReport(record.name, ['This record is no longer kept.']);
        return;
      }
      fn(text);
    };
    actions.append(
      button('Download', 'records-download', withText((text) => download(record.name, text))),
      button('Verify', 'records-verify', withText((text) => this.#verify(record.name, text))),
    );
    if (watch) actions.append(button('Watch', 'records-watch', withText((text) => this.#watch(watch, text))));
    if (hall) actions.append(button('Submit', 'records-submit', withText((text) => this.#submit(hall, record.name, text))));
    return row;
  }

  // A record sent to the hall under the kept name, or the one asked for the
  // first time; the hall's answer shows as a report.
  async #submit(hall, recordName, text) {
    let lines;
    try {
      const name = hall.keptName() ?? (await this.askName({ nameOk: (n) => hall.nameOk(n) }));
      if (name === null) return;
      this.#showReport(recordName, [`Submitting as ${name}...`]);
      const answer = await hall.submit(name, text);
      lines = [acceptedText(answer)];
      if (answer.url) lines.push(new URL(answer.url, location.href).href);
    } catch (error) {
      lines = [error && error.message ? error.message : String(error)];
    }
    this.#showReport(recordName, lines);
  }

  async #verify(name, text) {
    const result = this.engine.verifyRecord(text);
    // As the desktop says a file it cannot read: its name and the line.
    if (!result.readable) {
      this.#showReport(name, [`${name}: ${result.error}`]);
      return;
    }
    const watch = await loadWatch();
    this.#showReport(name, result.lines, watch && [button('Watch', 'records-watch', () => this.#watch(watch, text))]);
  }

  #watch(watch, text) {
    this.hide();
    Promise.resolve()
      .then(() => watch(this.context(), text))
      .catch((error) => console.error('watch:', error));
  }

  #showReport(name, lines, actions = []) {
    this.reportTitle.textContent = name;
    this.reportTitle.hidden = false;
    this.report.textContent = lines.join('\n');
    this.report.hidden = false;
    this.reportActions.replaceChildren(...(actions || []));
  }
}

// Drops of .replay files onto the page open them in the window (made when first needed by records()).
export function acceptDroppedRecords(records, target = document) {
  const carriesFiles = (event) => [...(event.dataTransfer?.types ?? [])].includes('Files');
  target.addEventListener('dragover', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  target.addEventListener('drop', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    const [file] = event.dataTransfer.files;
    if (file) records().openFile(file);
  });
}
