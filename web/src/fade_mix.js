// A fading segment's frames at a fitted size, as mixes of its two ends. The
// screen around a segment is composed twice, the segment unlit and lit, and
// each is scaled once; a frame between is the two mixed at the segment's
// cover. The drawing is linear in the cover (whatever lies over the segment
// is laid over the mix alike) and so is the sharp scale where the device is
// opaque, so the mix is the frame itself: no composition, read back or scale
// a frame. Only for a segment on the screen whose neighbourhood nothing
// else fades in; any change in that neighbourhood drops its ends.

import { shownSpan } from './fit.js';

const meets = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];

export class FadeMixes {
  // view: the page's DeviceView.
  constructor(view) {
    this.view = view;
    // element id → { area: device [l, t, r, b] read, at: shown [x, y], pictures: [unlit, lit], mix, picture }
    this.ends = new Map();
  }

  clear() {
    this.ends.clear();
  }

  // Device pixels [l, r) x [t, b) change otherwise: ends that read them go.
  drop(l, t, r, b) {
    for (const [id, ends] of this.ends) if (meets(ends.area, [l, t, r, b])) this.ends.delete(id);
  }

  // An element's own change (its fade's end): ends that read its pixels go.
  dropElement(id) {
    this.drop(...this.#rect(id));
  }

  // Of ids (all that fade now), those that can be mixed now and the others, to be drawn as ever.
  split(ids) {
    if (this.view.size.whole) return { mixed: [], left: ids };
    const mixed = [];
    const left = [];
    // What each fading element reaches, once a frame and only when some ends are to be made.
    let reaches = null;
    const reachesOf = () => (reaches ??= new Map(ids.map((id) => [id, this.#reach(id)])));
    for (const id of ids) {
      const ends = this.#endsOf(id, reachesOf);
      const drawn = ends && this.view.panel.drawn(id);
      if (ends && (drawn.picture < 0 || drawn.picture === ends.picture)) mixed.push(id);
      else left.push(id);
    }
    return { mixed, left };
  }

  // Draws the frames of ids from split's mixed, over whatever else was drawn.
  draw(ids) {
    for (const id of ids) {
      const ends = this.ends.get(id);
      if (!ends) continue;
      const drawn = this.view.panel.drawn(id);
      const alpha = drawn.picture >= 0 ? drawn.alpha : 0;
      const [unlit, lit] = ends.pictures;
      const a = unlit.data;
      const b = lit.data;
      const out = ends.mix.data;
      for (let i = 0; i < out.length; i += 1) out[i] = a[i] + (b[i] - a[i]) * alpha;
      this.view.context.putImageData(ends.mix, ends.at[0], ends.at[1]);
    }
  }

  #rect(id) {
    const e = this.view.engine.elements[id];
    return [e.left, e.top, e.left + e.width, e.top + e.height];
  }

  // An element's device pixels [l, t, r, b], the shown pixels [x0, y0, x1, y1] its change reaches, and the
  // device pixels those read.
  #reach(id) {
    const { view } = this;
    const rect = this.#rect(id);
    const [x0, x1] = shownSpan(rect[0], rect[2], view.frame.width, view.size.width);
    const [y0, y1] = shownSpan(rect[1], rect[3], view.frame.height, view.size.height);
    return { rect, shown: [x0, y0, x1, y1], area: view.scaler.sourceOf(x0, y0, x1, y1) };
  }

  #endsOf(id, reachesOf) {
    const known = this.ends.get(id);
    if (known) return known;
    const { view } = this;
    const drawn = view.panel.drawn(id);
    if (drawn.picture < 0) return null;
    const reaches = reachesOf();
    const { rect, shown, area } = reaches.get(id);
    if (!area || !view.onScreen(area)) return null;
    for (const [other, theirs] of reaches) {
      // Nothing else fading where this one's pixels read, nor reading where it lies.
      if (other !== id && (meets(theirs.rect, area) || (theirs.area && meets(rect, theirs.area)))) return null;
    }
    const [x0, y0, x1, y1] = shown;
    const pictures = [0, 1].map((alpha) => {
      view.composeWith(area, { id, alpha });
      return view.scaler.scaledShown(view.frameContext, x0, y0, x1, y1);
    });
    if (!pictures[0] || !pictures[1]) return null;
    const ends = { area, at: [x0, y0], pictures, mix: new ImageData(x1 - x0, y1 - y0), picture: drawn.picture };
    this.ends.set(id, ends);
    return ends;
  }
}
