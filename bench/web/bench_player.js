// The bench player of the web benches, loaded into the page as a script of
// its own (code run by the driver is slowed down in Firefox): opens
// the lid and plays Game A through the engine's input layer, acting right
// after each tick (its moves are ticks too), never on a frame loop of its own,
// which would be CPU the page does not spend. Its own time is summed in
// window.benchPlayer.ms; window.benchTick(id, due, now), when set, sees each tick.
const { engine } = window.zampo;
const player = { ms: 0, ticks: 0 };
const id = (name) => engine.elementNamed(name).id;
// A key of the bench's own (number 1) plays the code; a click is a left press and release inside the element.
const tap = (code) => {
  engine.keyPress(1, code);
  engine.keyRelease(1);
};
const click = (name) => {
  const e = engine.elementNamed(name);
  engine.pointerDown(e.left + 1, e.top + 1, 0, 1);
  engine.pointerUp(e.left + 1, e.top + 1, 0, 0);
};
// Strikes a note in row 4 of its lane, else walks to the nearest one in row 4, then row 3.
const play = () => {
  const s = engine.state();
  if (!s.gameRunning) {
    click('Puls_GameA');
  } else if (s.controlsEnabled) {
    const note = (lane, row) => engine.visible(id(`Im_Nota${lane}${row}`));
    const at = s.zampoPos;
    if (note(at, 4)) tap(17);
    else {
      for (const row of [4, 3]) {
        let best = 0;
        for (let lane = 1; lane <= 4; lane += 1)
          if (note(lane, row) && (best === 0 || Math.abs(lane - at) < Math.abs(best - at))) best = lane;
        if (best === at) break;
        if (best) {
          tap(best > at ? 39 : 37);
          break;
        }
      }
    }
  }
};
let queued = false;
engine.timers.observe = (id, due, now) => {
  window.benchTick?.(id, due, now);
  player.ticks += 1;
  if (queued) return;
  queued = true;
  queueMicrotask(() => {
    queued = false;
    const start = performance.now();
    play();
    player.ms += performance.now() - start;
  });
};
click('Sh_Open');
play();
window.benchPlayer = player;
