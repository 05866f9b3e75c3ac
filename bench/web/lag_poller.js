// The lag bench's poller, loaded into the page by bench/web/lag_bench.mjs: a
// checksum of the whole device canvas once per animation frame, read right
// after the frame's rendering; the inputs' stamps (a capturing listener on the
// window, which runs before the page's own) and the ticks' due times.
const canvas = document.getElementById('device');
const context = canvas.getContext('2d');
const lag = { frames: [], inputs: [], ticks: [], pollMs: 0 };
for (const type of ['pointerdown', 'pointerup', 'keydown', 'keyup']) {
  window.addEventListener(type, (event) => lag.inputs.push({ type, t: event.timeStamp }), true);
}
window.zampo.engine.timers.observe = (id, due, now) => lag.ticks.push({ id, due, now });
const channel = new MessageChannel();
let frameTime = 0;
channel.port1.onmessage = () => {
  const start = performance.now();
  const data = new Uint32Array(context.getImageData(0, 0, canvas.width, canvas.height).data.buffer);
  let h = 0x811c9dc5;
  for (let i = 0; i < data.length; i += 1) h = Math.imul(h ^ data[i], 16777619);
  lag.pollMs += performance.now() - start;
  lag.frames.push({ t: frameTime, read: start, h });
};
// The frame's time is when its callbacks run, not the time the browser gives
// them: Firefox's is its last vsync's, which may be well before, when its
// refresh comes late.
const poll = () => {
  frameTime = performance.now();
  channel.port2.postMessage(0);
  requestAnimationFrame(poll);
};
requestAnimationFrame(poll);
window.lag = lag;
