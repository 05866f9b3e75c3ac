// The device's right-click menu, as on the desktop but for the manual program
// (a page cannot start one): About, the readme and the list of changes as
// pages of the site, the page's own Records window, Reset Hiscores, and Exit,
// which returns to the launcher. The shortcuts are the engine's window keys
// (F1, F2, F3, Esc; the Records list's F5 is the desktop's only, the browser's
// reload here); a held shortcut acts once.

export const menuItems = [
  { name: 'PM_1About', caption: 'About...', action: 'about', default: true },
  { separator: true },
  { name: 'PM_3Readme', caption: "View 'Readme.txt'", action: 'readme' },
  { name: 'PM_4Whatsnew', caption: "View 'Whatsnew.txt'", action: 'whatsnew' },
  { separator: true },
  // The page's records; its shortcut, where the window keys give it one on the page, as for the others.
  { name: 'PM_Records', caption: 'Records...', action: 'records' },
  { separator: true },
  { name: 'PM_8Hiscore', caption: 'Reset Hiscores', action: 'resetHiscores' },
  { separator: true },
  { name: 'PM_10Exit', caption: 'Exit', accessKey: 'x', action: 'exit' },
];

// The side files the readme and what's new items open, relative to the page.
export const sideFiles = { readme: 'readme.txt', whatsnew: 'whatsnew.txt' };

export class PopupMenu {
  // actions: { about(), records(), resetHiscores(), exit(), open(url) } — open defaults to
  // a new browser tab; readme and whatsnew call it with the side files. keys:
  // the engine's key table (keys.js's KeyTable), which gives the shortcuts.
  constructor(actions, { parent = document.body, keys } = {}) {
    this.actions = {
      open: (url) => window.open(url, '_blank', 'noopener'),
      readme: () => this.actions.open(sideFiles.readme),
      whatsnew: () => this.actions.open(sideFiles.whatsnew),
      ...actions,
    };
    this.parent = parent;
    this.keys = keys;
    const list = document.createElement('ul');
    list.className = 'popup-menu';
    list.setAttribute('role', 'menu');
    list.hidden = true;
    this.buttons = [];
    for (const item of menuItems) {
      const entry = document.createElement('li');
      if (item.separator) {
        entry.className = 'separator';
        entry.setAttribute('role', 'separator');
        list.append(entry);
        continue;
      }
      entry.setAttribute('role', 'none');
      const button = document.createElement('button');
      button.type = 'button';
      button.className = item.name + (item.default ? ' default' : '');
      button.setAttribute('role', 'menuitem');
      button.dataset.action = item.action;
      const caption = document.createElement('span');
      caption.className = 'caption';
      if (item.accessKey) {
        const at = item.caption.toLowerCase().indexOf(item.accessKey);
        const underlined = document.createElement('u');
        underlined.textContent = item.caption[at];
        caption.append(item.caption.slice(0, at), underlined, item.caption.slice(at + 1));
      } else {
        caption.textContent = item.caption;
      }
      const shortcut = document.createElement('span');
      shortcut.className = 'shortcut';
      shortcut.textContent = keys?.shortcutText(item.action) ?? '';
      button.append(caption, shortcut);
      button.addEventListener('click', () => this.#choose(item.action));
      entry.append(button);
      list.append(entry);
      this.buttons.push(button);
    }
    list.addEventListener('keydown', (event) => this.#menuKey(event));
    list.addEventListener('contextmenu', (event) => event.preventDefault());
    this.element = list;
    this.outside = (event) => {
      if (!list.contains(event.target)) this.close();
    };
    parent.append(list);
  }

  get isOpen() {
    return !this.element.hidden;
  }

  // Opens the menu with its top-left corner at x, y (the viewport's pixels,
  // as a mouse event's clientX and clientY), kept inside the viewport.
  open(x, y) {
    const list = this.element;
    if (list.hidden) this.focusBefore = document.activeElement;
    list.hidden = false;
    const width = list.offsetWidth;
    const height = list.offsetHeight;
    const left = Math.max(0, Math.min(x, window.innerWidth - width));
    const top = Math.max(0, Math.min(y, window.innerHeight - height));
    list.style.left = `${left + window.scrollX}px`;
    list.style.top = `${top + window.scrollY}px`;
    this.buttons[0].focus();
    document.addEventListener('pointerdown', this.outside, true);
  }

  close() {
    if (this.element.hidden) return;
    this.element.hidden = true;
    document.removeEventListener('pointerdown', this.outside, true);
    this.focusBefore?.focus?.();
    // Where nothing took the focus back (it was on the page's body), a hidden
    // item would keep it, and with it every key, until the browser noticed.
    if (this.element.contains(document.activeElement)) document.activeElement.blur();
  }

  // The shortcuts, for the page's key handler while the device has the keyboard:
  // true when the key was a menu shortcut (acted on, or a repeat left alone).
  handleShortcut(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return false;
    const action = this.keys?.actionOf(event);
    const item = menuItems.find((i) => i.action && i.action === action);
    if (!item) return false;
    event.preventDefault();
    if (!event.repeat) this.#choose(item.action);
    return true;
  }

  #choose(action) {
    this.close();
    this.actions[action]();
  }

  // Inside the open menu: arrows move, Enter chooses, Esc closes the menu
  // only, the access key chooses its item.
  #menuKey(event) {
    event.stopPropagation();
    const at = this.buttons.indexOf(document.activeElement);
    const move = (step) => this.buttons[(at + step + this.buttons.length) % this.buttons.length].focus();
    if (event.key === 'ArrowDown') move(1);
    else if (event.key === 'ArrowUp') move(-1);
    else if (event.key === 'Home') this.buttons[0].focus();
    else if (event.key === 'End') this.buttons[this.buttons.length - 1].focus();
    else if (event.key === 'Escape') this.close();
    else if (event.key === 'Tab') this.close();
    else {
      const item = menuItems.find((i) => i.accessKey && i.accessKey === event.key.toLowerCase());
      if (item) this.#choose(item.action);
      else return;
    }
    event.preventDefault();
  }
}
