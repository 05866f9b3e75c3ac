// The launcher, the pop-up menu, the About box and the hints: the desktop's
// texts and shortcuts, page elements in place of windows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { engineTables, withModulePage } from '../harness.mjs';

const { programVersion } = await engineTables();

const launcherCases = [
  // stored "SoundMode", the entry shown, PLAY enabled
  [-1, '', false],
  [0, 'Web Audio', true],
  [1, 'Web Audio', true],
  [2, '(no sound)', true],
  [5, '', false],
  [-7, '', false],
];

test('the launcher shows the stored choice and waits for one when there is none', { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    const shown = await page.evaluate(async (cases) => {
      const { showLauncher } = await import('/src/launcher.js');
      return cases.map(([stored]) => {
        const launcher = showLauncher({ storedSoundMode: stored, onPlay: () => {} });
        const list = launcher.element.querySelector('select');
        const result = [stored, list.selectedIndex < 0 ? '' : list.value, !launcher.element.querySelector('button').disabled];
        launcher.close();
        return result;
      });
    }, launcherCases);
    assert.deepEqual(shown, launcherCases);
  });
});

test('PLAY passes the choice on and closes; a failing PLAY keeps the launcher', { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    await page.evaluate(async () => {
      const { showLauncher } = await import('/src/launcher.js');
      window.plays = [];
      window.failNext = true;
      showLauncher({
        onPlay: async (choice) => {
          window.plays.push(choice);
          await new Promise((resolve) => setTimeout(resolve, 200)); // the samples loading
          if (window.failNext) {
            window.failNext = false;
            throw new Error("Failed to set data for 'SoundMode': full");
          }
        },
      });
    });
    const texts = await page.$$eval('.launcher .label, .launcher a, .launcher .window-caption, .launcher button', (all) =>
      all.map((e) => e.textContent),
    );
    assert.deepEqual(texts, [
      'About Zampo - Vistalunga Screen...',
      'Zampo - Vistalunga (Ludoria) Simulator',
      `Version ${programVersion}`,
      'Released by Tramonto - March 2004',
      'Dedicated to everyone who kept',
      'a pocket game in their school bag',
      'https://tramonto.example/zampo',
      'mailto:zampo@tramonto.example',
      'Select sound mode:',
      '- PLAY -',
    ]);
    assert.equal(await page.$eval('.Puls_Play', (b) => b.disabled), true);
    await page.select('.CB_Sound', '(no sound)');
    await page.click('.Puls_Play');
    await page.click('.Puls_Play'); // while the first is still starting
    await page.waitForSelector('.message-text', { timeout: 2000 });
    assert.equal(await page.$eval('.message-text', (e) => e.textContent), "Failed to set data for 'SoundMode': full");
    assert.equal(await page.$eval('.message-box .window-caption', (e) => e.textContent), 'Zampo - Vistalunga (Ludoria) Simulator');
    await page.click('.message-ok');
    assert.equal(await page.$('.message-box'), null);
    assert.notEqual(await page.$('.launcher'), null);
    await page.click('.Puls_Play');
    await page.waitForFunction(() => !document.querySelector('.launcher'), { timeout: 2000 });
    assert.deepEqual(await page.evaluate(() => window.plays), [
      { soundMode: 2, soundEnabled: false },
      { soundMode: 2, soundEnabled: false },
    ]);
    assert.deepEqual(page.consoleErrors, []);
  });
});

