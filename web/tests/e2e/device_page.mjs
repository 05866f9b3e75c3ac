// What the game-flow tests do on the page: start it, press PLAY, press and
// release the device's elements with the mouse, and read back the engine's
// visible flags and state values or the canvas's pixels.

// Loads the page (query: e.g. '?zoom=2') and waits for the launcher.
export async function openPage(page, server, query = '') {
  await page.goto(`${server.url}/${query}`);
  await page.waitForSelector('.launcher .Puls_Play', { timeout: 15000 });
}

// Chooses a sound entry by its text and presses PLAY; resolves when the device is shown.
export async function pressPlay(page, choice = '(no sound)') {
  await page.evaluate((text) => {
    const list = document.querySelector('.launcher select');
    list.selectedIndex = [...list.options].findIndex((o) => o.text === text);
    list.dispatchEvent(new Event('change'));
  }, choice);
  await page.click('.launcher .Puls_Play');
  await page.waitForFunction(() => window.zampo?.playing, { timeout: 15000 });
}

// The page point (CSS pixels) at the middle of an element, or at dx, dy inside it.
export async function elementPoint(page, name, { dx, dy } = {}) {
  return page.evaluate(
    (name, dx, dy) => {
      const e = window.zampo.engine.elementNamed(name);
      const box = document.getElementById('device').getBoundingClientRect();
      const per = box.width / 380;
      return {
        x: box.left + (e.left + (dx ?? e.width / 2)) * per,
        y: box.top + (e.top + (dy ?? e.height / 2)) * per,
      };
    },
    name,
    dx,
    dy,
  );
}

// A left click on an element; holdMs keeps the button down that long.
export async function clickElement(page, name, { holdMs = 30 } = {}) {
  const { x, y } = await elementPoint(page, name);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await new Promise((resolve) => setTimeout(resolve, holdMs));
  await page.mouse.up();
}

export const visible = (page, ...names) =>
  page.evaluate(
    (names) => names.map((n) => window.zampo.engine.visible(window.zampo.engine.elementNamed(n).id)),
    names,
  );

export const state = (page) => page.evaluate(() => window.zampo.engine.state());

// Rows 1..5 of lanes 1..4 that show a note: { lane: [rows] }.
export const notes = (page) =>
  page.evaluate(() => {
    const { engine } = window.zampo;
    const out = {};
    for (let lane = 1; lane <= 4; lane += 1) {
      out[lane] = [1, 2, 3, 4, 5].filter((row) => engine.visible(engine.elementNamed(`Im_Nota${lane}${row}`).id));
    }
    return out;
  });

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls check() every 40 ms until it gives a truthy value or timeoutMs pass.
export async function until(check, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(40);
  }
}

// Moves the dog under a note in row 4 (or 3) and strikes it with CTRL;
// resolves with the state after the strike scored. keys: the keyboard keys
// that send left, right and CTRL.
export async function strikeANote(
  page,
  timeoutMs = 40000,
  { left = 'ArrowLeft', right = 'ArrowRight', hit = 'Control' } = {},
) {
  const keyFor = { 37: left, 39: right };
  return until(
    async () => {
      const [s, field] = [await state(page), await notes(page)];
      if (s.score > 0) return s;
      if (!s.controlsEnabled) return null;
      const lane =
        [1, 2, 3, 4].find((l) => field[l].includes(4)) ?? [1, 2, 3, 4].find((l) => field[l].includes(3));
      if (!lane) return null;
      if (lane !== s.zampoPos) {
        await page.keyboard.press(keyFor[lane < s.zampoPos ? 37 : 39]);
      } else if (field[lane].includes(4)) {
        await page.keyboard.down(hit);
        await sleep(20);
        await page.keyboard.up(hit);
      }
      return null;
    },
    timeoutMs,
    'a struck note',
  );
}
