// The state label on the device's case: paused, muted, a record watched and
// how far, in the engine's words (stateLabelText) at the engine's place
// (stateLabel in the tables), printed as the case's own plates are, at the
// size the device is shown.
import { device, stateLabel } from './engine_tables.js';

// The label's rectangle in canvas pixels for a canvas of width x height:
// the shown pixels whose middles lie on the label's device pixels.
export function labelRect(width, height) {
  const first = (p, deviceLength, shownLength) => Math.ceil((2 * p * shownLength - deviceLength) / (2 * deviceLength));
  const left = first(stateLabel.left, device.width, width);
  const top = first(stateLabel.top, device.height, height);
  const right = first(stateLabel.left + stateLabel.width, device.width, width);
  const bottom = first(stateLabel.top + stateLabel.height, device.height, height);
  return { left, top, width: right - left, height: bottom - top };
}

// Draws text (nothing when empty) on context in rect.
export function drawStateLabel(context, rect, text) {
  if (!text || rect.width <= 0 || rect.height <= 0) return;
  const per = rect.height / stateLabel.height;
  const size = Math.max(6, Math.floor(stateLabel.letterHeight * per * 1.3));
  context.save();
  context.font = `bold ${size}px 'DejaVu Sans', 'Liberation Sans', Arial, sans-serif`;
  context.letterSpacing = `${per * 0.6}px`;
  const textWidth = context.measureText(text).width + 2 * rect.height;
  const width = Math.min(rect.width, textWidth);
  const left = rect.left + (rect.width - width) / 2;
  context.beginPath();
  context.rect(rect.left, rect.top, rect.width, rect.height);
  context.clip();
  context.fillStyle = stateLabel.plate;
  context.beginPath();
  context.roundRect(left, rect.top, width, rect.height, rect.height * 0.3);
  context.fill();
  context.fillStyle = stateLabel.ink;
  context.textAlign = 'center';
  context.textBaseline = 'middle';
  // A long text narrows to the strip rather than spill over the case's print.
  context.fillText(text, rect.left + rect.width / 2, rect.top + rect.height / 2 + per * 0.5, rect.width - rect.height);
  context.restore();
}
