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
    this.screen = view.engine.elements.find((e) => e.name === 'Sh_screen');
    this.values = [0, 0];
    this.ghosts = null;
    this.setValues(0, 0);
  }

  // PanelGhost (percent) and PanelResponse (0 or 1), as the settings keep them.
  setValues(ghostPercent, response) {
    this.values = [ghostPercent, response];
    this.model.setValues(ghostPercent, response);
    this.ghosts = null;
  }

  // The values the window key goes to next.
  nextValues() {
    const next = this.module.nextPanelValues(...this.values);
    return [next[0], next[1]];
  }

  // The display after a handler: each change starts its fade now.
  follow(now = this.now()) {
    const source = this.view.engine;
    const shown = source.elements.map((e) => (source.visible(e.id) ? source.picture(e.id) : -1));
    this.model.follow(shown, now);
  }

  anyFading(now = this.now()) {
    return this.model.anyFading(now);
  }

  // The rectangles of what fades now, as [left, top, width, height].
  fadingRects(now = this.now()) {
    const ids = this.model.fadingIds(now);
    const { elements } = this.view.engine;
    return Array.from({ length: ids.length }, (_, i) => {
      const e = elements[ids[i]];
      return [e.left, e.top, e.width, e.height];
    });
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

  // Draws the elements that meet l, t, r, b on c, as the flags (as last followed) and the panel's look say.
  draw(c, pictures, l, t, r, b, now = this.now()) {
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
      const cover = this.model.cover(e.id, now);
      const visible = this.view.engine.visible(e.id);
      // Shown and done fading: drawn as ever.
      const settled = cover >= 1 || (visible && !this.model.fading(e.id, now));
      if (!settled && cover <= 0) continue;
      const source = settled ? (visible ? this.view.engine.picture(e.id) : -1) : this.model.picture(e.id);
      if (source < 0) continue;
      const picture = pictures.get(this.view.engine.elements[source].name);
      if (!picture) continue;
      if (settled) {
        c.drawImage(e.transparent ? picture.keyed : picture.opaque, e.left, e.top);
      } else {
        c.globalAlpha = cover;
        c.drawImage(e.transparent ? picture.keyed : picture.opaque, e.left, e.top);
        c.globalAlpha = 1;
      }
    }
  }
}
