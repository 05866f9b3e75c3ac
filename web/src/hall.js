// The hall of fame the page may be served by: a server that reruns the
// records sent to it and ranks each variant's games. The page talks to it on
// its own origin only (the site's connect-src is 'self'): it is there when
// its board answers JSON. A record is sent only when the player asks, under
// the player's name and key, both kept in the page's settings store (the
// engine's table), the key made on first use from the browser's random source.
import { settingNames } from './engine_tables.js';

export const boardPath = '/api/board';
export const recordsPath = '/api/records';

// The hall's answer that is no success, said as the desktop program says it.
export class HallError extends Error {
  constructor(message) {
    super(message);
    this.name = 'HallError';
  }
}

// 128 bits as 32 lowercase hexadecimal digits.
export function newHallKey(random = globalThis.crypto) {
  const bytes = random.getRandomValues(new Uint8Array(16));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

async function json(response) {
  const type = response.headers.get('Content-Type') ?? '';
  if (!type.includes('json')) return null;
  try {
    return await response.json();
  } catch {
    return null;
  }
}

// Why the hall refused, in its own words when it gives them.
async function refusal(response) {
  let why = '';
  const text = await response.text().catch(() => '');
  try {
    why = JSON.parse(text)?.error ?? '';
  } catch {
    why = text.slice(0, 200).trim();
  }
  return `The hall refused the record (HTTP ${response.status}): ${why || 'no reason given'}`;
}

// The page's origin, when a hall serves it: a Hall; else null. Nothing but the
// board's first entry is asked for.
export async function findHall({ store, engine, fetch = globalThis.fetch.bind(globalThis) } = {}) {
  try {
    const response = await fetch(`${boardPath}?variant=A&limit=1`, { cache: 'no-store' });
    if (!response.ok) return null;
    const board = await json(response);
    return board && Array.isArray(board.entries) ? new Hall({ store, engine, fetch }) : null;
  } catch {
    return null;
  }
}

export class Hall {
  // store: the page's WebSettingsStore. engine: the engine's module
  // (hallNameOk, hallKeyOk). fetch: the browser's, on the page's origin.
  constructor({ store, engine, fetch = globalThis.fetch.bind(globalThis) }) {
    this.store = store;
    this.engine = engine;
    this.fetch = fetch;
  }

  // The kept name when it is one the hall takes, else null (a storage that
  // cannot be read, too, which the store has said once).
  keptName() {
    let name;
    try {
      name = this.store.text(settingNames.hallName);
    } catch {
      return null;
    }
    return this.engine.hallNameOk(name) ? name : null;
  }

  nameOk(name) {
    return this.engine.hallNameOk(name);
  }

  // The kept key, or a new one kept before anything is sent: a record the
  // hall took under a key that is then lost could never be claimed again.
  #key() {
    const kept = this.store.text(settingNames.hallKey);
    if (this.engine.hallKeyOk(kept)) return kept;
    const key = newHallKey();
    this.store.writeText(settingNames.hallKey, key);
    return key;
  }

  // Sends a record's text under name; resolves with the hall's answer
  // ({id, rank, url, assisted}) once it took it, when the name is kept too;
  // throws HallError with the words to show otherwise.
  async submit(name, text) {
    if (!this.nameOk(name)) throw new HallError(`"${name}" cannot be a name at the hall`);
    let key;
    try {
      key = this.#key();
    } catch (error) {
      throw new HallError(`The hall's key cannot be kept, so nothing was sent: ${error.message}`);
    }
    let response;
    try {
      response = await this.fetch(recordsPath, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ name, key, record: text }),
        redirect: 'error',
      });
    } catch (error) {
      throw new HallError(`The hall cannot be reached: ${error.message}`);
    }
    if (response.status !== 201) throw new HallError(await refusal(response));
    const answer = (await json(response)) ?? {};
    try {
      this.store.writeText(settingNames.hallName, name);
    } catch {
      // The store has said why; the record is in the hall all the same.
    }
    return answer;
  }

  // A variant's board: its entries, best first.
  async board(variant, limit = 20) {
    const response = await this.fetch(`${boardPath}?variant=${variant}&limit=${limit}`, { cache: 'no-store' });
    const board = response.ok ? await json(response) : null;
    if (!board || !Array.isArray(board.entries)) {
      throw new HallError(`The hall's board of Game ${variant} cannot be read (HTTP ${response.status})`);
    }
    return board.entries;
  }

  // A record's text, by its id at the hall.
  async record(id) {
    const response = await this.fetch(`${recordsPath}/${encodeURIComponent(id)}`, { cache: 'no-store' });
    if (!response.ok) throw new HallError(`The hall has no record ${id} (HTTP ${response.status})`);
    return response.text();
  }
}

// What a submission the hall took says, as the desktop program says it.
export function acceptedText(answer) {
  if (answer.assisted) return 'Submitted: assisted (beyond human reach), so not ranked.';
  if (typeof answer.rank === 'number') return `Submitted: rank ${answer.rank}.`;
  return 'Submitted, not ranked.';
}