test('the menu: the desktop items but the manual, shortcuts once per press, Esc in the menu only closes it', { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    await page.evaluate(async () => {
      const { PopupMenu } = await import('/src/menu.js');
      const { KeyTable } = await import('/src/keys.js');
      // A key table in the shape of the engine's (its window keys, F4 and F5 for the desktop only).
      const keys = new KeyTable({
        keyNames: () => [
          { name: 'Esc', code: 27 },
          { name: 'Escape', code: 27 },
          ...[1, 2, 3, 4, 5].map((n) => ({ name: `F${n}`, code: 111 + n })),
        ],
        windowKeys: () => [
          { code: 27, action: 'exit', page: true },
          { code: 112, action: 'about', page: true },
          { code: 113, action: 'readme', page: true },
          { code: 114, action: 'whatsnew', page: true },
          { code: 115, action: 'manual', page: false },
          { code: 116, action: 'records', page: false },
        ],
      });
      window.acted = [];
      const record = (name) => () => window.acted.push(name);
      window.menu = new PopupMenu(
        {
          about: record('about'),
          records: record('records'),
          resetHiscores: record('reset'),
          exit: record('exit'),
          open: (url) => window.acted.push(`open ${url}`),
        },
        { keys },
      );
      document.addEventListener('keydown', (event) => menu.handleShortcut(event));
    });
    const items = await page.$$eval('.popup-menu li', (all) =>
      all.map((li) => (li.className === 'separator' ? '-' : `${li.querySelector('.caption').textContent}|${li.querySelector('.shortcut').textContent}`)),
    );
    assert.deepEqual(items, [
      'About...|F1',
      '-',
      "View 'Readme.txt'|F2",
      "View 'Whatsnew.txt'|F3",
      '-',
      'Records...|',
      '-',
      'Reset Hiscores|',
      '-',
      'Exit|Esc',
    ]);
    assert.equal(await page.$eval('.PM_1About', (b) => getComputedStyle(b).fontWeight), '700');

    await page.keyboard.down('F2');
    await page.keyboard.down('F2'); // held: a repeat
    await page.keyboard.up('F2');
    await page.keyboard.press('F1');
    await page.keyboard.press('F3');
    await page.keyboard.press('F4');
    await page.keyboard.press('Escape');
    assert.deepEqual(await page.evaluate(() => window.acted.splice(0)), ['open readme.txt', 'about', 'open whatsnew.txt', 'exit']);

    await page.evaluate(() => menu.open(30, 40));
    assert.equal(await page.evaluate(() => menu.isOpen), true);
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => menu.isOpen), false);
    // Opened with the focus on the page's body: closed, it gives the keys back at
    // once, not when the browser next notices that its item is hidden.
    const keptFocus = await page.evaluate(() => {
      document.activeElement.blur();
      menu.open(30, 40);
      menu.close();
      return menu.element.contains(document.activeElement);
    });
    assert.equal(keptFocus, false);
    await page.keyboard.press('F1');
    await page.evaluate(() => menu.open(30, 40));
    for (let i = 0; i < 4; i += 1) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await page.evaluate(() => menu.open(30, 40));
    await page.keyboard.press('x');
    await page.evaluate(() => menu.open(30, 40));
    await page.mouse.click(700, 600); // outside: closes, chooses nothing
    assert.equal(await page.evaluate(() => menu.isOpen), false);
    assert.deepEqual(await page.evaluate(() => window.acted.splice(0)), ['about', 'reset', 'exit']);
  });
});

test('the About box: top-left, shown once however often asked, hidden by its close button', { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    const state = await page.evaluate(async () => {
      const { AboutBox } = await import('/src/about.js');
      const about = new AboutBox();
      const other = document.createElement('div');
      document.body.append(other);
      about.show();
      about.show();
      const rect = about.element.getBoundingClientRect();
      return {
        boxes: document.querySelectorAll('.about').length,
        inFront: document.body.lastElementChild === about.element,
        place: [rect.left, rect.top],
        lines: [...about.element.querySelectorAll('.label')].map((e) => e.textContent),
        caption: about.element.querySelector('.window-caption').firstChild.textContent,
      };
    });
    assert.deepEqual(state, {
      boxes: 1,
      inFront: true,
      place: [0, 0],
      lines: [
        'My real name:', 'Aldo Ventrella',
        'My birthplace:', 'Camporosso',
        'My birth date:', '11 June 1971',
        'My current occupation:', 'Software engineer',
        'My hobby:', 'Building wooden toys',
      ],
      caption: 'About the author...',
    });
    await page.click('.about .window-close');
    assert.equal(await page.$eval('.about', (e) => e.hidden), true);
  });
});

const hintCases = [
  // element, hint, CSS cursor
  [{ hint: 'Use \'CTRL\' key to hit notes', cursor: 'help' }, "Use 'CTRL' key to hit notes", 'help'],
  [{ hint: 'Click to open game', cursor: 'hand' }, 'Click to open game', 'pointer'],
  [{ hint: '', cursor: 'arrow' }, '', 'default'],
  [null, '', 'default'],
];

test('hints and cursors of elements; the tooltip shows for a resting pointer', { timeout: 30000 }, async () => {
  await withModulePage(async ({ page }) => {
    const mapped = await page.evaluate(async (cases) => {
      const { hintFor, cursorFor } = await import('/src/hints.js');
      return cases.map(([element]) => [element, hintFor(element), cursorFor(element)]);
    }, hintCases);
    assert.deepEqual(mapped, hintCases);
    await page.evaluate(async () => {
      const { Hints } = await import('/src/hints.js');
      const canvas = document.createElement('canvas');
      canvas.width = 200;
      canvas.height = 100;
      canvas.style.display = 'block';
      document.body.style.margin = '0';
      document.body.append(canvas);
      const open = { hint: 'Click to open game', cursor: 'hand' };
      new Hints(canvas, (event) => (event.offsetX < 100 ? open : null), { delay: 100 });
    });
    await page.mouse.move(50, 50);
    await page.waitForSelector('.tooltip:not([hidden])', { timeout: 2000 });
    assert.equal(await page.$eval('.tooltip', (e) => e.textContent), 'Click to open game');
    assert.equal(await page.$eval('canvas', (c) => c.style.cursor), 'pointer');
    await page.mouse.move(150, 50);
    assert.equal(await page.$eval('.tooltip', (e) => e.hidden), true);
    assert.equal(await page.$eval('canvas', (c) => c.style.cursor), 'default');
  });
});
