// Watching a record in the page's device view: the engine's replay player
// reruns the record on a device of its own, at 1x, 2x or 4x, paused, or moved
// to any moment along a seek bar that shows the moment reached and the
// record's length. Esc (or the bar's close button) ends it; the view then
// shows the live device again, which the replay never touched.
import { silentLibrary, soundAdapter } from './engine.js';
import { WebSoundLibrary } from './sound.js';

// How far the arrow keys move the replay, in ms.
export const seekStepMs = 5000;
const speeds = [1, 2, 4];
// The longest wait between two looks at the replay: the bar keeps up with the moment.
const refreshMs = 250;

function button(text, title) {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = text;
  b.title = title;
  return b;
}

// context:
//   module       the engine module (loadEngineModule()), which holds the player
//   view         the page's DeviceView: the replay is drawn on its canvas meanwhile
//   showMessage  (text) => shows a message, for a record that cannot be read
//   engine       optional: the live Engine; its game is paused while the replay
//                plays (and resumed after, unless it was paused already), and
//                the replay is heard as the live game is (its sound on, its mute)
//   now          optional: the clock in ms, performance.now() unless given
//   parent       optional: where the bar goes, document.body unless given
// Resolves once the replay is ended: { score, ended } with the replayed
// game's score and whether it had come to the record's end. A record that
// cannot be read is said through showMessage and resolves with null.
export async function watchRecord(context, recordText) {
  const { module, view, showMessage, engine = null, now = () => performance.now(), parent = document.body } = context;
  const live = engine?.state?.() ?? null;
  let library = silentLibrary;
  if (live?.soundEnabled && engine.sound?.decoded) {
    library = new WebSoundLibrary(engine.sound.decoded);
    library.setMuted?.(engine.muted);
  }
  const player = new module.WebPlayer(String(recordText), { sound: soundAdapter(() => library) }, now());
  const error = player.error();
  if (error) {
    player.delete();
    await showMessage(`The record cannot be read: ${error}`);
    return null;
  }
  if (library !== silentLibrary && !player.startSound(1)) player.releaseSound();
  const pausedLive = engine && !engine.paused;
  if (pausedLive) engine.setPaused(true);

  // The view draws the player's screen until the end.
  const liveSource = view.engine;
  view.engine = {
    elements: liveSource.elements,
    visible: (id) => player.visible(id),
    picture: (id) => player.picture(id),
    followPanel: (model, now) => player.followPanel(model, now),
  };
  view.invalidate(0, 0, view.frame.width, view.frame.height);

  const bar = document.createElement('div');
  bar.className = 'replay-bar';
  bar.setAttribute('role', 'group');
  bar.setAttribute('aria-label', 'Replay');
  const pause = button('Pause', 'Pause or resume (Space)');
  const speedButtons = speeds.map((s) => {
    const b = button(`${s}\u00d7`, `Speed ${s}\u00d7 (${s})`);
    b.dataset.speed = String(s);
    return b;
  });
  const seek = document.createElement('input');
  seek.type = 'range';
  seek.min = '0';
  seek.max = String(player.total());
  seek.step = '1';
  seek.setAttribute('aria-label', 'Moment of the replay');
  const time = document.createElement('span');
  time.className = 'replay-time';
  const close = button('\u00d7', 'End the replay (Esc)');
  close.className = 'replay-close';
  bar.append(pause, ...speedButtons, seek, time, close);
  parent.append(bar);

  let timer = null;
  let finish;
  const done = new Promise((resolve) => {
    finish = resolve;
  });
  let dragging = false;

  const refresh = () => {
    view.invalidateRects(player.takeDirty());
    const elapsed = player.elapsed();
    if (!dragging) seek.value = String(elapsed);
    time.textContent = `${module.momentText(elapsed)} / ${module.momentText(player.total())}`;
    pause.textContent = player.paused() ? 'Play' : 'Pause';
    for (const b of speedButtons) b.classList.toggle('chosen', Number(b.dataset.speed) === player.speed());
    bar.classList.toggle('ended', player.ended());
    view.setLabel?.(module.stateLabelText(player.paused(), false, true, elapsed, player.total()));
    clearTimeout(timer);
    const next = player.nextCall();
    if (next < 0) return;
    timer = setTimeout(
      () => {
        player.advance(now());
        refresh();
      },
      Math.max(0, Math.min(next - now(), refreshMs)),
    );
  };
  const act = (fn) => {
    fn(now());
    refresh();
  };
  const moveTo = (ms) => act((t) => player.seek(Math.max(0, Math.min(ms, player.total())), t));
  const togglePause = () => act((t) => player.setPaused(!player.paused(), t));

  const end = () => {
    clearTimeout(timer);
    window.removeEventListener('keydown', onKey, true);
    bar.remove();
    const result = { score: player.score(), ended: player.ended() };
    player.releaseSound();
    player.delete();
    view.engine = liveSource;
    view.setLabel?.(view.liveLabel ?? '');
    view.invalidate(0, 0, view.frame.width, view.frame.height);
    if (pausedLive) engine.setPaused(false);
    finish(result);
  };

  // The replay's keys come before the page's: none of them reaches the live game meanwhile.
  function onKey(event) {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    event.stopImmediatePropagation();
    if (event.target === seek && event.key.startsWith('Arrow')) return; // the bar's own keys
    event.preventDefault();
    if (event.repeat && event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
    if (event.key === 'Escape') end();
    else if (event.key === ' ') togglePause();
    else if (speeds.includes(Number(event.key))) act((t) => player.setSpeed(Number(event.key), t));
    else if (event.key === 'ArrowLeft') moveTo(player.elapsed() - seekStepMs);
    else if (event.key === 'ArrowRight') moveTo(player.elapsed() + seekStepMs);
    else if (event.key === 'Home') moveTo(0);
  }
  window.addEventListener('keydown', onKey, true);
  pause.addEventListener('click', togglePause);
  for (const b of speedButtons) b.addEventListener('click', () => act((t) => player.setSpeed(Number(b.dataset.speed), t)));
  close.addEventListener('click', end);
  seek.addEventListener('input', () => {
    dragging = true;
    time.textContent = `${module.momentText(Number(seek.value))} / ${module.momentText(player.total())}`;
  });
  seek.addEventListener('change', () => {
    dragging = false;
    moveTo(Number(seek.value));
  });

  refresh();
  return done;
}
