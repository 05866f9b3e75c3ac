// The device drawn through the engine's LCD panel model, as on the desktop:
// the ghosts of the unlit segments as one canvas made once at the device's own
// size (enlarged with the rest of the frame), each fading segment over it at
// its cover. The game's rules never ask: the display stays the state.
import { device } from './engine_tables.js';

export class PanelLook {
  // view: the page's DeviceView, whose source of flags (view.engine: the live
  // device's or a replay's) the model follows; now: ms on the page's clock.
  constructor(module, view, { now = () => performance.now() } = {}) {
    this.view = view;
    this.now = now;
    this.module = module;
    this.model = new module.WebPanel();
    const list = module.panelGhostPictures();
    this.ghostPictures = Array.from({ length: list.length }, (_, i) => list[i]);
    this.firstSegment = module.firstPanelSegment();
    this.fadeFrameMs = module.panelFadeFrameMs();
    this.screen = view.engine.elements.find((e) => e.name === 'Sh_screen');
    this.values = [0, 0];
    this.ghosts = null;
    this.drawing = null; // what each element draws, as the last frame() found it
    this.setValues(0, 0);
  }

  // PanelGhost (percent) and PanelResponse (0 or 1), as the settings keep them.
  setValues(ghostPercent, response) {
    this.values = [ghostPercent, response];
    this.model.setValues(ghostPercent, response);
    this.ghosts = null;
    this.drawing = null;
  }

  // The values the window key goes to next.
  nextValues() {
    const next = this.module.nextPanelValues(...this.values);
    return [next[0], next[1]];
  }

  // The display after a handler: each change starts its fade now.
  follow(now = this.now()) {
    this.view.engine.followPanel(this.model, now);
  }

  // Follows the display and takes what each element draws in the frame drawn at now.
  frame(now = this.now()) {
    this.follow(now);
    this.drawing = this.model.drawing(now);
  }

  anyFading(now = this.now()) {
    return this.model.anyFading(now);
  }

  // The ids of the elements that fade now.
  fadingIds(now = this.now()) {
    const ids = this.model.fadingIds(now);
    return Array.from({ length: ids.length }, (_, i) => ids[i]);
  }

  // What an element draws in the last frame(): { picture (-1 for none), alpha }.
  drawn(id) {
    if (!this.drawing) this.frame();
    return { picture: this.drawing[2 * id], alpha: this.drawing[2 * id + 1] };
  }

  #makeGhosts(pictures) {
    const canvas = document.createElement('canvas');
    canvas.width = device.width;
    canvas.height = device.height;
    const c = canvas.getContext('2d');
    c.globalAlpha = this.model.ghost();
    for (const e of this.view.engine.elements) {
      const source = this.ghostPictures[e.id];
      if (source < 0) continue;
      // Only the segment's own pixels show, never its background.
      const picture = pictures.get(this.view.engine.elements[source].name);
      if (picture) c.drawImage(picture.keyed, e.left, e.top);
    }
    return canvas;
  }

  // The pictures by element id, for the pictures as loaded (a Map of element name → { opaque, keyed }).
  #picturesById(pictures) {
    if (this.byId?.from !== pictures || this.byId.size !== pictures.size) {
      const list = this.view.engine.elements.map((e) => pictures.get(e.name) ?? null);
      this.byId = { from: pictures, size: pictures.size, list };
    }
    return this.byId.list;
  }

  // Draws the elements that meet l, t, r, b on c, as the last frame() found
  // them; but with { id, alpha }, that element whole (alpha 1) or not at all (0).
  draw(c, pictures, l, t, r, b, instead = null) {
    if (!this.drawing) this.frame();
    const drawing = this.drawing;
    const byId = this.#picturesById(pictures);
    const ghosts = this.model.ghost() > 0;
    for (const e of this.view.engine.elements) {
      if (e.id === this.firstSegment && ghosts) {
        if (!this.ghosts && pictures.size) this.ghosts = this.#makeGhosts(pictures);
        if (this.ghosts) {
          const s = this.screen;
          const gl = Math.max(l, s.left);
          const gt = Math.max(t, s.top);
          const gr = Math.min(r, s.left + s.width);
          const gb = Math.min(b, s.top + s.height);
          if (gr > gl && gb > gt) c.drawImage(this.ghosts, gl, gt, gr - gl, gb - gt, gl, gt, gr - gl, gb - gt);
        }
      }
      if (e.picture === 'area' || e.left >= r || e.top >= b || e.left + e.width <= l || e.top + e.height <= t) continue;
      const source = drawing[2 * e.id];
      const picture = source >= 0 ? byId[source] : null;
      if (!picture) continue;
      const alpha = e.id === instead?.id ? instead.alpha : drawing[2 * e.id + 1];
      if (alpha <= 0) continue;
      if (alpha < 1) c.globalAlpha = alpha;
      c.drawImage(e.transparent ? picture.keyed : picture.opaque, e.left, e.top);
      if (alpha < 1) c.globalAlpha = 1;
    }
  }
}
