// The page's records of played games, in the browser's IndexedDB for the
// site's address: one entry per game under its record's name (the desktop's
// file name), its summary apart from its text so that the list reads little.
// After each game the store keeps what the desktop's folder keeps (the
// engine's rule: the latest 50 games and each variant's best finished game).
// Storage that fails costs the records only, and is said once.

export const databaseName = 'ZampoVistalunga';
const summaries = 'records';
const texts = 'texts';

// The first failure's words, as the desktop program says it.
export function notKeptText(why) {
  return `The game's record was not kept: ${why} (later failures are not reported)`;
}

function describe(error) {
  return error && error.message ? error.message : String(error);
}

// A request's result, or its error.
function settled(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// A transaction's end: its error, or an abort (a full disk, the quota) as one.
function completed(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error ?? new Error('the storage refused the record'));
  });
}

export class RecordStore {
  // kept(names): for each name whether it is kept (the engine's keptRecords).
  // indexedDB: the factory, or a function giving it (called when first
  // needed, so that a refused one fails that call). onFirstError(text) runs
  // for the first failure to keep a record only.
  constructor({ kept, indexedDB = () => globalThis.indexedDB, onFirstError = () => {} } = {}) {
    this.kept = kept;
    this.factory = typeof indexedDB === 'function' ? indexedDB : () => indexedDB;
    this.onFirstError = onFirstError;
    this.failed = false;
    this.database = null;
    this.pending = new Set();
  }

  // Keeps a finished game's record; resolves true when it is kept, false when
  // it could not be (said once, the first time).
  add(summary, text) {
    const done = this.#add(summary, text).then(
      () => true,
      (error) => {
        this.fail(describe(error));
        return false;
      },
    );
    this.pending.add(done);
    done.finally(() => this.pending.delete(done));
    return done;
  }

  // A game that could not be recorded at all, said like a failed store.
  fail(why) {
    if (this.failed) return;
    this.failed = true;
    this.onFirstError(notKeptText(why));
  }

  // Resolves when every record handed over so far is kept or lost.
  async settled() {
    await Promise.all([...this.pending]);
  }

  // The summaries of the kept records, the latest first; throws when the storage cannot be read.
  async list() {
    const db = await this.#open();
    const all = await settled(db.transaction(summaries).objectStore(summaries).getAll());
    return all.sort((a, b) => (a.name < b.name ? 1 : a.name > b.name ? -1 : 0));
  }

  // A kept record's text, or null when it is no longer kept.
  async text(name) {
    const db = await this.#open();
    const text = await settled(db.transaction(texts).objectStore(texts).get(name));
    return text ?? null;
  }

  #open() {
    this.database ??= new Promise((resolve, reject) => {
      const factory = this.factory();
      if (!factory) throw new Error('this browser keeps no records (no IndexedDB)');
      const request = factory.open(databaseName, 1);
      request.onupgradeneeded = () => {
        request.result.createObjectStore(summaries, { keyPath: 'name' });
        request.result.createObjectStore(texts);
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('another tab holds an older store of records'));
    });
    // A store that could not be opened may open at the next game.
    this.database.catch(() => {
      this.database = null;
    });
    return this.database;
  }

  // The record and the pruning in one transaction: a failed write removes nothing.
  async #add(summary, text) {
    const db = await this.#open();
    const transaction = db.transaction([summaries, texts], 'readwrite');
    const done = completed(transaction);
    const list = transaction.objectStore(summaries);
    const bodies = transaction.objectStore(texts);
    list.put({ ...summary, bytes: text.length });
    bodies.put(text, summary.name);
    const names = await settled(list.getAllKeys());
    const kept = this.kept(names);
    names.forEach((name, i) => {
      if (kept[i]) return;
      list.delete(name);
      bodies.delete(name);
    });
    await done;
  }
}
