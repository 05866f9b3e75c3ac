// The sound library of the engine over Web Audio: samples decoded once before
// the engine starts (the engine names the files), played by handle on up to
// 64 voices, all mixed into one gain node. The engine's calls are
// synchronous; nothing here waits.

export const freeChannel = -1;
export const allChannels = -3;

let sharedContext = null;

// The page's one audio context. Made without a click it stays suspended (it
// can decode but plays nothing) until resumeOnFirstGesture's click arrives.
export function audioContext() {
  if (!sharedContext) sharedContext = new AudioContext({ latencyHint: 'interactive' });
  return sharedContext;
}

// Resumes the audio context on the first click, touch or key of the page, as
// browsers allow sound only after one.
export function resumeOnFirstGesture(target = document) {
  const kinds = ['pointerdown', 'keydown', 'touchend'];
  const resume = () => {
    for (const kind of kinds) target.removeEventListener(kind, resume, true);
    audioContext().resume();
  };
  for (const kind of kinds) target.addEventListener(kind, resume, true);
}

// Whether a RIFF WAVE file holds every chunk its headers promise: a cut file
// counts as missing, as on the desktop. Other formats are left to the decoder.
export function waveComplete(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const tag = (at) => String.fromCharCode(...bytes.subarray(at, at + 4));
  if (bytes.length < 12 || tag(0) !== 'RIFF' || tag(8) !== 'WAVE') return true;
  let data = false;
  let at = 12;
  while (at + 8 <= bytes.length) {
    const length = view.getUint32(at + 4, true);
    if (length > bytes.length - at - 8) return false;
    data = data || tag(at) === 'data';
    at += 8 + length + (length & 1);
  }
  return data;
}

// Without the game's sound the page's context is suspended between beeps: a
// running context renders silence all the time, about a per cent of a core.
const idling = new WeakMap(); // context → tones sounding
export function idleAudio(context = audioContext()) {
  idling.set(context, 0);
  context.suspend();
}

// The page's stand-in for the system's beep: a short tone, heard once sound
// is allowed, whether or not the game's sound was chosen; an idle context
// runs for the tone only.
export function beep({ context = audioContext(), output = context.destination } = {}) {
  const idle = idling.has(context);
  if (idle) {
    idling.set(context, idling.get(context) + 1);
    context.resume();
  } else if (context.state !== 'running') return;
  const tone = context.createOscillator();
  const gain = context.createGain();
  tone.type = 'square';
  tone.frequency.value = 880;
  gain.gain.value = 0.15;
  tone.connect(gain).connect(output);
  tone.start();
  tone.stop(context.currentTime + 0.12);
  tone.onended = () => {
    gain.disconnect();
    if (!idle) return;
    const sounding = idling.get(context) - 1;
    idling.set(context, sounding);
    if (sounding === 0) context.suspend();
  };
}

export class WebSoundLibrary {
  // decoded: Map(path → AudioBuffer) from preloadSamples; a path it lacks
  // loads as handle 0, as a missing file does on the desktop.
  constructor(decoded = new Map(), context = audioContext) {
    this.decoded = decoded;
    this.contextOf = typeof context === 'function' ? context : () => context;
    this.open = false;
    this.output = 0;
    this.samples = new Map(); // handle → AudioBuffer
    this.nextHandle = 1;
    this.voices = [];
    this.muted = false;
    this.gain = null;
  }

  setOutput(type) {
    this.output = type; // one output in a browser: both kinds play through it
  }

  init(mixRate, maxChannels, flags) {
    if (this.open) return true;
    const context = this.contextOf();
    if (!this.gain) {
      this.gain = context.createGain();
      this.gain.connect(context.destination);
    }
    this.gain.gain.value = this.muted ? 0 : 1;
    this.voices = new Array(Math.max(0, maxChannels)).fill(null);
    this.open = true;
    return true;
  }

  sampleLoad(index, path, mode, offset, length) {
    if (!this.open) return 0;
    const buffer = this.decoded.get(path);
    if (!buffer) return 0;
    const handle = this.nextHandle++;
    this.samples.set(handle, buffer);
    return handle;
  }

  // The channel the sample plays on, or -1: not open, no such sample, no
  // free channel, or sound not yet allowed by the browser (a sound held back
  // until the first click would come late, all at once).
  playSound(channel, handle) {
    const buffer = this.samples.get(handle);
    const context = this.contextOf();
    if (!this.open || !buffer || context.state !== 'running') return -1;
    const now = context.currentTime;
    let at = channel;
    if (channel < 0) {
      at = this.voices.findIndex((voice) => voice === null || voice.ends <= now);
      if (at < 0) return -1;
    } else if (channel >= this.voices.length) {
      return -1;
    }
    this.#stopVoice(at);
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(this.gain);
    const voice = { source, handle, ends: now + buffer.duration };
    source.onended = () => {
      if (this.voices[at] === voice) this.voices[at] = null;
      source.disconnect();
    };
    this.voices[at] = voice;
    source.start();
    return at;
  }

  stopSound(channel) {
    if (!this.open) return false;
    if (channel < 0) this.voices.forEach((_, at) => this.#stopVoice(at));
    else if (channel < this.voices.length) this.#stopVoice(channel);
    return true;
  }

  sampleFree(handle) {
    if (!this.samples.has(handle)) return;
    this.voices.forEach((voice, at) => {
      if (voice && voice.handle === handle) this.#stopVoice(at);
    });
    this.samples.delete(handle);
  }

  close() {
    if (this.open) this.stopSound(allChannels);
    this.open = false;
  }

  // Muted, every sample still plays on its voice but nothing is heard.
  setMuted(muted) {
    this.muted = muted;
    if (this.gain) this.gain.gain.value = muted ? 0 : 1;
  }

  // How many voices are sounding now.
  busyVoices() {
    const now = this.contextOf().currentTime;
    return this.voices.filter((voice) => voice !== null && voice.ends > now).length;
  }

  #stopVoice(at) {
    const voice = this.voices[at];
    if (!voice) return;
    this.voices[at] = null;
    voice.source.onended = null;
    voice.source.stop();
    voice.source.disconnect();
  }
}
