// The frame of the page's windows, drawn as the desktop's dialogs: a caption
// with the window's title and, for a window the player may close, its close
// button. The title is set as text.

// className: the frame's classes after "window"; title: the caption's text;
// label: what a screen reader names the window (the title unless given);
// onClose: the close button's act, and Esc's in the window, none for a window
// without one (its keys are then its owner's to take). Returns the
// frame, its caption and its close button (null without one).
export function windowFrame({ className, title, label = title, role = 'dialog', onClose = null, hidden = false }) {
  const frame = document.createElement('div');
  frame.className = `window ${className}`;
  frame.setAttribute('role', role);
  if (label) frame.setAttribute('aria-label', label);
  frame.hidden = hidden;
  const caption = document.createElement('div');
  caption.className = 'window-caption';
  caption.textContent = title;
  let close = null;
  if (onClose) {
    close = document.createElement('button');
    close.type = 'button';
    close.className = 'window-close';
    close.setAttribute('aria-label', 'Close');
    close.textContent = '\u00d7';
    close.addEventListener('click', onClose);
    caption.append(close);
    // A window of its own: its keys are not the game's, and Esc closes it.
    frame.addEventListener('keydown', (event) => {
      event.stopPropagation();
      if (event.key === 'Escape') onClose();
    });
  }
  return { frame, caption, close };
}
